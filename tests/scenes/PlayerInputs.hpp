#pragma once

#include <cmath>
#include <functional>
#include <string_view>

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Ui.hpp"
#include "packages/touch/TouchButton.hpp"
#include "support/World.hpp"

namespace testing_support {

// A scene object by name, switched on or not.
inline engine::GameObject* find_any(World& w, std::string_view name) {
    for (const auto& o : w->objects())
        if (!o->destroyed() && !o->is_template() && o->name() == name) return o.get();
    return nullptr;
}

template <class T>
T* component_of(World& w, std::string_view name) {
    engine::GameObject* o = find_any(w, name);
    return o ? o->get_component<T>() : nullptr;
}

// Pushes the joystick (the "Horizontal" and "Vertical" axes: world x and z)
// toward `target` every frame until `done` holds or `timeout` seconds pass;
// lets go of it either way. True when `done` came true.
inline bool walk_toward(World& w, engine::GameObject& walker, engine::Vec3 target, const std::function<bool()>& done,
                        double timeout) {
    engine::Input& input = w->input();
    const int frames = static_cast<int>(timeout / w.dt());
    bool reached = false;
    for (int i = 0; i < frames && !(reached = done()); ++i) {
        engine::Vec3 d = target - walker.position();
        d.y = 0.0f;
        const float len = std::sqrt(d.x * d.x + d.z * d.z);
        input.set_axis("Horizontal", len > 0.05f ? d.x / len : 0.0f);
        input.set_axis("Vertical", len > 0.05f ? d.z / len : 0.0f);
        w.step();
    }
    input.set_axis("Horizontal", 0.0f);
    input.set_axis("Vertical", 0.0f);
    w.step();
    return reached || done();
}

inline float flat_distance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Walks to `target` (within `radius` on the ground).
inline bool walk_to(World& w, engine::GameObject& walker, engine::Vec3 target, double timeout, float radius = 0.5f) {
    return walk_toward(
        w, walker, target, [&] { return flat_distance(walker.position(), target) < radius; }, timeout);
}

// Steps frames until `done` holds, at most `timeout` seconds. True when it did.
inline bool run_until(World& w, const std::function<bool()>& done, double timeout) {
    const int frames = static_cast<int>(timeout / w.dt());
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        w.step();
    }
    return done();
}

// A held on-screen control (accelerator, brake) by the object's name.
inline pkg::TouchButton& touch_control(World& w, std::string_view name) {
    auto* t = component_of<pkg::TouchButton>(w, name);
    if (!t) throw std::runtime_error("no touch control " + std::string(name));
    return *t;
}

inline engine::Button& button_named(World& w, std::string_view name) {
    auto* b = component_of<engine::Button>(w, name);
    if (!b) throw std::runtime_error("no button " + std::string(name));
    return *b;
}

}  // namespace testing_support
