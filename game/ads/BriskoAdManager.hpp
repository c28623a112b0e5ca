#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.hpp"
#include "engine/Ui.hpp"
#include "game/ads/AdRequests.hpp"
#include "sdk/AdMediation.hpp"
#include "sdk/AdNetwork.hpp"
#include "sdk/Analytics.hpp"
#include "sdk/Consent.hpp"

namespace sdk {
class Services;
}

namespace game {

class AdManager;
class Ids;
class ToolKit_Consent_Form;

// The one behaviour that talks to the ad mediation and ad network SDKs. On
// its first frame, if the device is online, it starts both SDKs; once the
// mediation SDK reports ready it sets up the seven ad units and keeps the
// full-screen ones loaded, retrying a failed load after 2, 4, 8, 16, 32 and
// then 64 seconds. A rewarded ad's reward is decided when the ad closes:
// granted (through the facade) if the reward was earned since the last
// close, skipped otherwise. Every paid impression becomes one
// "ad_impression" analytics event. The consent flow of the boot scene's
// form lives here too (BriskoAdManagerConsent.cpp).
//
// The rewarded and rewarded-interstitial units share the SDK's rewarded
// event channel, as do the two banners the banner channel; each handler set
// reacts only to events of its own unit, so one failure shows one popup and
// advances one retry counter.
class BriskoAdManager : public AdRequests {
public:
    BriskoAdManager() = default;
    BriskoAdManager(const BriskoAdManager&) = default;
    ~BriskoAdManager() override;

    engine::Color BannerColor = engine::Color::black();
    engine::Ref<::game::Ids> Ids{"Ids"};
    engine::Ref<::game::AdManager> AdManager{"AdManager"};
    bool Skip = true;
    bool Skip_Intertial = true;
    int Intertial_retryAttempt = 0;
    std::function<void()> Actionreward;
    engine::Ref<ToolKit_Consent_Form> consentForm{"consentForm"};
    // The ad network SDK has finished initialising; one per run of the game.
    static bool _isInitialized;
    std::optional<sdk::ConsentForm> _consentForm;
    engine::Ref<engine::Dropdown> SelectChildUser{"SelectChildUser"};
    engine::Ref<engine::Dropdown> SelectDebugGeography{"SelectDebugGeography"};
    int Rewarded_retryAttempt = 0;
    int Rewarded_Interstitial_retryAttempt = 0;
    // The simulated SDKs this manager drives.
    engine::Ref<sdk::Services> Sdk{"Sdk"};

    void awake() override;
    void start() override;
    void on_destroy() override;

    // ---- requests from the facade
    void Show_MainMenu_BannerAd() override;
    void Hide_MainMenu_BannerAd() override;
    void Show_GamePlay_BannerAd() override;
    void Hide_GamePlay_BannerAd() override;
    void ShowIntertitialAd() override;
    void ShowRewardedAd(std::function<void()> action) override;
    void ShowMRECAd() override;
    void HideMRECAd() override;
    void ShowAppOpenAd() override;
    bool FullScreenAdShowing() const override;
    // No code calls it; a scene control may.
    void ShowRewardedInterstitialAd();

    void LoadInterstitial();
    void LoadRewardedAd();
    void LoadRewardedInterstitialAd();

    // ---- set-up, in the order the SDK-initialised callback runs them
    void InitializeAdmob();
    void InitializeInterstitialAds();
    void Initialize_MainMenu_BannerAds();
    void Initialize_GamePlay_BannerAds();
    void InitializeRewardedAds();
    void InitializeMRecAds();
    void InitializeAppOpenAds();
    void InitializeRewardedInterstitialAds();

    // ---- SDK event handlers
    using Id = const std::string&;
    using Info = const sdk::AdInfo&;
    using Error = const sdk::AdError&;
    void OnInterstitialLoadedEvent(Id adUnitId, Info adInfo);
    void OnInterstitialLoadFailedEvent(Id adUnitId, Error errorInfo);
    void OnInterstitialDisplayedEvent(Id, Info) {}
    void OnInterstitialClickedEvent(Id, Info) {}
    void OnInterstitialHiddenEvent(Id adUnitId, Info adInfo);
    void OnInterstitialAdFailedToDisplayEvent(Id adUnitId, Error errorInfo, Info adInfo);

