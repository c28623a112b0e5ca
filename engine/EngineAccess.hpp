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
    // Every world is the runtime: a scene object or physics that holds the
    // behaviours' face of it reaches the runtime's own state through here.
    static Engine& runtime(EngineServices& s) { return static_cast<Engine&>(s); }
    static const Engine& runtime(const EngineServices& s) { return static_cast<const Engine&>(s); }
    static void component_added(EngineServices& s, GameObject& o, Component& c) { runtime(s).component_added(o, c); }
    static void active_changed(EngineServices& s, GameObject& o, bool now_active) {
        runtime(s).active_changed(o, now_active);
    }
    static void component_switched(EngineServices& s, Component& c) { runtime(s).component_switched(c); }
    static void behaviour_enabled_changed(EngineServices& s, Behaviour& b, bool on) {
        runtime(s).behaviour_enabled_changed(b, on);
    }
    static void start_routine(EngineServices& s, Behaviour& owner, Routine r) {
        runtime(s).start_routine(owner, std::move(r));
    }
    static void stop_routines(EngineServices& s, Behaviour& owner) { runtime(s).stop_routines(owner); }
    static void add_invoke(EngineServices& s, Behaviour* owner, std::string name, double delay,
                           std::function<void()> call) {
        runtime(s).add_invoke(owner, std::move(name), delay, std::move(call));
    }
    static void cancel_invoke(EngineServices& s, const Behaviour* owner, std::string_view name) {
        runtime(s).cancel_invoke(owner, name);
    }
    static bool is_invoking(const EngineServices& s, const Behaviour* owner, std::string_view name) {
        return runtime(s).is_invoking(owner, name);
    }
    static void dispatch_trigger(EngineServices& s, Collider& self, Collider& other, bool enter) {
        runtime(s).dispatch_trigger(self, other, enter);
    }
    static void dispatch_collision(EngineServices& s, Collider& self, const Collision& c) {
        runtime(s).dispatch_collision(self, c);
    }
};

}  // namespace engine::detail
