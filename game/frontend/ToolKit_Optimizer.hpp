#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Routine.hpp"

namespace game {

// Keeps the screen awake and, `waitTime` seconds after it is created, tunes
// the frame rate, vertical sync and the quality level to the device's memory,
// storing the level under "Quality". If its scene goes first, nothing is tuned.
class ToolKit_Optimizer : public engine::Behaviour {
public:
    float waitTime = 1.0f;

    // The level for a device with this much memory, cheapest to richest.
    static int QualityForMemory(int megabytes);

    void awake() override;
    engine::Routine wait();
};

}  // namespace game
