#pragma once

#include "engine/Behaviour.hpp"

namespace pkg {

// A stretch of water: a vehicle that drives into it sinks, and the current
// scene is loaded again. The player's held driving input is cleared first, so
// the reloaded scene does not start with the player boarding whatever handle
// volume they stand in.
class WaterVolume : public engine::Behaviour {
public:
    void on_trigger_enter(engine::Collider& other) override;

private:
    bool reloading_ = false;
};

}  // namespace pkg
