/*
 * Drives the ad SDKs: it listens on the mediation channels, keeps ads loaded and turns SDK events
 * into calls on the facade. start initializes the mediation, whose callback sets up the ad
 * formats. After that, events drive the loads: a closed full-screen ad loads its successor, and a
 * failed interstitial or rewarded load schedules a delayed retry. The two banners share one
 * channel and so do the two rewarded units, so handlers compare the unit id before acting. A
 * reward takes two steps: the reward event clears a skip flag, and the close event reads and
 * resets it.
 */
#include "game/ads/BriskoAdManager.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/EngineServices.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/Ids.hpp"
#include "game/ads/ToolKit_Consent_Form.hpp"
#include "sdk/Services.hpp"

namespace game {

// Shared by all instances. Left true at teardown, it would make InitializeAdmob return at once for
// the next manager.
bool BriskoAdManager::_isInitialized = false;

namespace {

// The test phone whose requests the ad network serves with test ads.
constexpr const char* kTestPhoneId = "B71C3E2A-5D90-4F1B-8C6E-2A7D9F04E513";

// Having no default lets a compiler that checks enum switches point out a new AdPosition without a
// case. The return after the switch covers a value outside the enum.
sdk::ScreenAnchor anchor_of(AdPosition p) {
    switch (p) {
        case AdPosition::TopLeft: return sdk::ScreenAnchor::TopLeft;
        case AdPosition::TopCenter: return sdk::ScreenAnchor::TopCenter;
        case AdPosition::TopRight: return sdk::ScreenAnchor::TopRight;
        case AdPosition::Centered: return sdk::ScreenAnchor::Centered;
        case AdPosition::CenterLeft: return sdk::ScreenAnchor::CenterLeft;
        case AdPosition::CenterRight: return sdk::ScreenAnchor::CenterRight;
        case AdPosition::BottomLeft: return sdk::ScreenAnchor::BottomLeft;
        case AdPosition::BottomCenter: return sdk::ScreenAnchor::BottomCenter;
        case AdPosition::BottomRight: return sdk::ScreenAnchor::BottomRight;
    }
    return sdk::ScreenAnchor::BottomCenter;
}

}  // namespace

BriskoAdManager::~BriskoAdManager() {
    // The ad network belongs to this run: the next run's manager starts it again.
    _isInitialized = false;
}

// Cleared here as well as in the destructor, so a new manager can initialize even if this object
// has been destroyed but not yet freed.
void BriskoAdManager::on_destroy() { _isInitialized = false; }

// Wraps a member function as an event listener that holds a Ref rather than a bare this. An event
// that arrives after the manager has gone finds try_get() null and does nothing. The argument
// types are deduced from the method, so its signature has to fit the event it is added to.
template <class... A>
std::function<void(A...)> BriskoAdManager::handler(void (BriskoAdManager::*method)(A...)) {
    return [self = engine::Ref<BriskoAdManager>(this), method](A... args) {
        if (auto* m = self.try_get()) (m->*method)(args...);
    };
}

void BriskoAdManager::awake() {
    sdk::AdNetwork& network = Sdk->network;
    // The initialization callback writes plain flags and uses the facade without a lock, which
    // relies on events arriving on the main thread.
    network.set_raise_ad_events_on_main_thread(true);
    network.set_pause_app_in_background(true);
}

void BriskoAdManager::start() {
    // Reachability is tested once: a device offline now gets no ads this run.
    if (engine().device().reachability != engine::Reachability::NotReachable) {
        sdk::AdMediation& mediation = Sdk->mediation;
        // Added before initialize() so that the notice cannot be missed. The order inside matters
        // for revenue: the first banner set-up and the first rewarded set-up each add the report
        // listener for their whole channel, and the second of each pair leaves it out.
        mediation.initialized.add_listener([self = engine::Ref<BriskoAdManager>(this)](const sdk::SdkConfiguration&) {
            auto* m = self.try_get();
            if (!m) return;
            m->InitializeInterstitialAds();
            m->Initialize_MainMenu_BannerAds();
            m->Initialize_GamePlay_BannerAds();
            m->InitializeRewardedAds();
            m->InitializeMRecAds();
            m->InitializeAppOpenAds();
            m->InitializeRewardedInterstitialAds();
        });
        mediation.set_sdk_key(Ids->Applovin_Max_SDKKey);
        mediation.set_user_id(Ids->Applovin_Max_UserId);
        mediation.initialize();
        // Starts the second SDK separately. Its completion raises admobLoaded while the mediation
        // callback raises applovinLoaded, and the facade waits for both.
        InitializeAdmob();
    }
    // Zero alpha makes the banner background fully transparent. This line and the consent copy
    // stand outside the branch, so they run offline too.
    BannerColor.a = 0.0f;
    CopyConsentDropdowns();
}

// ---------------------------------------------------------------- set-up

void BriskoAdManager::InitializeAdmob() {
    // The flag turns true only in the success path of the callback, so a failed attempt does not
    // block a later one.
    if (_isInitialized) return;
    sdk::AdNetwork& network = Sdk->network;
    network.set_raise_ad_events_on_main_thread(true);
    network.set_request_configuration({"SIMULATOR", kTestPhoneId});
    engine().log().info("Initializing the ad network SDK.");
    network.initialize(
        [self = engine::Ref<BriskoAdManager>(this)](const std::optional<sdk::InitializationStatus>& status) {
            // The SDK may answer after the manager has gone. Even the log is reached through m, so
            // nothing is touched before this check.
            auto* m = self.try_get();
            if (!m) return;
            engine::Log& log = m->engine().log();
            // A missing status is how failure is reported. admobLoaded is then not raised, which
            // keeps the facade from counting as configured.
            if (!status) {
                log.error("The ad network SDK failed to initialize.");
                return;
            }
            // The adapter map is optional in itself; without one the start still counts as
            // complete.
            if (status->adapter_status_map)
                for (const auto& [adapter, adapter_status] : *status->adapter_status_map)
                    log.info("Adapter " + adapter + " is " + sdk::state_name(adapter_status.initialization_state));
            log.info("The ad network SDK initialization is complete.");
            // Set before the facade is touched, so an error there does not make the SDK look
            // uninitialized.
            _isInitialized = true;
            m->AdManager->admobLoaded = true;
        });
}

// The listeners go on before the first load, so that its result, good or bad, finds a handler.
// Without the failure handler no retry would be scheduled.
void BriskoAdManager::InitializeInterstitialAds() {
    sdk::AdChannel& c = Sdk->mediation.interstitial;
    c.loaded.add_listener(handler(&BriskoAdManager::OnInterstitialLoadedEvent));
    c.load_failed.add_listener(handler(&BriskoAdManager::OnInterstitialLoadFailedEvent));
    c.displayed.add_listener(handler(&BriskoAdManager::OnInterstitialDisplayedEvent));
    c.clicked.add_listener(handler(&BriskoAdManager::OnInterstitialClickedEvent));
    c.hidden.add_listener(handler(&BriskoAdManager::OnInterstitialHiddenEvent));
    c.display_failed.add_listener(handler(&BriskoAdManager::OnInterstitialAdFailedToDisplayEvent));
    c.revenue_paid.add_listener(handler(&BriskoAdManager::OnAdRevenuePaidEvent));
    // Says that the mediation is ready and the listeners are in place, not that an ad has loaded.
    AdManager->applovinLoaded = true;
    LoadInterstitial();
}

void BriskoAdManager::Initialize_MainMenu_BannerAds() {
    sdk::AdMediation& mediation = Sdk->mediation;
    const std::string& unit = Ids->Applovin_MainMenu_Banner_adUnitId;
    // The banner is created before its colour is set because the colour is applied to an existing
    // banner by unit id.
    mediation.create_banner(unit, anchor_of(AdManager->ApplovinBannerPositions));
    mediation.set_banner_background_color(unit, BannerColor);
    sdk::AdChannel& c = mediation.banner;
    c.loaded.add_listener(handler(&BriskoAdManager::OnBannerAdLoadedEvent));
    c.load_failed.add_listener(handler(&BriskoAdManager::OnBannerAdLoadFailedEvent));
    c.clicked.add_listener(handler(&BriskoAdManager::OnBannerAdClickedEvent));
    c.revenue_paid.add_listener(handler(&BriskoAdManager::OnBannerAdRevenuePaidEvent));
    c.expanded.add_listener(handler(&BriskoAdManager::OnBannerAdExpandedEvent));
    c.collapsed.add_listener(handler(&BriskoAdManager::OnBannerAdCollapsedEvent));
    // This one registration reports revenue for both banners, since they share the channel. A
    // second would send each payment to analytics twice.
    c.revenue_paid.add_listener(handler(&BriskoAdManager::OnAdRevenuePaidEvent));
}

// Adds a second set of listeners to the same banner channel, so each banner event reaches both
// sets and the unit id decides which one acts. It counts on Initialize_MainMenu_BannerAds for the
// revenue report.
void BriskoAdManager::Initialize_GamePlay_BannerAds() {
    sdk::AdMediation& mediation = Sdk->mediation;
    const std::string& unit = Ids->Applovin_GamePlay_Banner_adUnitId;
    mediation.create_banner(unit, anchor_of(AdManager->ApplovinBannerPositions));
    mediation.set_banner_background_color(unit, BannerColor);
    sdk::AdChannel& c = mediation.banner;
    c.loaded.add_listener(handler(&BriskoAdManager::GOnBannerAdLoadedEvent));
    c.load_failed.add_listener(handler(&BriskoAdManager::GOnBannerAdLoadFailedEvent));
    c.clicked.add_listener(handler(&BriskoAdManager::GOnBannerAdClickedEvent));
    c.revenue_paid.add_listener(handler(&BriskoAdManager::GOnBannerAdRevenuePaidEvent));
    c.expanded.add_listener(handler(&BriskoAdManager::GOnBannerAdExpandedEvent));
    c.collapsed.add_listener(handler(&BriskoAdManager::GOnBannerAdCollapsedEvent));
    // The revenue report is already on the banner channel.
}

void BriskoAdManager::InitializeRewardedAds() {
    sdk::AdChannel& c = Sdk->mediation.rewarded;
    c.loaded.add_listener(handler(&BriskoAdManager::OnRewardedAdLoadedEvent));
    c.load_failed.add_listener(handler(&BriskoAdManager::OnRewardedAdLoadFailedEvent));
    c.displayed.add_listener(handler(&BriskoAdManager::OnRewardedAdDisplayedEvent));
    c.clicked.add_listener(handler(&BriskoAdManager::OnRewardedAdClickedEvent));
    c.revenue_paid.add_listener(handler(&BriskoAdManager::OnRewardedAdRevenuePaidEvent));
    c.hidden.add_listener(handler(&BriskoAdManager::OnRewardedAdHiddenEvent));
    c.display_failed.add_listener(handler(&BriskoAdManager::OnRewardedAdFailedToDisplayEvent));
    c.received_reward.add_listener(handler(&BriskoAdManager::OnRewardedAdReceivedRewardEvent));
    // Covers the rewarded-interstitial unit as well, which uses this channel too. The other
    // revenue listener above is the unit's own handler and does not replace this one.
    c.revenue_paid.add_listener(handler(&BriskoAdManager::OnAdRevenuePaidEvent));
    LoadRewardedAd();
}

void BriskoAdManager::InitializeMRecAds() {
    sdk::AdMediation& mediation = Sdk->mediation;
    // Only creates the MREC; it is shown when ShowMRECAd asks for it.
    mediation.create_mrec(Ids->Applovin_Mrec_adUnitId, anchor_of(AdManager->ApplovinMRECPositions));
    sdk::AdChannel& c = mediation.mrec;
    c.loaded.add_listener(handler(&BriskoAdManager::OnMRecAdLoadedEvent));
    c.load_failed.add_listener(handler(&BriskoAdManager::OnMRecAdLoadFailedEvent));
    c.clicked.add_listener(handler(&BriskoAdManager::OnMRecAdClickedEvent));
    c.revenue_paid.add_listener(handler(&BriskoAdManager::OnMRecAdRevenuePaidEvent));
    c.expanded.add_listener(handler(&BriskoAdManager::OnMRecAdExpandedEvent));
    c.collapsed.add_listener(handler(&BriskoAdManager::OnMRecAdCollapsedEvent));
    c.revenue_paid.add_listener(handler(&BriskoAdManager::OnAdRevenuePaidEvent));
}

void BriskoAdManager::InitializeAppOpenAds() {
    sdk::AdMediation& mediation = Sdk->mediation;
    // No load-failure listener is added for this unit. After a failed load the next ShowAppOpenAd
    // finds nothing ready and starts another.
    mediation.load_app_open(Ids->AppOpen_adUnitId);
    mediation.app_open.hidden.add_listener(handler(&BriskoAdManager::OnAppOpenDismissedEvent));
    mediation.app_open.revenue_paid.add_listener(handler(&BriskoAdManager::OnAdRevenuePaidEvent));
}

// This unit loads and shows through the ordinary rewarded calls and channel, so only its unit id
// tells its events apart. Each rewarded event therefore reaches this set of handlers and the one
// from InitializeRewardedAds.
void BriskoAdManager::InitializeRewardedInterstitialAds() {
    sdk::AdChannel& c = Sdk->mediation.rewarded;
    c.loaded.add_listener(handler(&BriskoAdManager::OnRewardedInterstitialAdLoadedEvent));
    c.load_failed.add_listener(handler(&BriskoAdManager::OnRewardedInterstitialAdLoadFailedEvent));
    c.displayed.add_listener(handler(&BriskoAdManager::OnRewardedInterstitialAdDisplayedEvent));
    c.clicked.add_listener(handler(&BriskoAdManager::OnRewardedInterstitialAdClickedEvent));
    c.revenue_paid.add_listener(handler(&BriskoAdManager::OnRewardedInterstitialAdRevenuePaidEvent));
    c.hidden.add_listener(handler(&BriskoAdManager::OnRewardedInterstitialAdHiddenEvent));
    c.display_failed.add_listener(handler(&BriskoAdManager::OnRewardedInterstitialAdFailedToDisplayEvent));
    c.received_reward.add_listener(handler(&BriskoAdManager::OnRewardedInterstitialAdReceivedRewardEvent));
    // The revenue report is already on the rewarded channel.
    LoadRewardedInterstitialAd();
}

// ---------------------------------------------------------------- loads and retries

void BriskoAdManager::LoadInterstitial() { Sdk->mediation.load_interstitial(Ids->Applovin_Intertial_adUnitId); }
void BriskoAdManager::LoadRewardedAd() { Sdk->mediation.load_rewarded(Ids->Applovin_Rewarded_adUnitId); }
void BriskoAdManager::LoadRewardedInterstitialAd() {
    Sdk->mediation.load_rewarded(Ids->Applovin_Rewarded_Intertial_adUnitId);
}

// Each failure waits twice as long as the one before, up to 64 seconds, with
// no limit on attempts. Every failure schedules its own load.
void BriskoAdManager::ScheduleRetry(int& counter, const char* load_name, void (BriskoAdManager::*load)()) {
    // Stops at INT_MAX because overflowing a signed int is undefined.
    if (counter < INT_MAX) ++counter;
    // The counter has already been raised: the first failure waits 2^1 = 2 seconds, the third 8,
    // and the sixth and later ones 2^6 = 64. A successful load resets the counter to 0, so the
    // next failure waits 2 seconds again.
    const float delay = std::pow(2.0f, static_cast<float>(std::min(counter, 6)));
    invoke(load_name, delay, [this, load] { (this->*load)(); });
}

// ---------------------------------------------------------------- show and hide

void BriskoAdManager::Show_MainMenu_BannerAd() {
    // Hiding the other banner first keeps the two from being on screen together. The hide is
    // requested whether or not that banner is showing.
    Hide_GamePlay_BannerAd();
    Sdk->mediation.show_banner(Ids->Applovin_MainMenu_Banner_adUnitId);
}

void BriskoAdManager::Hide_MainMenu_BannerAd() { Sdk->mediation.hide_banner(Ids->Applovin_MainMenu_Banner_adUnitId); }

void BriskoAdManager::Show_GamePlay_BannerAd() {
    Hide_MainMenu_BannerAd();
    Sdk->mediation.show_banner(Ids->Applovin_GamePlay_Banner_adUnitId);
}

void BriskoAdManager::Hide_GamePlay_BannerAd() { Sdk->mediation.hide_banner(Ids->Applovin_GamePlay_Banner_adUnitId); }

void BriskoAdManager::ShowIntertitialAd() {
    sdk::AdMediation& mediation = Sdk->mediation;
    const std::string& unit = Ids->Applovin_Intertial_adUnitId;
    // Nothing is loaded from here: the close, display-failure and retry paths keep the unit
    // supplied.
    if (!mediation.is_interstitial_ready(unit)) return;
    mediation.show_interstitial(unit);
    // Goes through the facade rather than straight to HideMRECAd, so an error while hiding is
    // logged and does not reach the code that asked for the interstitial.
    AdManager->Applovin_Hide_MREC_Ad();
}

void BriskoAdManager::ShowRewardedAd(std::function<void()> action) {
    sdk::AdMediation& mediation = Sdk->mediation;
    const std::string& unit = Ids->Applovin_Rewarded_adUnitId;
    // Returning here comes before the assignment below, so a request without a ready ad does not
    // replace the stored action.
    if (!mediation.is_rewarded_ready(unit)) return;
    mediation.show_rewarded(unit);
    // Kept in a member for OnRewardedAdHiddenEvent, which passes it to the facade if the reward
    // was earned. There is one slot, so each ad shown replaces the action of the one before.
    Actionreward = std::move(action);
    AdManager->Applovin_Hide_MREC_Ad();
}

void BriskoAdManager::ShowMRECAd() { Sdk->mediation.show_mrec(Ids->Applovin_Mrec_adUnitId); }
void BriskoAdManager::HideMRECAd() { Sdk->mediation.hide_mrec(Ids->Applovin_Mrec_adUnitId); }

void BriskoAdManager::ShowAppOpenAd() {
    sdk::AdMediation& mediation = Sdk->mediation;
    const std::string& unit = Ids->AppOpen_adUnitId;
    // An ad loaded by the else branch does not appear when it arrives; it waits for the next call.
    if (mediation.is_app_open_ready(unit))
        mediation.show_app_open(unit);
    else
        mediation.load_app_open(unit);
}

bool BriskoAdManager::FullScreenAdShowing() const { return Sdk->mediation.ad_on_screen(); }

// Unlike ShowRewardedAd it takes no action and leaves the MREC alone. The outcome reaches only the
// rewarded-interstitial handlers below.
void BriskoAdManager::ShowRewardedInterstitialAd() {
    sdk::AdMediation& mediation = Sdk->mediation;
    const std::string& unit = Ids->Applovin_Rewarded_Intertial_adUnitId;
    if (mediation.is_rewarded_ready(unit)) mediation.show_rewarded(unit);
}

// ---------------------------------------------------------------- interstitial and banner events

void BriskoAdManager::OnInterstitialLoadedEvent(Id, Info) { Intertial_retryAttempt = 0; }

// No unit check is needed: this manager loads a single unit on the interstitial channel.
void BriskoAdManager::OnInterstitialLoadFailedEvent(Id, Error) {
    ScheduleRetry(Intertial_retryAttempt, "LoadInterstitial", &BriskoAdManager::LoadInterstitial);
}

// A shown interstitial is used up, so closing it requests the next one. A failed display does the
// same at once, without the growing delay used for failed loads.
void BriskoAdManager::OnInterstitialHiddenEvent(Id, Info) { LoadInterstitial(); }
void BriskoAdManager::OnInterstitialAdFailedToDisplayEvent(Id, Error, Info) { LoadInterstitial(); }

void BriskoAdManager::OnBannerAdLoadedEvent(Id adUnitId, Info) {
    // Gameplay banner events arrive here too; without this test they would be logged as main-menu
    // ones.
    if (adUnitId != Ids->Applovin_MainMenu_Banner_adUnitId) return;
    engine().log().info("I have a MainMenuBanner Ad");
}

void BriskoAdManager::GOnBannerAdLoadedEvent(Id adUnitId, Info) {
    if (adUnitId != Ids->Applovin_GamePlay_Banner_adUnitId) return;
    engine().log().info("I have a GameplayBanner Ad");
}

// ---------------------------------------------------------------- rewarded unit

void BriskoAdManager::OnRewardedAdLoadedEvent(Id adUnitId, Info) {
    // Without this test a load of the rewarded-interstitial unit would reset this unit's delay:
    // after five failures the next wait would be 2 seconds instead of 64.
    if (adUnitId != Ids->Applovin_Rewarded_adUnitId) return;
    Rewarded_retryAttempt = 0;
}

void BriskoAdManager::OnRewardedAdLoadFailedEvent(Id adUnitId, Error) {
    if (adUnitId != Ids->Applovin_Rewarded_adUnitId) return;
    // The name and the method pointer must stand for the same load, and the counter must be the
    // one that this unit's loaded event resets.
    ScheduleRetry(Rewarded_retryAttempt, "LoadRewardedAd", &BriskoAdManager::LoadRewardedAd);
}

void BriskoAdManager::OnRewardedAdReceivedRewardEvent(Id adUnitId, const sdk::AdReward&, Info) {
    if (adUnitId != Ids->Applovin_Rewarded_adUnitId) return;
    engine().log().info("Used Gets a Reward");
    // Only records that the reward was earned; nothing is granted until the ad closes. The close
    // handler reads the flag, so this event has to come first.
    Skip = false;
}

// The reward decision. The flag goes back to true before the facade is told,
// so a failing callback cannot leave a reward standing for the next close.
void BriskoAdManager::OnRewardedAdHiddenEvent(Id adUnitId, Info) {
    if (adUnitId != Ids->Applovin_Rewarded_adUnitId) return;
    // Copied out because the flag is reset before the result is used.
    const bool earned = !Skip;
    Skip = true;
    if (!earned) {
        AdManager->Reward_For_Applovin_Rewarded_AD_Skipped();
        engine().log().info("Ad has been Skipped");
    } else {
        AdManager->Reward_For_Applovin_Rewarded_AD(Actionreward);
        engine().log().info("Ad has been Closed");
    }
    // Both outcomes end with a reload. The facade guards the reward action, so an action that
    // throws does not keep the next ad from being requested.
    LoadRewardedAd();
}

void BriskoAdManager::OnRewardedAdFailedToDisplayEvent(Id adUnitId, Error, Info) {
    if (adUnitId != Ids->Applovin_Rewarded_adUnitId) return;
    // The replacement is requested before the facade is told, so it does not depend on the popup.
    // The stored action is not run on this path.
    LoadRewardedAd();
    AdManager->Reward_For_Applovin_Rewarded_AD_Failed();
}

// ---------------------------------------------------------------- app-open unit

void BriskoAdManager::OnAppOpenDismissedEvent(Id, Info) {
    // The ad just closed is used up; loading now gives the next ShowAppOpenAd something to show.
    Sdk->mediation.load_app_open(Ids->AppOpen_adUnitId);
    // This also hides the gameplay banner, so the main-menu banner is the one requested after any
    // app-open ad closes.
    Show_MainMenu_BannerAd();
}

// ---------------------------------------------------------------- rewarded-interstitial unit

void BriskoAdManager::OnRewardedInterstitialAdLoadedEvent(Id adUnitId, Info) {
    if (adUnitId != Ids->Applovin_Rewarded_Intertial_adUnitId) return;
    Rewarded_Interstitial_retryAttempt = 0;
}

void BriskoAdManager::OnRewardedInterstitialAdLoadFailedEvent(Id adUnitId, Error) {
    if (adUnitId != Ids->Applovin_Rewarded_Intertial_adUnitId) return;
    // A separate counter lets the two rewarded units back off independently: one can be waiting 64
    // seconds while the other starts at 2.
    ScheduleRetry(Rewarded_Interstitial_retryAttempt, "LoadRewardedInterstitialAd",
                  &BriskoAdManager::LoadRewardedInterstitialAd);
}

void BriskoAdManager::OnRewardedInterstitialAdReceivedRewardEvent(Id adUnitId, const sdk::AdReward&, Info) {
    if (adUnitId != Ids->Applovin_Rewarded_Intertial_adUnitId) return;
    engine().log().info("Used Gets a Reward");
    // Kept apart from Skip, so a reward earned on one unit cannot count when an ad of the other
    // closes.
    Skip_Intertial = false;
}

// Decides as OnRewardedAdHiddenEvent does, with the flag reset before the facade is called, but
// has no stored action to pass on.
void BriskoAdManager::OnRewardedInterstitialAdHiddenEvent(Id adUnitId, Info) {
    if (adUnitId != Ids->Applovin_Rewarded_Intertial_adUnitId) return;
    const bool earned = !Skip_Intertial;
    Skip_Intertial = true;
    if (!earned) {
        AdManager->Reward_For_Applovin_Rewarded_Intertial_AD_Skipped();
        engine().log().info("Ad has been Skipped");
    } else {
        AdManager->Reward_For_Applovin_Rewarded_Intertial_AD();
        engine().log().info("Ad has been Closed");
    }
    LoadRewardedInterstitialAd();
}

void BriskoAdManager::OnRewardedInterstitialAdFailedToDisplayEvent(Id adUnitId, Error, Info) {
    if (adUnitId != Ids->Applovin_Rewarded_Intertial_adUnitId) return;
    // Reloads before reporting the failure, in the same order as the ordinary rewarded unit.
    LoadRewardedInterstitialAd();
    AdManager->Reward_For_Applovin_Rewarded_Intertial_AD_Failed();
}

// ---------------------------------------------------------------- revenue

void BriskoAdManager::OnAdRevenuePaidEvent(Id, Info impressionData) {
    // A banner pays every refresh for as long as the game runs: the six
    // parameters are kept from one report to the next and assigned in
    // place, so a report builds no strings once the first one is made.
    if (impression_.empty())
        impression_ = {{"ad_platform", std::string("Brisko mediation")},
                       {"ad_source", std::string()},
                       {"ad_unit_name", std::string()},
                       {"ad_format", std::string()},
                       {"value", 0.0},
                       {"currency", std::string("USD")}};
    // The indexes follow the list above: 1 is the source, 2 the unit, 3 the format and 4 the
    // revenue, while 0 and 5 keep their first values. Reordering the list means changing them
    // here, and std::get throws std::bad_variant_access if an entry does not hold a string.
    std::get<std::string>(impression_[1].value) = impressionData.network_name;
    std::get<std::string>(impression_[2].value) = impressionData.unit_id;
    std::get<std::string>(impression_[3].value) = impressionData.format;
    impression_[4].value = impressionData.revenue;
    Sdk->analytics.log_event("ad_impression", impression_);
    engine().log().info("Analytics event ad_impression sent.");
}

// ---------------------------------------------------------------- consent drop-downs

// A run started outside the boot scene has no consent form: nothing to share then.
void BriskoAdManager::CopyConsentDropdowns() {
    ToolKit_Consent_Form* form = consentForm.try_get();
    if (!form) return;
    SelectChildUser = form->SelectChildUserDropdown;
    SelectDebugGeography = form->SelectDebugGeographyDropdown;
    // The references copied above name the form's own drop-downs, so these calls change what the
    // form itself holds. The copies must come first because the calls go through them.
    SelectChildUser->set_value(form->ageConsent);
    SelectDebugGeography->set_value(form->geographyConsent);
}

}  // namespace game
