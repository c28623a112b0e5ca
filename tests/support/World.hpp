#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Store.hpp"

namespace testing_support {

// A fresh game world for one test: the runtime with the project's settings,
// an in-memory store, a fixed frame step and captured log lines.
class World {
public:
    explicit World(float dt = 1.0f / 60.0f);

    engine::Engine& engine() { return engine_; }
    engine::Engine* operator->() { return &engine_; }
    engine::Store& store() { return engine_.store(); }
    engine::Log& log() { return engine_.log(); }

    // Builds an ad-hoc scene from a lambda, hooks run as for a loaded scene.
    void build(const std::function<void(engine::EngineServices&)>& builder, const std::string& name = "Test");
    // Loads a scene of the game's build table now.
    void load(std::string_view scene_name);

    void step(int frames = 1);
    void run_for(double seconds);
    void set_time_scale(float s) { engine_.time().set_time_scale(s); }

    // Virtual buttons: held from the next frame until released.
    void press(std::string_view button) { engine_.input().set_button(button, true); }
    void release(std::string_view button) { engine_.input().set_button(button, false); }
    // Pressed for exactly one frame.
    void tap(std::string_view button);

    // Puts `mover` where `volume` is and runs one frame, so trigger entry is
    // reported. Reports are for things that move, so a mover with no body of
    // its own (or a parent's) is given a kinematic one.
    void move_into(engine::GameObject& mover, engine::GameObject& volume);
    void move_to(engine::GameObject& mover, const engine::Vec3& position);

    bool logged(std::string_view text) const { return engine_.log().contains(text); }
    bool logged_error(std::string_view text) const { return engine_.log().contains(engine::LogLevel::Error, text); }
    std::size_t count_logged(std::string_view exact) const { return engine_.log().count(exact); }

    float dt() const { return dt_; }

private:
    engine::Engine engine_;
    float dt_;
};

}  // namespace testing_support
