#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/ads/AdManager.hpp"
#include "game/ads/AdRequests.hpp"

namespace combat_fixtures {

// An ad mediation manager whose rewarded ad is scripted by the test: ready or
// not, and closed with or without the reward.
class FakeAdMediation : public game::AdRequests {
public:
    bool rewarded_ready = true;
    int rewarded_shown = 0;
    std::function<void()> pending;

    void Show_MainMenu_BannerAd() override {}
    void Hide_MainMenu_BannerAd() override {}
    void Show_GamePlay_BannerAd() override {}
    void Hide_GamePlay_BannerAd() override {}
    void ShowIntertitialAd() override {}
    void ShowRewardedAd(std::function<void()> action) override {
        if (!rewarded_ready) return;
        ++rewarded_shown;
        pending = std::move(action);
    }
    void ShowMRECAd() override {}
    void HideMRECAd() override {}
    void ShowAppOpenAd() override {}

    // The player closes the shown ad; the facade hands out the reward if earned.
    void close_rewarded(bool earned) {
        auto action = std::move(pending);
        pending = nullptr;
        if (!action) return;
        if (earned)
            game::AdManager::Instance->Reward_For_Applovin_Rewarded_AD(action);
        else
            game::AdManager::Instance->Reward_For_Applovin_Rewarded_AD_Skipped();
    }
};

}  // namespace combat_fixtures
