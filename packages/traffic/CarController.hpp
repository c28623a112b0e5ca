#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// Car physics for a vehicle the player drives. While `driven` is set it reads
// the player's driving input on every physics step (see VehicleInput):
//   touch mode: throttle = accel_fwd unless it is 0, else accel_back; the
//     steering value moves toward steer_amount by at most 0.07 a step; brake
//     is the handbrake, shift the boost;
//   simple mode: the "Vertical" and "Horizontal" axes, the "Jump" button as
//     the brake and the left shift key as the boost.
// The car rolls on perfect grip: its speed along its own forward axis grows
// with the throttle (less as it nears top speed) and whatever a collision
// takes from its velocity is gone from its speed.
//
// Turning: at a crawl the tightest circle bounds the turn (a wheelbase and a
// steering lock, as on a real car); above that a turn rate that falls with
// speed does, from `turn_rate` at a standstill to `turn_rate_at_speed` at
// `fade_speed` and beyond. A keyboard steers at full lock at once, so a rate
// that kept growing with speed would spin a fast car on a tap.
//
// Walls: a vehicle pushed back by something solid while it drives into it at
// an angle turns along it at `wall_turn_rate` and slides on, rather than
// staying pinned with its nose on a corner, where no speed is left to steer
// with. Head-on it stands still, unless the player steers: then it turns the
// way it is steered, so it can always be worked off a wall.
//
// A car nobody drives is left to others (traffic steering writes its body
// itself), unless `hold_when_idle` is set: then it brakes to a stop, as a
// parked car left by its driver does.
class CarController : public engine::Behaviour {
public:
    enum class Kind { Car, Bike, Tank };

    engine::Ref<engine::Rigidbody> body{"body"};
    Kind kind = Kind::Car;
    bool driven = false;
    bool hold_when_idle = false;

    float max_speed = 42.0f;            // m/s, about 150 km/h
    float acceleration = 7.5f;          // m/s² from a standstill at full throttle
    float reverse_speed = 8.0f;         // m/s
    float brake_deceleration = 11.0f;   // m/s², the brake or throttle against the motion
    float rolling_deceleration = 0.6f;  // m/s² with no throttle
    float boost = 1.35f;                // shift: acceleration and top speed times this
    float wheelbase = 2.6f;             // m
    float max_steer_angle = 20.0f;      // degrees: a turning circle of about 7 m radius
    float turn_rate = 90.0f;            // degrees per second at full lock, slow
    float turn_rate_at_speed = 25.0f;   // degrees per second at full lock, at fade_speed and above
    float fade_speed = 42.0f;           // m/s
    float wall_turn_rate = 90.0f;       // degrees per second, along a wall it drives into

    // The steering value in use, -1..1, and the speed along the forward axis.
    float steer() const { return steer_; }
    float speed() const;
    // Radius of the tightest turn, in metres.
    float turning_radius() const;
    // How fast full lock turns the vehicle at `speed` (m/s, either way), in degrees per second.
    float full_lock_turn_rate(float speed) const;

    void fixed_update() override;

private:
    struct Command {
        float throttle = 0.0f;
        float steer_target = 0.0f;
        bool ramp_steer = false;
        bool brake = false;
        bool boost = false;
    };
    Command read_input() const;
    float next_speed(float v, const Command& c, float dt) const;
    // Degrees to turn this step off whatever pushed the body back since the last one.
    float turn_off_walls(const engine::Vec3& velocity, float throttle, float dt) const;

    float steer_ = 0.0f;
    // The horizontal velocity this behaviour gave the body on its last step;
    // what the physics step took from it since is what something solid pushed back.
    engine::Vec3 given_{0.0f};
    bool gave_ = false;
};

// A bike rides like a car with its own tuning: it steers tighter at a crawl
// and leans into a turn quicker, and its turn rate falls faster with speed.
class BikeController : public CarController {
public:
    BikeController() {
        kind = Kind::Bike;
        max_speed = 38.0f;
        acceleration = 9.0f;
        wheelbase = 1.4f;
        max_steer_angle = 35.0f;
        turn_rate = 85.0f;
        turn_rate_at_speed = 30.0f;
        fade_speed = 20.0f;
        wall_turn_rate = 120.0f;
    }
};

}  // namespace pkg
