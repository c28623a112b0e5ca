#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "engine/Routine.hpp"
#include "engine/Ui.hpp"

namespace game {

// The boot scene's router, gated by consent: with consent stored it shows the
// splash and fills its bar, then takes the post-boot route; without it, it
// shows the consent screens, which take the route themselves. Either waits
// until the privacy policy has been accepted ("Privacy Policy Accepted").
class ToolKit_Splash : public engine::Behaviour {
public:
    float splash_Wait_Timer = 3.0f;                                  // seconds the bar takes to fill
    engine::Ref<engine::GameObject> privacyPolicy{"privacyPolicy"};  // holds the consent screens
    engine::Ref<engine::GameObject> splashScreen{"splashScreen"};
    // Must start at most 0.99 full: the routine does nothing with a fuller bar.
    engine::Ref<engine::Image> progressBar{"progressBar"};

    void start() override;
    engine::Routine loadingBar(float waitTime);

private:
    void Route();
    engine::Routine AfterPrivacyPolicy();
};

}  // namespace game
