#pragma once

#include <functional>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "game/ads/AdRequests.hpp"

namespace game {

class BriskoAnalytics;

// Where a banner or the MREC sits on the screen.
enum class AdPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

// The ad facade: the game's one entry point for advertising. It survives
// scene loads. Every request is forwarded to the ad mediation manager inside
// a guard that writes any error to the log at info level and returns, so an
// ad request never interrupts its caller. It also takes the manager's
// rewarded callbacks and runs a caller's reward action only when a rewarded
// ad closed with its reward earned.
//
// Gameplay and menu code call it as
//   AdManager::Instance->Applovin_Show_Rewarded_Ad([this] { UnlockWeapon(); });
class AdManager : public engine::Behaviour {
public:
    AdManager() = default;
    AdManager(const AdManager&) = default;
    ~AdManager() override;

    // Set when the facade is created; a later facade replaces it. Cleared when this facade goes.
    static AdManager* Instance;
    // The facade; throws engine::MissingReference when no facade exists in this run.
    static AdManager& Require();

    // The ad mediation manager (BriskoAdManager on the ad object, or a scripted stand-in).
    engine::Ref<AdRequests> BriskoAdManager{"BriskoAdManager"};
    // The analytics behaviour; screen events of later scenes reach it through here.
    engine::Ref<::game::BriskoAnalytics> BriskoAnalytics{"BriskoAnalytics"};
    // Latched true once the three flags below are true and the device is online.
    bool isConfigured = false;
    bool firebaseLoaded = false;
    bool admobLoaded = false;
    bool applovinLoaded = false;
    AdPosition ApplovinBannerPositions = AdPosition::BottomCenter;
    AdPosition ApplovinMRECPositions = AdPosition::TopLeft;

    void awake() override;
    void update() override;
    void on_destroy() override;

    // Requests, forwarded inside the guard; each returns at once.
    void Applovin_Show_MainMenu_Banner_Ad();
    void Applovin_Hide_MainMenu_Banner_Ad();
    void Applovin_Show_GamePlay_Banner_Ad();
    void Applovin_Hide_GamePlay_Banner_Ad();
    void Applovin_Show_Intertial_Ad();
    // `action` runs once, after the ad has closed, and only if the reward was earned.
    void Applovin_Show_Rewarded_Ad(std::function<void()> action);
    void Applovin_Show_MREC_Ad();
    void Applovin_Hide_MREC_Ad();
    void Applovin_Show_AppOpen_Ad();
    // Whether a full-screen ad (interstitial, rewarded, app-open) covers the
    // game now; false when the question cannot be asked.
    bool Full_Screen_Ad_Showing();

    // Callbacks of the mediation manager, inside the guard.
    void Reward_For_Applovin_Rewarded_AD(const std::function<void()>& action);
    void Reward_For_Applovin_Rewarded_AD_Skipped();
    void Reward_For_Applovin_Rewarded_AD_Failed();
    void Reward_For_Applovin_Rewarded_Intertial_AD();
    void Reward_For_Applovin_Rewarded_Intertial_AD_Skipped();
    void Reward_For_Applovin_Rewarded_Intertial_AD_Failed();

    // Copies the built-in "NoVideo" popup into the current scene, with no parent.
    void No_Video_Ad_Popup();

private:
    template <class F>
    void Guard(const char* what, F&& body);
};

}  // namespace game
