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
// with the throttle (less as it nears top speed), its heading turns like a
// car's on a wheelbase, and whatever a collision takes from its velocity is
// gone from its speed, so a car against a wall stands still.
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

    float max_speed = 42.0f;           // m/s, about 150 km/h
    float acceleration = 7.5f;         // m/s² from a standstill at full throttle
    float reverse_speed = 8.0f;        // m/s
    float brake_deceleration = 11.0f;  // m/s², the brake or throttle against the motion
    float rolling_deceleration = 0.6f; // m/s² with no throttle
    float boost = 1.35f;               // shift: acceleration and top speed times this
    float wheelbase = 2.6f;            // m
    float max_steer_angle = 20.0f;     // degrees: a turning circle of about 7 m radius

    // The steering value in use, -1..1, and the speed along the forward axis.
    float steer() const { return steer_; }
    float speed() const;
    // Radius of the tightest turn, in metres.
    float turning_radius() const;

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
    float steer_ = 0.0f;
};

// A bike rides like a car with its own tuning.
class BikeController : public CarController {
public:
    BikeController() {
        kind = Kind::Bike;
        max_speed = 38.0f;
        acceleration = 9.0f;
        wheelbase = 1.4f;
        max_steer_angle = 15.0f;
    }
};

}  // namespace pkg
