#pragma once

#include "engine/Behaviour.hpp"

namespace game {

// The template screens' ad calls, forwarded to the facade of the same name.
class ToolKit_Ads_Calling : public engine::Behaviour {
public:
    void Applovin_Show_MainMenu_Banner_Ad();
    void Applovin_Hide_MainMenu_Banner_Ad();
    void Applovin_Show_MREC_Ad();
    void Applovin_Hide_MREC_Ad();
    void Applovin_Show_AppOpen_Ad();
    // Kept for the controls bound to them; they ask for nothing.
    void Applovin_Show_Intertial_Ad() {}
    void Applovin_Show_Rewarded_Ad() {}
    void RewardForAd() {}
};

}  // namespace game
