#pragma once

#include "engine/Behaviour.hpp"

namespace game {

// Lifetime of an effect: 2 seconds of scaled time after every switch-on.
// An object a pool keeps (the pool says so with `KeepForPool`) is then
// switched off, which hands it back to its pool. Any other copy of the same
// template (the beam makes its effects outside the pools) has nobody to hand
// it back to, so it removes itself: when its time is up, or sooner when it is
// switched off before that (its parent put away), since its time would then
// never run out.
class PoolDisable : public engine::Behaviour {
public:
    PoolDisable() = default;
    // A copy of a pooled object is no pool's: it starts out on its own.
    PoolDisable(const PoolDisable& other) : engine::Behaviour(other) {}

    void on_enable() override;
    void on_disable() override;

    void KeepForPool() { inPool = true; }
    bool InPool() const { return inPool; }

private:
    engine::Routine SwitchOffLater();

    bool inPool = false;
};

}  // namespace game
