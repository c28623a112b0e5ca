#pragma once

#include "engine/Behaviour.hpp"

namespace game {

// Slows the game to a quarter of its speed while the Q key is held, and keeps
// the physics step in proportion.
class SlowMotion : public engine::Behaviour {
public:
    bool enableSloMo = true;

    void update() override;
};

}  // namespace game
