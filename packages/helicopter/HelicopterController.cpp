#include "packages/helicopter/HelicopterController.hpp"

#include <algorithm>

#include "engine/Engine.hpp"

namespace pkg {

void HelicopterController::start_engine() {
    subscribed_ = true;
    player_inside = true;
}

void HelicopterController::stop_engine() {
    engine_force = 0.0f;
    subscribed_ = false;
}

void HelicopterController::update() {
    engine::GameObject& self = game_object();
    const float dt = engine().time().delta_time();

    if (subscribed_) {
        engine_force = std::min(max_engine_force, engine_force + spool_rate * dt);
        const float power = max_engine_force > 0.0f ? engine_force / max_engine_force : 0.0f;
        auto& input = engine().input();
        const float turn = std::clamp(input.get_axis("Horizontal"), -1.0f, 1.0f);
        const float ahead = std::clamp(input.get_axis("Vertical"), -1.0f, 1.0f);
        const float climb = input.get_button("Jump") ? 1.0f : 0.0f;
        if (turn != 0.0f) self.rotate({0.0f, turn * turn_rate * power * dt, 0.0f});
        engine::Vec3 flat = self.forward();
        flat.y = 0.0f;
        if (glm::length(flat) > 1e-6f) flat = glm::normalize(flat);
        self.translate_world(flat * (ahead * forward_speed * power * dt) +
                             engine::Vec3(0.0f, climb * climb_speed * power * dt, 0.0f));
    }

    if (!player_inside) return;
    if (engine::GameObject* rider = player.try_get()) {
        rider->set_pose(self.position(), self.rotation());
        warned_ = false;
    } else if (!warned_) {
        // Once per flight, not once per frame.
        engine().log().error("helicopter '" + self.name() + "' has the player inside but no player object to carry");
        warned_ = true;
    }
}

}  // namespace pkg
