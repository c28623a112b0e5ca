#pragma once

#include <functional>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "engine/Routine.hpp"

namespace game {

// The main menu's ad controller: on arrival it makes sure the menu panel
// shows and asks for an app-open ad; it serves the menu's privacy prompt and
// the guarded ad requests the menu's controls are bound to.
class MainMenu_Ads : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> privacyPolicy{"privacyPolicy"};
    engine::Ref<engine::GameObject> AdWAitPanel{"AdWAitPanel"};
    engine::Ref<engine::GameObject> MainMenuPanal{"MainMenuPanal"};

    void start() override { PrivacyCheck(); }

    void PrivacyCheck();
    void Accept();
    void Reject();

    void Applovin_Show_AppOpen_Ad();
    void Applovin_Show_MREC_Ad();
    void Applovin_Hide_MREC_Ad();
    void Applovin_Show_Rewarded_Ad(std::function<void()> action);
    // The wait panel shows from 0.5 to 1.5 seconds after the request; the interstitial is asked for in between.
    void Applovin_Show_Intertial_Ad();
    void Applovin_Show_Banner_Ad();
    void Applovin_Hide_Banner_Ad();

    engine::Routine Applovin_Show_Intertial_Wait();
};

}  // namespace game
