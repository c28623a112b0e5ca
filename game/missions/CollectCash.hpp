#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"

namespace game {

// On whatever picks up money (the player): a "Money" pickup pays 100 coins
// and goes away.
class CollectCash : public engine::Behaviour {
public:
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
