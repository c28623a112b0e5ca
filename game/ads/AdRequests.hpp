#pragma once

#include <functional>

#include "engine/Behaviour.hpp"

namespace game {

// What the ad facade asks of the ad mediation manager: the show and hide
// requests it forwards. BriskoAdManager is the one that talks to the ad
// SDKs; tests put a scripted stand-in in its place. The facade holds it as
// a scene reference, so a missing or destroyed manager reads as missing
// rather than dangling.
class AdRequests : public engine::Behaviour {
public:
    // Hides the gameplay banner, then shows the main-menu banner.
    virtual void Show_MainMenu_BannerAd() = 0;
    virtual void Hide_MainMenu_BannerAd() = 0;
    // Hides the main-menu banner, then shows the gameplay banner.
    virtual void Show_GamePlay_BannerAd() = 0;
    virtual void Hide_GamePlay_BannerAd() = 0;
    // Shows an interstitial if one is loaded (and then hides the MREC); otherwise nothing.
    virtual void ShowIntertitialAd() = 0;
    // Shows a rewarded ad if one is loaded, keeps `action` for the reward
    // decision when the ad closes, and hides the MREC; otherwise nothing at
    // all: no ad, no message, and `action` is dropped.
    virtual void ShowRewardedAd(std::function<void()> action) = 0;
    virtual void ShowMRECAd() = 0;
    virtual void HideMRECAd() = 0;
    // Shows an app-open ad if one is loaded, otherwise starts loading one.
    virtual void ShowAppOpenAd() = 0;
    // Whether a full-screen ad covers the game now.
    virtual bool FullScreenAdShowing() const { return false; }

protected:
    AdRequests() = default;
    AdRequests(const AdRequests&) = default;
};

}  // namespace game
