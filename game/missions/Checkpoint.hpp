#pragma once

#include <functional>

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"

namespace game {

// A checkpoint of the helicopter's flight course: any contact logs
// "Activate" and tells the subscriber, if there is one.
class Checkpoint : public engine::Behaviour {
public:
    std::function<void()> CheckpointActivated;

    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
