#pragma once

#include "engine/Behaviour.hpp"

namespace game {

// The privacy-policy panel it sits on: shown until accepted once. Accept
// stores the acceptance and hides the panel; Decline leaves the game. The
// object must be switched on in the scene, or its first frame never comes.
class ToolKit_Privacy_Policy : public engine::Behaviour {
public:
    void start() override;
    void ToolKit_Splash_Privay_Policy_Accept_Btn();
    void ToolKit_Splash_Privay_Policy_Decline_Btn();
};

}  // namespace game
