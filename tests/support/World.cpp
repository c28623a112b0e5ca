/*
 * Drives a configured engine for tests: scenes load at once, and time passes only through the
 * stepping calls, in frames of dt_.
 */
#include "support/World.hpp"

#include "engine/Physics.hpp"
#include "scenes/Project.hpp"

namespace testing_support {

World::World(float dt) : dt_(dt) {
    // Log lines are kept for tests to search instead of being printed, starting before the project
    // is configured.
    engine_.log().set_echo(false);
    engine_.log().set_capture(true);
    scenes::configure(engine_);
}

void World::build(const std::function<void(engine::EngineServices&)>& builder, const std::string& name) {
    engine_.load_scene_now(name, builder);
}

void World::load(std::string_view scene_name) { engine_.load_scene_now(scene_name); }

void World::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_.frame(dt_);
}

void World::run_for(double seconds) { engine_.run_for(seconds, dt_); }

void World::tap(std::string_view button) {
    press(button);
    // One frame runs with the button held; the release is left for the next frame.
    step();
    release(button);
}

void World::move_into(engine::GameObject& mover, engine::GameObject& volume) {
    if (!mover.get_component_in_parent<engine::Rigidbody>()) {
        // Added only where no parent has a body, and kinematic so that forces do not move it.
        auto& body = mover.add_component<engine::Rigidbody>();
        body.is_kinematic = true;
    }
    move_to(mover, volume.position());
}

void World::move_to(engine::GameObject& mover, const engine::Vec3& position) {
    mover.set_position(position);
    // Enough frames for at least one physics step at any frame step.
    const int frames = static_cast<int>(engine_.time().fixed_delta_time() / dt_) + 1;
    // With a fixed step of 0.02 and dt_ of 0.016, 1.25 is cut to 1, plus 1 gives 2 frames, or
    // 0.032 seconds.
    step(frames);
}

}  // namespace testing_support
