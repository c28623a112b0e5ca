#pragma once

#include "engine/Behaviour.hpp"

namespace game {

// Spins its object in place about its own axes, in degrees per second of scaled time.
class Rotate_load : public engine::Behaviour {
public:
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    void update() override;
};

}  // namespace game
