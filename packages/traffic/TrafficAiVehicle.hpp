#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// A traffic car or bike driving itself straight ahead at `forward_speed`
// (world units per second) along its own forward axis. With a body it sets the
// body's forward velocity on each physics step; without one it moves its object.
class TrafficAiVehicle : public engine::Behaviour {
public:
    float forward_speed = 8.0f;
    engine::Ref<engine::Rigidbody> body{"body"};

    void fixed_update() override;
};

}  // namespace pkg
