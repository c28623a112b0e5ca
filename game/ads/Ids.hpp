#pragma once

#include <string>

#include "engine/Behaviour.hpp"

namespace game {

// The ad units and the ad mediation SDK's credentials, as the scene sets
// them. The key is a credential: it goes to the SDK and nowhere else, never
// into a log line.
class Ids : public engine::Behaviour {
public:
    std::string Applovin_Intertial_adUnitId = "YOUR_INTERTIAL_UNIT_ID";
    std::string Applovin_MainMenu_Banner_adUnitId = "YOUR_MainMenu_BANNER_AD_UNIT_ID";
    std::string Applovin_GamePlay_Banner_adUnitId = "YOUR_GamePlay_BANNER_AD_UNIT_ID";
    std::string Applovin_Mrec_adUnitId = "YOUR_MREC_AD_UNIT_ID";
    std::string AppOpen_adUnitId = "YOUR_AppOpen_AD_UNIT_ID";
    std::string Applovin_Rewarded_adUnitId = "YOUR_REWARDED_UNIT_ID";
    std::string Applovin_Rewarded_Intertial_adUnitId = "YOUR_REWARDED_INTERTIAL_UNIT_ID";
    std::string Applovin_Max_SDKKey;
    std::string Applovin_Max_UserId;
};

}  // namespace game
