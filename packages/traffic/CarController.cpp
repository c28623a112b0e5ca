/*
 * Drives a body by rewriting its velocity on every physics step. Each step reads a command,
 * derives the new speed from the body's present velocity, turns the object, then sets the velocity
 * along the new heading. The velocity handed over is remembered, so the next step can tell what a
 * contact took away and turn the vehicle along the wall.
 */
#include "packages/traffic/CarController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/EngineServices.hpp"
#include "engine/Input.hpp"
#include "packages/vehicles/VehicleInput.hpp"

namespace pkg {

namespace {
float toward(float value, float target, float step) {
    // Landing exactly on the target within one step prevents swinging back and forth around it.
    if (std::abs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

engine::Vec3 flat(engine::Vec3 v) {
    v.y = 0.0f;
    return v;
}

// The heading of a direction on the ground, in degrees about +y.
float heading_of(const engine::Vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }

// Below this a change of horizontal velocity is rounding, not a contact (m/s).
constexpr float kPushedBack = 0.01f;
// Closer to head-on than this (the cosine of about 10 degrees) a wall says
// nothing about which way to turn.
constexpr float kHeadOn = 0.985f;
}  // namespace

float CarController::speed() const {
    const auto* b = body.try_get();
    return b ? glm::dot(b->velocity, game_object().forward()) : 0.0f;
}

float CarController::turning_radius() const { return wheelbase / std::tan(glm::radians(max_steer_angle)); }

float CarController::full_lock_turn_rate(float speed) const {
    const float s = std::abs(speed);
    // Speed over radius is the turn rate in radians. With the defaults the radius is about 7.1 m,
    // so 5 m/s gives about 40 degrees per second, under the cap of about 82; at 21 m/s the circle
    // would allow 168 and the cap of 57.5 decides.
    const float circle = glm::degrees(s / turning_radius());
    const float fade = fade_speed > 0.0f ? std::min(1.0f, s / fade_speed) : 1.0f;
    const float cap = turn_rate + (turn_rate_at_speed - turn_rate) * fade;
    return std::min(circle, cap);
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

float CarController::next_speed(float v, const Command& c, float dt) const {
    const float throttle = std::clamp(c.throttle, -1.0f, 1.0f);
    const float top = max_speed * (c.boost ? boost : 1.0f);
    if (throttle > 0.0f) {
        if (v < 0.0f) {
            // Throttle against the motion brakes and stops at zero, so driving off the other way
            // starts on a later step.
            v = std::min(0.0f, v + brake_deceleration * throttle * dt);
        } else {
            // The pull fades linearly toward top speed: at 21 of 42 m/s, full throttle gives 3.75
            // of the 7.5 m/s².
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
    return v;
}

float CarController::turn_off_walls(const engine::Vec3& velocity, float throttle, float dt) const {
    // Without a velocity given on the previous step there is nothing to compare with.
    if (!gave_ || throttle == 0.0f) return 0.0f;
    const engine::Vec3 given = flat(given_);
    // What is missing from the given velocity points into the obstacle, so its reverse points away
    // from it.
    const engine::Vec3 lost = given - flat(velocity);
    const float moving = glm::length(given);
    if (glm::length(lost) < kPushedBack || moving < 1e-4f) return 0.0f;
    const engine::Vec3 out = -glm::normalize(lost);  // away from what pushed back
    const engine::Vec3 motion = given / moving;      // where the vehicle was going
    const float into = -glm::dot(motion, out);
    if (into <= 0.0f) return 0.0f;  // pushed from behind or the side: carried along
    const float most = wall_turn_rate * dt;
    if (into > kHeadOn) {
        // Square on: only the player's steering says which way to go.
        if (steer_ == 0.0f) return 0.0f;
        // Reversing flips the turn, matching how steering acts in fixed_update.
        const float way = (steer_ > 0.0f ? 1.0f : -1.0f) * (throttle > 0.0f ? 1.0f : -1.0f);
        return way * most;
    }
    // Turn the way of travel toward the wall's face, on the side it already leans to.
    const engine::Vec3 along = motion - glm::dot(motion, out) * out;
    // Near head-on cases have returned by now, so `along` is long enough to have a heading. The
    // remainder picks the short way round: 350 degrees becomes -10.
    const float turn = std::remainder(heading_of(along) - heading_of(motion), 360.0f);
    return std::clamp(turn, -most, most);
}

void CarController::fixed_update() {
    engine::Rigidbody* b = body.try_get();
    if ((!driven && !hold_when_idle) || !b || b->freeze_all) {
        // Others may write the velocity while this behaviour stands aside; a stale given_ would
        // make that look like a collision.
        gave_ = false;
        return;
    }
    const float dt = engine().time().delta_time();
    const Command c = read_input();

    // The touch ramp moves a fixed amount per physics step, not scaled by dt.
    steer_ = c.ramp_steer ? toward(steer_, c.steer_target, VehicleInput::kSteerStep) : c.steer_target;
    steer_ = std::clamp(steer_, -1.0f, 1.0f);

    engine::GameObject& self = game_object();
    const float v = next_speed(glm::dot(b->velocity, self.forward()), c, dt);

    float yaw = 0.0f;
    if (v != 0.0f && steer_ != 0.0f) yaw = (v > 0.0f ? 1.0f : -1.0f) * steer_ * full_lock_turn_rate(v) * dt;
    // Must run before the velocity and given_ are overwritten below, as it compares the two.
    if (driven) yaw += turn_off_walls(b->velocity, c.throttle, dt);
    if (yaw != 0.0f) self.rotate(engine::Vec3(0.0f, yaw, 0.0f));

    const float vertical = b->velocity.y;
    // forward() is read after the rotation, so no sideways slip remains; the vertical part is put
    // back below to keep falling and bumps.
    b->velocity = self.forward() * v;
    given_ = b->velocity;
    gave_ = true;
    b->velocity.y = vertical;
}

}  // namespace pkg
