/*
 * Puts the menu's ad requests through one guard that looks up the ad facade at each call and turns
 * a std::exception into a log line. Both PrivacyCheck and Accept swap the prompt for the menu
 * panel before they ask for an app-open ad, so a failed request still leaves the menu showing. The
 * interstitial alone goes through a coroutine, which wraps the request in a timed wait panel.
 */
#include "game/ads/MainMenu_Ads.hpp"

#include <exception>
#include <string>

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/ads/AdManager.hpp"
#include "game/core/Keys.hpp"

namespace game {

namespace {

// The menu keeps running whatever an ad request does.
template <class F>
void guarded(engine::EngineServices& e, const char* what, F&& call) {
    try {
        // The lookup sits inside the try, so a missing facade is logged under `what` just like a
        // failed request.
        call(AdManager::Require());
    } catch (const std::exception& ex) {
        e.log().info(std::string(what) + ": " + ex.what());
    }
}

}  // namespace

void MainMenu_Ads::PrivacyCheck() {
    privacyPolicy->set_active(false);
    MainMenuPanal->set_active(true);
    Applovin_Show_AppOpen_Ad();
}

void MainMenu_Ads::Accept() {
    privacyPolicy->set_active(false);
    MainMenuPanal->set_active(true);
    engine().store().set_int(Keys::Privacy, 1);
    Applovin_Show_AppOpen_Ad();
}

void MainMenu_Ads::Reject() { engine().device().quit(); }

void MainMenu_Ads::Applovin_Show_AppOpen_Ad() {
    guarded(engine(), "Applovin_Show_AppOpen_Ad", [](AdManager& a) { a.Applovin_Show_AppOpen_Ad(); });
}

void MainMenu_Ads::Applovin_Show_MREC_Ad() {
    guarded(engine(), "Applovin_Show_MREC_Ad", [](AdManager& a) { a.Applovin_Show_MREC_Ad(); });
}

void MainMenu_Ads::Applovin_Hide_MREC_Ad() {
    guarded(engine(), "Applovin_Hide_MREC_Ad", [](AdManager& a) { a.Applovin_Hide_MREC_Ad(); });
}

void MainMenu_Ads::Applovin_Show_Rewarded_Ad(std::function<void()> action) {
    // `action` can be captured by reference since guarded runs the lambda before it returns.
    guarded(engine(), "Applovin_Show_Rewarded_Ad",
            [&](AdManager& a) { a.Applovin_Show_Rewarded_Ad(std::move(action)); });
}

void MainMenu_Ads::Applovin_Show_Intertial_Ad() { start_coroutine(Applovin_Show_Intertial_Wait()); }

// A control bound to these expects the menu's banner to follow it.
void MainMenu_Ads::Applovin_Show_Banner_Ad() {
    guarded(engine(), "Applovin_Show_Banner_Ad", [](AdManager& a) { a.Applovin_Show_MainMenu_Banner_Ad(); });
}

void MainMenu_Ads::Applovin_Hide_Banner_Ad() {
    guarded(engine(), "Applovin_Hide_Banner_Ad", [](AdManager& a) { a.Applovin_Hide_MainMenu_Banner_Ad(); });
}

// The panel says an ad is coming, so one is asked for while it shows, as in the gameplay scene.
engine::Routine MainMenu_Ads::Applovin_Show_Intertial_Wait() {
    co_await engine::wait_seconds(0.5);
    AdWAitPanel->set_active(true);
    co_await engine::wait_seconds(0.5);
    // An exception escaping here would end the routine with the panel still up; the guard lets it
    // go on to the hiding step.
    guarded(engine(), "Applovin_Show_Intertial_Ad", [](AdManager& a) { a.Applovin_Show_Intertial_Ad(); });
    co_await engine::wait_seconds(0.5);
    AdWAitPanel->set_active(false);
}

}  // namespace game
