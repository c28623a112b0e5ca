#pragma once

#include "engine/Behaviour.hpp"

namespace game {

// Lifetime of a pooled effect: switches its object off 2 seconds of scaled
// time after every switch-on, which hands it back to its pool.
class PoolDisable : public engine::Behaviour {
public:
    void on_enable() override;

private:
    engine::Routine SwitchOffLater();
};

}  // namespace game