    void OnBannerAdLoadedEvent(Id adUnitId, Info adInfo);
    void OnBannerAdLoadFailedEvent(Id, Error) {}
    void OnBannerAdClickedEvent(Id, Info) {}
    void OnBannerAdRevenuePaidEvent(Id, Info) {}
    void OnBannerAdExpandedEvent(Id, Info) {}
    void OnBannerAdCollapsedEvent(Id, Info) {}
    void GOnBannerAdLoadedEvent(Id adUnitId, Info adInfo);
    void GOnBannerAdLoadFailedEvent(Id, Error) {}
    void GOnBannerAdClickedEvent(Id, Info) {}
    void GOnBannerAdRevenuePaidEvent(Id, Info) {}
    void GOnBannerAdExpandedEvent(Id, Info) {}
    void GOnBannerAdCollapsedEvent(Id, Info) {}

    void OnRewardedAdLoadedEvent(Id adUnitId, Info adInfo);
    void OnRewardedAdLoadFailedEvent(Id adUnitId, Error errorInfo);
    void OnRewardedAdDisplayedEvent(Id, Info) {}
    void OnRewardedAdClickedEvent(Id, Info) {}
    void OnRewardedAdRevenuePaidEvent(Id, Info) {}
    void OnRewardedAdHiddenEvent(Id adUnitId, Info adInfo);
    void OnRewardedAdFailedToDisplayEvent(Id adUnitId, Error errorInfo, Info adInfo);
    void OnRewardedAdReceivedRewardEvent(Id adUnitId, const sdk::AdReward& reward, Info adInfo);

    void OnMRecAdLoadedEvent(Id, Info) {}
    void OnMRecAdLoadFailedEvent(Id, Error) {}
    void OnMRecAdClickedEvent(Id, Info) {}
    void OnMRecAdRevenuePaidEvent(Id, Info) {}
    void OnMRecAdExpandedEvent(Id, Info) {}
    void OnMRecAdCollapsedEvent(Id, Info) {}

    void OnAppOpenDismissedEvent(Id adUnitId, Info adInfo);

    void OnRewardedInterstitialAdLoadedEvent(Id adUnitId, Info adInfo);
    void OnRewardedInterstitialAdLoadFailedEvent(Id adUnitId, Error errorInfo);
    void OnRewardedInterstitialAdDisplayedEvent(Id, Info) {}
    void OnRewardedInterstitialAdClickedEvent(Id, Info) {}
    void OnRewardedInterstitialAdRevenuePaidEvent(Id, Info) {}
    void OnRewardedInterstitialAdHiddenEvent(Id adUnitId, Info adInfo);
    void OnRewardedInterstitialAdFailedToDisplayEvent(Id adUnitId, Error errorInfo, Info adInfo);
    void OnRewardedInterstitialAdReceivedRewardEvent(Id adUnitId, const sdk::AdReward& reward, Info adInfo);

    // The revenue report: one "ad_impression" event per paid impression.
    void OnAdRevenuePaidEvent(Id adUnitId, Info impressionData);

    // ---- consent
    void UpdateConsentInformation();
    void LoadConsentForm();
    void ShowConsentForm();
    void HandleConsentResult();
    void ResetConsentInformation();

private:
    // A handler for an SDK event that does nothing once this manager is gone.
    template <class... A>
    std::function<void(A...)> handler(void (BriskoAdManager::*method)(A...));
    void ScheduleRetry(int& counter, const char* load_name, void (BriskoAdManager::*load)());
    void CopyConsentDropdowns();
    // The revenue report's parameters, reused from one report to the next.
    std::vector<sdk::Parameter> impression_;
};

}  // namespace game
