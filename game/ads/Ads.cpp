/*
 * Hands requests from scene controls to the ad facade. Require throws before anything is forwarded
 * when there is no facade.
 */
#include "game/ads/Ads.hpp"

#include "game/ads/AdManager.hpp"

namespace game {

void Ads::IntertialAd(std::function<void()> /*action*/) { AdManager::Require().Applovin_Show_Intertial_Ad(); }
void Ads::ShowMRECAd() { AdManager::Require().Applovin_Show_MREC_Ad(); }
void Ads::HideMRECAd() { AdManager::Require().Applovin_Hide_MREC_Ad(); }
void Ads::RewardedAd(std::function<void()> action) {
    AdManager::Require().Applovin_Show_Rewarded_Ad(std::move(action));
}

}  // namespace game
