/*
 * Looks the ad facade up afresh on each call and passes the request straight on; without a guard
 * like the one in MainMenu_Ads, an exception from the lookup or the request reaches the caller.
 */
#include "game/ads/ToolKit_Ads_Calling.hpp"

#include "game/ads/AdManager.hpp"

namespace game {

void ToolKit_Ads_Calling::Applovin_Show_MainMenu_Banner_Ad() {
    AdManager::Require().Applovin_Show_MainMenu_Banner_Ad();
}
void ToolKit_Ads_Calling::Applovin_Hide_MainMenu_Banner_Ad() {
    AdManager::Require().Applovin_Hide_MainMenu_Banner_Ad();
}
void ToolKit_Ads_Calling::Applovin_Show_MREC_Ad() { AdManager::Require().Applovin_Show_MREC_Ad(); }
void ToolKit_Ads_Calling::Applovin_Hide_MREC_Ad() { AdManager::Require().Applovin_Hide_MREC_Ad(); }
void ToolKit_Ads_Calling::Applovin_Show_AppOpen_Ad() { AdManager::Require().Applovin_Show_AppOpen_Ad(); }

}  // namespace game
