#pragma once

#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"
#include "engine/Routine.hpp"

namespace game {

// The mark the tutorial's drive ends at: the vehicle that reaches it is
// left, and behind a 2 s fade the car goes and the player stands at
// `posPlayer`, ready to walk to the helicopter.
class TotTrigger : public engine::Behaviour {
public:
    TotTrigger() = default;
    TotTrigger(const TotTrigger&) = default;

    engine::Ref<engine::GameObject> car{"car"};
    engine::Ref<engine::GameObject> fade{"fade"};
    engine::Ref<engine::GameObject> objectivepanal{"objectivepanal"};
    engine::Ref<engine::GameObject> posPlayer{"posPlayer"};

    void on_trigger_enter(engine::Collider& other) override;
    // Where the player is to go while the drive lasts: the HUD points there.
    // Once the car has gone the walk to the helicopter follows, and the mark
    // is behind the player.
    void read_out(std::vector<engine::Readout>& out) const override {
        const engine::GameObject* vehicle = car.try_get();
        if (vehicle && vehicle->active_self()) out.push_back({"objective", 1.0f});
    }

    engine::Routine wait();
};

}  // namespace game
