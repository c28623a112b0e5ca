#pragma once

#include "engine/Behaviour.hpp"

namespace game {

// Switches its object off once, 7 seconds of scaled time after its first frame.
class objectDisabler : public engine::Behaviour {
public:
    void start() override;

private:
    engine::Routine SwitchOffLater();
};

}  // namespace game
