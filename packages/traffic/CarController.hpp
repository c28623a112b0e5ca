#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// Drive input shared by every car and bike controller: throttle and steer in
// -1..1, brake 0..1. Whoever drives (the player's input bridge or nobody)
// writes it; switched-off controllers ignore it.
struct DriveInput {
    float throttle = 0.0f;
    float steer = 0.0f;
    float brake = 0.0f;
};

// Car physics: pushes the car's body forward from the throttle, turns it from
// the steering and slows it with the brake, on every physics step while the
// controller is switched on and `driven` is set.
class CarController : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> body{"body"};
    DriveInput input;
    bool driven = false;
    float max_speed = 30.0f;        // world units per second
    float acceleration = 8.0f;      // world units per second squared at full throttle
    float brake_deceleration = 20.0f;
    float turn_rate = 60.0f;        // degrees per second at full steer

    void fixed_update() override;
};

// A bike rides like a car with its own tuning.
class BikeController : public CarController {
public:
    BikeController() {
        max_speed = 35.0f;
        acceleration = 10.0f;
        turn_rate = 80.0f;
    }
};

}  // namespace pkg
