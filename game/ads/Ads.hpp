#pragma once

#include <functional>

#include "engine/Behaviour.hpp"

namespace game {

// Lets scene controls ask the ad facade for ads. No guard of its own: the
// facade guards every request, and a run without a facade reads as a missing
// reference at the control.
class Ads : public engine::Behaviour {
public:
    // An interstitial; `action` is not used.
    void IntertialAd(std::function<void()> action);
    void ShowMRECAd();
    void HideMRECAd();
    void RewardedAd(std::function<void()> action);
    // Kept for the controls bound to them; they ask for nothing.
    void ShowBannerAd() {}
    void HieBannerAd() {}
    void RewardedIntertialAd() {}
};

}  // namespace game
