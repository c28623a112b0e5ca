#pragma once

#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "packages/helicopter/HelicopterController.hpp"

namespace game {

// The volume at the helicopter: while the player stands in it, the get-in
// button means the helicopter. It follows the player's last real entry and
// exit: being switched off inside it (boarding) is neither.
class SitHelicopter : public engine::Behaviour {
public:
    engine::Ref<pkg::HelicopterController> Helicopter{"Helicopter"};

    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    void fixed_update() override;
    // The helicopter is where the player goes at the tutorial's last step,
    // after the drive: the HUD points there until the player is aboard.
    void read_out(std::vector<engine::Readout>& out) const override;

private:
    void leave();

    // The player, switched off while inside (boarding), until it is known
    // whether it came back inside or outside.
    engine::Ref<engine::Collider> away_;
    bool back_ = false;
};

}  // namespace game
