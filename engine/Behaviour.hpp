#pragma once

#include <cstdint>
#include <functional>
#include <vector>
#include <string>
#include <string_view>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"

namespace engine {

class Collider;
struct Collision;

// Which hooks a behaviour class overrides; the runtime only visits a
// behaviour for the hooks it has.
enum HookBits : unsigned {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookGui = 1u << 2,
};

// A game behaviour: a component with lifecycle hooks the runtime calls.
class Behaviour : public Component {
public:
    Behaviour() = default;
    // A copy keeps its settings and none of the original's life: it is created, enabled and started anew.
    Behaviour(const Behaviour& o) : Component(o), hooks_(o.hooks_) {}
    bool is_behaviour() const override { return true; }

    // Lifecycle hooks; override what the behaviour needs.
    virtual void awake() {}         // creation: once, when its object is first active
    virtual void on_enable() {}     // object or behaviour switched on
    virtual void start() {}         // once, before its first per-frame call
    virtual void update() {}        // every frame
    virtual void fixed_update() {}  // every physics step
    virtual void on_disable() {}    // object or behaviour switched off, scene unload
    virtual void on_destroy() {}    // object destroyed
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*collision*/) {}
    virtual void on_gui() {}  // immediate-mode GUI pass

    // Starts a timed routine on this behaviour: it runs until its first wait
    // at once, and ends when this behaviour's object is switched off or destroyed.
    void start_coroutine(Routine routine);
    // Ends every routine running on this behaviour.
    void stop_all_coroutines();

    // Runs `call` once after `delay` seconds of scaled time, filed under `name`.
    void invoke(std::string name, double delay, std::function<void()> call);
    // Cancels every pending call filed under `name`.
    void cancel_invoke(std::string_view name);
    bool is_invoking(std::string_view name) const;

    unsigned hook_bits() const { return hooks_; }

private:
    friend class Engine;
    template <class T>
    friend void set_hook_bits(T&);
    unsigned hooks_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    std::vector<std::uint32_t> routine_slots_;
};

namespace detail {
template <class T>
constexpr unsigned hook_bits_of() {
    unsigned bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Behaviour::*)()>) bits |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixed_update), void (Behaviour::*)()>) bits |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::on_gui), void (Behaviour::*)()>) bits |= kHookGui;
    return bits;
}
}  // namespace detail

template <class T>
void set_hook_bits(T& b) {
    if constexpr (std::is_base_of_v<Behaviour, T>) b.hooks_ = detail::hook_bits_of<T>();
}

template <class T, class... Args>
T& GameObject::add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "add_component needs a Component");
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *c;
    set_hook_bits(ref);
    attach(c, &detail::clone_component<T>);
    detail::on_component_added(*engine_, *this, ref);
    return ref;
}

}  // namespace engine
