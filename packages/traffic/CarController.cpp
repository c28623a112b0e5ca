#include "packages/traffic/CarController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "packages/vehicles/VehicleInput.hpp"

namespace pkg {

namespace {
float toward(float value, float target, float step) {
    if (std::abs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}
}  // namespace

float CarController::speed() const {
    const auto* b = body.try_get();
    return b ? glm::dot(b->velocity, game_object().forward()) : 0.0f;
}

float CarController::turning_radius() const {
    return wheelbase / std::tan(glm::radians(max_steer_angle));
}

CarController::Command CarController::read_input() const {
    Command c;
    if (!driven) {
        c.brake = hold_when_idle;
        return c;
    }
    if (VehicleInput::mode == InputMode::Touch) {
        c.throttle = VehicleInput::accel_fwd != 0.0f ? VehicleInput::accel_fwd : VehicleInput::accel_back;
        c.steer_target = VehicleInput::steer_amount;
        c.ramp_steer = true;
        c.brake = VehicleInput::brake;
        c.boost = VehicleInput::shift;
    } else {
        const engine::Input& in = engine().input();
        c.throttle = in.get_axis("Vertical");
        c.steer_target = in.get_axis("Horizontal");
        c.brake = in.get_button("Jump");
        c.boost = in.get_key(engine::Key::LeftShift);
    }
    return c;
}

void CarController::fixed_update() {
    if (!driven && !hold_when_idle) return;
    engine::Rigidbody* b = body.try_get();
    if (!b || b->freeze_all) return;
    const float dt = engine().time().delta_time();
    const Command c = read_input();

    steer_ = c.ramp_steer ? toward(steer_, c.steer_target, VehicleInput::kSteerStep) : c.steer_target;
    steer_ = std::clamp(steer_, -1.0f, 1.0f);
    const float throttle = std::clamp(c.throttle, -1.0f, 1.0f);

    engine::GameObject& self = game_object();
    float v = glm::dot(b->velocity, self.forward());
    const float top = max_speed * (c.boost ? boost : 1.0f);
    if (throttle > 0.0f) {
        if (v < 0.0f) {
            v = std::min(0.0f, v + brake_deceleration * throttle * dt);
        } else {
            const float a = acceleration * (c.boost ? boost : 1.0f) * throttle * std::max(0.0f, 1.0f - v / top);
            v = std::min(top, v + a * dt);
        }
    } else if (throttle < 0.0f) {
        if (v > 0.0f)
            v = std::max(0.0f, v + brake_deceleration * throttle * dt);
        else
            v = std::max(-reverse_speed, v + acceleration * 0.5f * throttle * dt);
    } else {
        v = toward(v, 0.0f, rolling_deceleration * dt);
    }
    if (c.brake) v = toward(v, 0.0f, brake_deceleration * dt);
    if (v > top) v = toward(v, top, brake_deceleration * dt);  // boost let go

    // Heading change of a car on its wheelbase: yaw rate = v · tan(angle) / L.
    if (v != 0.0f && steer_ != 0.0f) {
        const float yaw = v * std::tan(glm::radians(steer_ * max_steer_angle)) / wheelbase;
        self.rotate(engine::Vec3(0.0f, glm::degrees(yaw * dt), 0.0f));
    }
    const float vertical = b->velocity.y;
    b->velocity = self.forward() * v;
    b->velocity.y = vertical;
}

}  // namespace pkg
