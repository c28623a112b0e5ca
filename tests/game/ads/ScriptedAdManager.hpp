#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Ref.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/AdRequests.hpp"

namespace testing_support {

// A stand-in for the ad mediation manager that a test scripts: it is told
// which units are ready, records every request it receives, and plays the
// end of a shown rewarded ad by calling the facade's callbacks the way the
// real manager does when the ad closes or fails.
class ScriptedAdManager : public game::AdRequests {
public:
    engine::Ref<game::AdManager> facade{"facade"};
    bool interstitial_ready = true;
    bool rewarded_ready = true;
    bool app_open_ready = true;
    // Every request throws this text instead, when set.
    std::string fail_with;

    std::vector<std::string> calls;
    int interstitials_shown = 0;
    int rewarded_shown = 0;

    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    // True while a rewarded ad is on screen.
    bool showing_rewarded() const { return showing_; }

    // The user watched to the end: the reward is earned, then the ad closes.
    void close_with_reward() {
        showing_ = false;
        facade->Reward_For_Applovin_Rewarded_AD(action_);
    }
    // The user closed the ad before earning the reward.
    void skip() {
        showing_ = false;
        facade->Reward_For_Applovin_Rewarded_AD_Skipped();
    }
    // The ad could not be displayed.
    void fail_display() {
        showing_ = false;
        facade->Reward_For_Applovin_Rewarded_AD_Failed();
    }

    void Show_MainMenu_BannerAd() override { record("Show_MainMenu_BannerAd"); }
    void Hide_MainMenu_BannerAd() override { record("Hide_MainMenu_BannerAd"); }
    void Show_GamePlay_BannerAd() override { record("Show_GamePlay_BannerAd"); }
    void Hide_GamePlay_BannerAd() override { record("Hide_GamePlay_BannerAd"); }
    void ShowIntertitialAd() override {
        record("ShowIntertitialAd");
        if (!interstitial_ready) return;
        ++interstitials_shown;
        facade->Applovin_Hide_MREC_Ad();
    }
    void ShowRewardedAd(std::function<void()> action) override {
        record("ShowRewardedAd");
        if (!rewarded_ready) return;
        ++rewarded_shown;
        action_ = std::move(action);
        showing_ = true;
        facade->Applovin_Hide_MREC_Ad();
    }
    void ShowMRECAd() override { record("ShowMRECAd"); }
    void HideMRECAd() override { record("HideMRECAd"); }
    void ShowAppOpenAd() override { record("ShowAppOpenAd"); }

private:
    void record(const char* call) {
        calls.emplace_back(call);
        if (!fail_with.empty()) throw std::runtime_error(fail_with);
    }
    std::function<void()> action_;
    bool showing_ = false;
};

// A facade with the scripted manager on one object that survives scene loads.
inline ScriptedAdManager& add_scripted_ads(engine::EngineServices& e, game::AdManager** facade_out = nullptr) {
    engine::GameObject& o = e.create("Ads");
    auto& facade = o.add_component<game::AdManager>();
    auto& scripted = o.add_component<ScriptedAdManager>();
    facade.BriskoAdManager = &scripted;
    scripted.facade = &facade;
    if (facade_out) *facade_out = &facade;
    return scripted;
}

}  // namespace testing_support
