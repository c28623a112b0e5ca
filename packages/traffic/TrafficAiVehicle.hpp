#pragma once

#include <cstddef>
#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Object.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// A traffic car or bike driving itself at `forward_speed` (world units per
// second) along its own forward axis. With a `route` (a lane's points, driven
// in a loop) it turns toward the next point and takes the one after once it
// is within `arrive_distance`. It stops for anything solid up to
// `look_ahead` in front of it (another car, a person, the player, a wall) and
// drives on once the way is clear. With a body it sets the body's velocity on
// each physics step; without one it moves its object.
class TrafficAiVehicle : public engine::Behaviour {
public:
    float forward_speed = 8.0f;
    engine::Ref<engine::Rigidbody> body{"body"};

    std::vector<engine::Vec3> route;
    std::size_t next_point = 0;
    float arrive_distance = 3.0f;
    float turn_rate = 90.0f;     // degrees per second
    float look_ahead = 7.0f;     // metres beyond the front
    float front = 2.3f;          // from the centre to the front bumper
    float eye_height = 0.3f;     // above the object's origin
    float acceleration = 4.0f;   // m/s² back to cruising
    float deceleration = 12.0f;  // m/s² when something is in the way

    // What blocked the way on the last step, or null.
    const engine::Collider* blocked_by() const { return blocked_; }
    float current_speed() const { return speed_; }

    void start() override;
    void fixed_update() override;

private:
    const engine::Collider* obstacle() const;
    void steer_along_route(float dt);
    const engine::Collider* blocked_ = nullptr;
    float speed_ = 0.0f;
    bool started_ = false;
};

}  // namespace pkg
