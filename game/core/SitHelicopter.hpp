#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "packages/helicopter/HelicopterController.hpp"

namespace game {

// The volume at the helicopter: while the player stands in it, the get-in
// button means the helicopter.
class SitHelicopter : public engine::Behaviour {
public:
    engine::Ref<pkg::HelicopterController> Helicopter{"Helicopter"};

    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
};

}  // namespace game
