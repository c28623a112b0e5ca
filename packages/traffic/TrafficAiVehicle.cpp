/*
 * Moves a vehicle by itself: each physics step turns it toward its route point, looks ahead for an
 * obstacle, eases the speed toward cruising or zero, and applies the result to the body or the
 * object.
 */
#include "packages/traffic/TrafficAiVehicle.hpp"

#include <algorithm>
#include <cmath>

#include "engine/EngineServices.hpp"

namespace pkg {

void TrafficAiVehicle::start() {
    // Traffic sets off at cruising speed rather than from a standstill.
    speed_ = forward_speed;
    // Lets fixed_update run start() itself if a physics step comes first.
    started_ = true;
}

const engine::Collider* TrafficAiVehicle::obstacle() const {
    const engine::GameObject& self = game_object();
    const engine::Vec3 ahead = self.forward();
    engine::Vec3 origin = self.position() + self.up() * eye_height + ahead * front;
    float left = look_ahead;
    // Triggers and the car's own parts are not in the way: look past them.
    for (int tries = 0; tries < 8 && left > 0.0f; ++tries) {
        engine::RaycastHit hit;
        if (!engine().physics().raycast(origin, ahead, hit, left)) return nullptr;
        if (!hit.collider) return nullptr;
        if (!hit.collider->is_trigger && !hit.game_object().part_of(self)) return hit.collider;
        // The extra 5 cm puts the next ray past the surface just hit; eight tries bound the loop.
        const float skip = hit.distance + 0.05f;
        origin += ahead * skip;
        left -= skip;
    }
    return nullptr;
}

void TrafficAiVehicle::steer_along_route(float dt) {
    if (route.empty()) return;
    engine::GameObject& self = game_object();
    // next_point is public and the route may shrink, so the index is wrapped before use.
    next_point %= route.size();
    engine::Vec3 to = route[next_point] - self.position();
    to.y = 0.0f;
    if (glm::length(to) < arrive_distance) {
        next_point = (next_point + 1) % route.size();
        to = route[next_point] - self.position();
        to.y = 0.0f;
    }
    if (glm::length(to) < 1e-4f) return;
    const float want = glm::degrees(std::atan2(to.x, to.z));
    engine::Vec3 fwd = self.forward();
    const float have = glm::degrees(std::atan2(fwd.x, fwd.z));
    // Wrapped to the shorter way: wanting 170 degrees while at -170 gives -20, not 340.
    float turn = std::remainder(want - have, 360.0f);
    const float most = turn_rate * dt;
    turn = std::clamp(turn, -most, most);
    self.rotate(engine::Vec3(0.0f, turn, 0.0f));
}

void TrafficAiVehicle::fixed_update() {
    if (!started_) start();
    const float dt = engine().time().delta_time();
    steer_along_route(dt);
    // Checked after steering, so the ray follows the new heading.
    blocked_ = obstacle();
    // With the defaults, braking from 8 m/s takes about 2.7 m, inside the 7 m look-ahead.
    const float target = blocked_ ? 0.0f : forward_speed;
    if (speed_ < target)
        speed_ = std::min(target, speed_ + acceleration * dt);
    else
        speed_ = std::max(target, speed_ - deceleration * dt);

    const engine::Vec3 forward = game_object().forward();
    if (auto* b = body.try_get()) {
        // Keep whatever the body does vertically (falling, bumps); drive the rest.
        const float vertical = b->velocity.y;
        b->velocity = forward * speed_;
        b->velocity.y += vertical;
        return;
    }
    game_object().translate_world(forward * speed_ * dt);
}

}  // namespace pkg
