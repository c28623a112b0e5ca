#include "packages/traffic/CarController.hpp"

#include <algorithm>

#include "engine/Engine.hpp"

namespace pkg {

void CarController::fixed_update() {
    if (!driven) return;
    auto* b = body.try_get();
    if (!b || b->freeze_all) return;
    const float dt = engine().time().delta_time();
    const engine::Vec3 forward = game_object().forward();
    float speed = glm::dot(b->velocity, forward);
    const float throttle = std::clamp(input.throttle, -1.0f, 1.0f);
    const float brake = std::clamp(input.brake, 0.0f, 1.0f);
    speed += throttle * acceleration * dt;
    if (brake > 0.0f) {
        const float slow = brake * brake_deceleration * dt;
        speed = speed > 0.0f ? std::max(0.0f, speed - slow) : std::min(0.0f, speed + slow);
    }
    speed = std::clamp(speed, -max_speed * 0.5f, max_speed);
    const float steer = std::clamp(input.steer, -1.0f, 1.0f);
    // A standing car does not turn on the spot.
    if (speed != 0.0f) game_object().rotate(engine::Vec3(0.0f, steer * turn_rate * dt * (speed > 0 ? 1.0f : -1.0f), 0.0f));
    const float vertical = b->velocity.y;
    b->velocity = game_object().forward() * speed;
    b->velocity.y = vertical;
}

}  // namespace pkg
