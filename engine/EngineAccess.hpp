#pragma once

// What the runtime's own classes tell the engine: a component was attached,
// an object or behaviour was switched, a routine or delayed call was asked
// for, physics found a contact. Scene objects, behaviours and physics include
// this; game code never needs it, so the engine's public face stays what a
// behaviour may call.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Engine.hpp"
#include "engine/Physics.hpp"

namespace engine::detail {

struct EngineAccess {
    static void component_added(Engine& e, GameObject& o, Component& c) { e.component_added(o, c); }
    static void active_changed(Engine& e, GameObject& o, bool now_active) { e.active_changed(o, now_active); }
    static void component_switched(Engine& e, Component& c) { e.component_switched(c); }
    static void behaviour_enabled_changed(Engine& e, Behaviour& b, bool on) { e.behaviour_enabled_changed(b, on); }
    static void start_routine(Engine& e, Behaviour& owner, Routine r) { e.start_routine(owner, std::move(r)); }
    static void stop_routines(Engine& e, Behaviour& owner) { e.stop_routines(owner); }
    static void add_invoke(Engine& e, Behaviour* owner, std::string name, double delay, std::function<void()> call) {
        e.add_invoke(owner, std::move(name), delay, std::move(call));
    }
    static void cancel_invoke(Engine& e, const Behaviour* owner, std::string_view name) {
        e.cancel_invoke(owner, name);
    }
    static bool is_invoking(const Engine& e, const Behaviour* owner, std::string_view name) {
        return e.is_invoking(owner, name);
    }
    static void dispatch_trigger(Engine& e, Collider& self, Collider& other, bool enter) {
        e.dispatch_trigger(self, other, enter);
    }
    static void dispatch_collision(Engine& e, Collider& self, const Collision& c) { e.dispatch_collision(self, c); }
};

}  // namespace engine::detail
