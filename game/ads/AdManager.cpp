/*
 * Passes ad requests through Guard to the mediation manager and takes the manager's rewarded
 * callbacks back through Guard as well, so an error on either path ends as a log line. awake
 * publishes the object as Instance and keeps it across scene loads. update watches three load
 * flags that are set from outside this code until the set-up counts as configured. Require does
 * its check outside Guard, so a caller without a facade gets the exception.
 */
#include "game/ads/AdManager.hpp"

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/EngineServices.hpp"

namespace game {

AdManager* AdManager::Instance = nullptr;

AdManager::~AdManager() {
    // A later facade may have taken over Instance already; clearing it without this test would cut
    // off the live one.
    if (Instance == this) Instance = nullptr;
}

AdManager& AdManager::Require() {
    if (!Instance) throw engine::MissingReference("no ad facade: AdManager.Instance is not set");
    return *Instance;
}

void AdManager::awake() {
    // A later facade simply takes over the reference.
    Instance = this;
    engine().dont_destroy_on_load(game_object());
}

void AdManager::on_destroy() {
    // Same test as in the destructor: whichever runs first clears the pointer, and the other then
    // leaves it alone.
    if (Instance == this) Instance = nullptr;
}

void AdManager::update() {
    // Once set, the flag stays set: losing the connection later does not undo it.
    if (isConfigured) return;
    const bool online = engine().device().reachability != engine::Reachability::NotReachable;
    if (online && firebaseLoaded && admobLoaded && applovinLoaded) isConfigured = true;
}

// An ad request must never interrupt the game code that made it: whatever
// goes wrong is written to the log and the call simply returns.
template <class F>
void AdManager::Guard(const char* what, F&& body) {
    // The second handler takes thrown objects that do not derive from std::exception. Both prefix
    // the log line with the name of the request, so it shows which call failed.
    try {
        body();
    } catch (const std::exception& e) {
        engine().log().info(std::string(what) + ": " + e.what());
    } catch (...) {
        engine().log().info(std::string(what) + ": unknown error");
    }
}

void AdManager::Applovin_Show_MainMenu_Banner_Ad() {
    // The manager reference is followed inside the lambda, so an error raised by a missing manager
    // is caught by Guard too. The other forwarded requests rely on the same form.
    Guard("Applovin_Show_MainMenu_Banner_Ad", [&] { BriskoAdManager->Show_MainMenu_BannerAd(); });
}

void AdManager::Applovin_Hide_MainMenu_Banner_Ad() {
    Guard("Applovin_Hide_MainMenu_Banner_Ad", [&] { BriskoAdManager->Hide_MainMenu_BannerAd(); });
}

void AdManager::Applovin_Show_GamePlay_Banner_Ad() {
    Guard("Applovin_Show_GamePlay_Banner_Ad", [&] { BriskoAdManager->Show_GamePlay_BannerAd(); });
}

void AdManager::Applovin_Hide_GamePlay_Banner_Ad() {
    Guard("Applovin_Hide_GamePlay_Banner_Ad", [&] { BriskoAdManager->Hide_GamePlay_BannerAd(); });
}

void AdManager::Applovin_Show_Intertial_Ad() {
    Guard("Applovin_Show_Intertial_Ad", [&] { BriskoAdManager->ShowIntertitialAd(); });
}

void AdManager::Applovin_Show_Rewarded_Ad(std::function<void()> action) {
    // Capturing the parameter by reference works because Guard runs the body before it returns.
    Guard("Applovin_Show_Rewarded_Ad", [&] { BriskoAdManager->ShowRewardedAd(std::move(action)); });
}

void AdManager::Applovin_Show_MREC_Ad() {
    Guard("Applovin_Show_MREC_Ad", [&] { BriskoAdManager->ShowMRECAd(); });
}

void AdManager::Applovin_Hide_MREC_Ad() {
    Guard("Applovin_Hide_MREC_Ad", [&] { BriskoAdManager->HideMRECAd(); });
}

void AdManager::Applovin_Show_AppOpen_Ad() {
    Guard("Applovin_Show_AppOpen_Ad", [&] { BriskoAdManager->ShowAppOpenAd(); });
}

bool AdManager::Full_Screen_Ad_Showing() {
    // Keeps this value when the body throws before the assignment, so a failed question reads as
    // no ad showing.
    bool showing = false;
    Guard("Full_Screen_Ad_Showing", [&] { showing = BriskoAdManager->FullScreenAdShowing(); });
    return showing;
}

// The reward itself runs here, after the ad has closed with the reward
// earned; a failing reward action is logged like any other ad error.
void AdManager::Reward_For_Applovin_Rewarded_AD(const std::function<void()>& action) {
    Guard("Reward_For_Applovin_Rewarded_AD", [&] {
        engine().log().info("I have Some Reward Due to a Rewarded AD");
        // Calling an empty std::function would throw std::bad_function_call; this test puts a
        // clearer message in the log.
        if (!action) throw std::invalid_argument("the rewarded ad came back without a reward action");
        action();
    });
}

void AdManager::Reward_For_Applovin_Rewarded_AD_Skipped() {
    Guard("Reward_For_Applovin_Rewarded_AD_Skipped", [&] { engine().log().info("Skipped a Rewarded AD"); });
}

void AdManager::Reward_For_Applovin_Rewarded_AD_Failed() {
    Guard("Reward_For_Applovin_Rewarded_AD_Failed", [&] { No_Video_Ad_Popup(); });
}

void AdManager::Reward_For_Applovin_Rewarded_Intertial_AD() {
    // No reward action comes with this callback, so an earned reward leaves only the log line.
    Guard("Reward_For_Applovin_Rewarded_Intertial_AD",
          [&] { engine().log().info("I have Some Reward Due to a Rewarded AD"); });
}

void AdManager::Reward_For_Applovin_Rewarded_Intertial_AD_Skipped() {
    Guard("Reward_For_Applovin_Rewarded_Intertial_AD_Skipped", [&] { engine().log().info("Skipped a Rewarded AD"); });
}

void AdManager::Reward_For_Applovin_Rewarded_Intertial_AD_Failed() {
    Guard("Reward_For_Applovin_Rewarded_Intertial_AD_Failed", [&] { No_Video_Ad_Popup(); });
}

void AdManager::No_Video_Ad_Popup() {
    engine::GameObject* popup = engine().load_resource("NoVideo");
    // The failure callbacks call this inside Guard, which logs the error. A direct call to this
    // public method lets the exception reach its caller.
    if (!popup) throw std::runtime_error("the \"NoVideo\" popup is not among the built-in resources");
    engine().instantiate(*popup);
}

}  // namespace game
