/*
 * The stored flag decides at start whether the panel stays up; any value other than 1 keeps it
 * showing.
 */
#include "game/frontend/ToolKit_Privacy_Policy.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace game {

void ToolKit_Privacy_Policy::start() {
    game_object().set_active(engine().store().get_int(Keys::PrivacyPolicyAccepted) != 1);
}

void ToolKit_Privacy_Policy::ToolKit_Splash_Privay_Policy_Accept_Btn() {
    // ToolKit_Splash polls this key, so storing 1 is what lets the boot go on.
    engine().store().set_int(Keys::PrivacyPolicyAccepted, 1);
    game_object().set_active(false);
}

void ToolKit_Privacy_Policy::ToolKit_Splash_Privay_Policy_Decline_Btn() { engine().device().quit(); }

}  // namespace game
