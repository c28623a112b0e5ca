#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"

namespace game {

// The start of a scripted scene: the player who walks in is handed over to
// it. The scene's object comes on, the main camera, the on-foot controls and
// the target point go off, and the player is held (kinematic) at this
// volume's pose until the scene's end calls `Iskinatick`.
class TriggerSetActive : public engine::Behaviour {
public:
    TriggerSetActive() = default;
    TriggerSetActive(const TriggerSetActive&) = default;

    engine::Ref<engine::GameObject> objectToActivate{"objectToActivate"};
    engine::Ref<engine::GameObject> MainCamera{"MainCamera"};
    engine::Ref<engine::GameObject> PlayerControls{"PlayerControls"};
    engine::Ref<engine::GameObject> TargetPoint{"TargetPoint"};
    bool setActiveOnEnter = true;
    // The player character; it carries a rigid body.
    engine::Ref<engine::GameObject> player{"player"};

    void on_trigger_enter(engine::Collider& other) override;
    // Lets physics move the player again.
    void Iskinatick();

private:
    engine::Rigidbody& PlayerBody() const;
};

}  // namespace game
