#pragma once

#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"
#include "engine/Routine.hpp"

namespace game {

// At the end of a scripted drive: the vehicle that reaches it is left, and
// after a fade the car and the drive's colliders go and the next task shows.
class trigger : public engine::Behaviour {
public:
    trigger() = default;
    trigger(const trigger&) = default;

    engine::Ref<engine::GameObject> fade{"fade"};
    engine::Ref<engine::GameObject> car{"car"};
    engine::Ref<engine::GameObject> colliders{"colliders"};
    engine::Ref<engine::GameObject> task4{"task4"};

    void on_trigger_enter(engine::Collider& other) override;
    // Where the player is to go while it is switched on: the HUD points there.
    void read_out(std::vector<engine::Readout>& out) const override { out.push_back({"objective", 1.0f}); }

    // 2 s behind the fade: the drive's objects off, the next task on.
    engine::Routine wait();
};

}  // namespace game
