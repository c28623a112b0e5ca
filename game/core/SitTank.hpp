#pragma once

#include "engine/Behaviour.hpp"

namespace game {

// The volume at the tank: while the player stands in it, the get-in button means the tank.
class SitTank : public engine::Behaviour {
public:
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
};

}  // namespace game
