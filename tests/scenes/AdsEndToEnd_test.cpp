/*
 * Plays the ads through whole scenes and checks what the player gets out of them. The gameplay
 * tests load one scene alone and build the ad objects by hand; the launch tests start from the
 * first scene of the build table and let the boot flow create them. Buttons are pressed and frames
 * stepped until an ad can be closed or skipped, and then the store, the log and the visible
 * objects are read. The launch tests reach the mediation through the ad manager's global instance,
 * so a scene must have created it first. Where a second launch matters, the first World ends
 * before another opens the same store file.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/BriskoAdManager.hpp"
#include "game/ads/Ids.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "scenes/boot/AdObjects.hpp"
#include "sdk/Services.hpp"
#include "PlayerInputs.hpp"
#include "support/Screen.hpp"
#include "support/World.hpp"
#include "game/ads/AdStack.hpp"

namespace {

using testing_support::World;

// The gameplay scene started on its own, after the tutorial, with the ad
// stack it makes for such a run, once every ad has loaded and the scene's
// own opening interstitial is out of the way.
struct Gameplay {
    // Declared before ads, which is built from this World's engine, so the World is constructed
    // first and destroyed last.
    World w;
    scenes::AdObjects ads;
    Gameplay() {
        // The flags go into the store before the load, so the scene finds the tutorial already
        // done when it starts.
        w.store().set_int(game::Keys::Tatorial, 1);
        w.store().set_int(game::Keys::MainMenuTot, 1);
        w.load("Gameplay");
        ads = scenes::build_ad_objects(w.engine());
        w.run_for(2.0);
        close_whatever_is_on_screen();
        w.run_for(1.5);
    }
    sdk::AdMediation& mediation() { return ads.sdk->mediation; }
    // Presses close once per frame until no ad is on screen, since a press made before the ad can
    // be closed does not close it. The loop gives up after 1200 steps, 20 s at 60 steps a second,
    // so an ad that never closes cannot hang the test.
    void close_whatever_is_on_screen() {
        for (int i = 0; i < 60 * 20 && mediation().ad_on_screen(); ++i) {
            mediation().press_close();
            w.step();
        }
    }
    // Looks through the scene's objects whether they are switched on or not. An object that has
    // the name but no Button is passed over, and if none fits the search throws, so a caller
    // always gets a real button.
    engine::Button& button(const char* name) {
        for (const auto& o : w->objects())
            if (o->name() == name)
                if (auto* b = o->get_component<engine::Button>()) return *b;
        throw std::runtime_error(std::string("no button ") + name);
    }
};

TEST(AdsInGameplay, ARunStartedInTheSceneGetsTheWholeAdStack) {
    Gameplay g;
    EXPECT_NE(g.ads.manager, nullptr);
    EXPECT_TRUE(g.ads.facade->isConfigured);
    EXPECT_FALSE(g.w.logged("missing scene reference 'BriskoAdManager'"));
    EXPECT_TRUE(g.mediation().panel_visible(g.ads.ids->Applovin_GamePlay_Banner_adUnitId))
        << "the scene's first frame asked for its banner";
    // Checked as well, so that a banner opened under the menu's id would be noticed.
    EXPECT_FALSE(g.mediation().panel_visible(g.ads.ids->Applovin_MainMenu_Banner_adUnitId));
}

TEST(AdsInGameplay, AGunUnlockPaysOutOnlyWhenTheAdIsWatchedAndClosed) {
    // A fresh Gameplay is built for each outcome, so the gun unlocked in the watched pass is
    // locked again when the skipped pass begins.
    for (const bool watched : {true, false}) {
        Gameplay g;
        auto* handler = game::WeaponHandler::instance;
        ASSERT_NE(handler, nullptr);
        // Set by hand in place of walking up to a pickup. The reward reads it to know which gun to
        // unlock, and the same index 2 is used for the lock and the store key below.
        game::GameManager::Instance->reqGun = 2;
        ASSERT_TRUE(handler->IsLocked[2]);

        // The gun pickup's prompt, with its button to watch an ad.
        engine::Button& watch = g.button("WatchAdForGun");
        // No pickup has opened the prompt here, so the button's ancestors are switched on from its
        // parent up to the root. The button's own switch is left as it is.
        for (auto* o = watch.game_object().parent(); o; o = o->parent()) o->set_active(true);
        watch.click();
        g.w.step();
        ASSERT_TRUE(g.mediation().ad_on_screen());
        if (watched) {
            // The press sits in the loop condition: it is tried again after each frame until it
            // reports success, and the loop then ends without another step.
            for (int i = 0; i < 60 * 20 && !g.mediation().press_close(); ++i) g.w.step();
        } else {
            // Three seconds into the ad a skip is accepted, which is the way out that earns
            // nothing.
            g.w.run_for(3.0);
            ASSERT_TRUE(g.mediation().press_skip());
        }
        // Two frames let the end of the ad reach the weapon handler before the result is read.
        g.w.step(2);
        // Watched gives an unlocked gun and a stored 1; skipped leaves the gun locked and the key
        // at 0.
        EXPECT_EQ(handler->IsLocked[2], !watched) << watched;
        EXPECT_EQ(g.w.store().get_int(game::WeaponHandler::WeaponKey(2)), watched ? 1 : 0) << watched;
        EXPECT_FALSE(g.mediation().ad_on_screen());
    }
}

// ---------------------------------------------------------------- the real launch

sdk::Services& services() { return *game::AdManager::Instance->game_object().get_component<sdk::Services>(); }

// Presses whatever full-screen ad is up (the menu's app-open ad on arrival) once its close button shows.
void close_ads(World& w) {
    // Tests for an ad before pressing, so a call with nothing on screen returns at once without
    // running a frame. Otherwise it tries for at most 1200 steps.
    for (int i = 0; i < 60 * 20; ++i) {
        if (!services().mediation.ad_on_screen()) return;
        services().mediation.press_close();
        w.step();
    }
}

TEST(AdsAtLaunch, AFirstLaunchGoesThroughTheConsentFormAndTheNextOneSkipsIt) {
    testing_support::TempDir dir("brisko-launch");
    {
        // The World lives only in this block. It is gone, along with its engine and store, before
        // the next launch opens the same file.
        World w;
        // The file-backed store has to be in place before the first scene loads, because the boot
        // scene chooses its panels from the flags in it.
        w->set_store(std::make_unique<engine::Store>(w.log(), dir.store_file()));
        w->load_scene_now(w->scene_table().front().index);
        w.step();
        ASSERT_TRUE(testing_support::press_button(w.engine(), "Canvas/PrivacyPolicy/Accept"));
        w.step();
        ASSERT_TRUE(testing_support::shows(w.engine(), "Canvas/ConsentScreens/ConsentForm"));
        ASSERT_TRUE(testing_support::press_button(w.engine(), "Canvas/ConsentScreens/ConsentForm/AgePanel/Option0"));
        w.run_for(6.5);  // the bar fills, the ad stack is configured, the consent service's form opens
        ASSERT_TRUE(testing_support::press_button(w.engine(), "ConsentDialog/Consent"));
        w.step(3);
        EXPECT_EQ(w->active_scene_name(), "Gameplay") << "first launch: the tutorial";
        EXPECT_EQ(w.store().get_int(game::Keys::concent), 1);
        EXPECT_EQ(w.store().get_int(game::Keys::MobileControls), 1);
        // Comes from the Option0 answer on the age panel. The missing space is part of the logged
        // text, so the match needs it too.
        EXPECT_TRUE(w.logged("Age is set toFalse"));
    }
    World next;
    next->set_store(std::make_unique<engine::Store>(next.log(), dir.store_file()));
    next->load_scene_now(next->scene_table().front().index);
    next.step();
    EXPECT_FALSE(testing_support::shows(next.engine(), "Canvas/ConsentScreens"));
    EXPECT_TRUE(testing_support::shows(next.engine(), "Canvas/SplashScreen"));
    next.run_for(4.0);
    // The first launch stored consent but did not finish the tutorial, so this launch also leads
    // to Gameplay and not to the menu.
    EXPECT_EQ(next->active_scene_name(), "Gameplay");
    // Zero calls show that the stored consent alone let this launch through, without turning to
    // the consent service.
    EXPECT_EQ(services().consent.update_calls(), 0);
}

// The consent dialog says the choice can be changed in the settings: the
// Privacy control there forgets it, and the next launch asks again.
TEST(AdsAtLaunch, SettingsPrivacyAsksForConsentAgainOnTheNextLaunch) {
    testing_support::TempDir dir("brisko-privacy");
    {
        World w;
        w->set_store(std::make_unique<engine::Store>(w.log(), dir.store_file()));
        // The store of a returning player: with consent given and the tutorial done, the launch
        // goes past the forms and on to the menu.
        for (auto key : {game::Keys::concent, game::Keys::MainMenuTot, game::Keys::Tatorial,
                         game::Keys::PrivacyPolicyAccepted, game::Keys::GameFirstPlay})
            w.store().set_int(key, 1);
        w->load_scene_now(w->scene_table().front().index);
        w.run_for(4.0);
        ASSERT_EQ(w->active_scene_name(), "Menu");
        w.run_for(2.0);
        close_ads(w);
        ASSERT_TRUE(testing_support::press_button(w.engine(), "Canvas/MainMenu/Settings"));
        ASSERT_TRUE(testing_support::press_button(w.engine(), "Canvas/Settings/Privacy"));
        EXPECT_TRUE(w.logged("Consent information has been reset."));
        // The key is back at 0 in the store file, and that is what the second launch below goes
        // by.
        EXPECT_EQ(w.store().get_int(game::Keys::concent), 0);
        EXPECT_TRUE(testing_support::shows(w.engine(), "Canvas/Settings/PrivacyNote"));
    }
    World next;
    next->set_store(std::make_unique<engine::Store>(next.log(), dir.store_file()));
    next->load_scene_now(next->scene_table().front().index);
    next.step(2);
    EXPECT_TRUE(testing_support::shows(next.engine(), "Canvas/ConsentScreens/ConsentForm"));
    EXPECT_FALSE(testing_support::shows(next.engine(), "Canvas/SplashScreen"));
}

// A first visit to the menu, online: the intro waits for the arrival's
// app-open ad to close, and the menu's medium rectangle shows with the main
// panel and goes with it.
TEST(AdsAtLaunch, TheMenuIntroWaitsForTheAppOpenAdAndTheMediumRectangleFollowsTheMainPanel) {
    World w;
    // GameFirstPlay is left out here, unlike in the other menu tests, which makes this the first
    // visit, the one that plays the intro.
    for (auto key :
         {game::Keys::concent, game::Keys::MainMenuTot, game::Keys::Tatorial, game::Keys::PrivacyPolicyAccepted})
        w.store().set_int(key, 1);
    w->load_scene_now(w->scene_table().front().index);
    // Stops as soon as the menu is active instead of running a fixed time, so the app-open ad is
    // caught while it is still up.
    ASSERT_TRUE(testing_support::run_until(
        w, [&] { return w->active_scene_name() == "Menu"; }, 6.0));
    w.step(2);
    sdk::AdMediation& m = services().mediation;
    ASSERT_TRUE(m.ad_on_screen()) << "the arrival's app-open ad";
    w.run_for(3.0);
    EXPECT_EQ(testing_support::text_at(w.engine(), "Canvas/Intro/Subtitle"), "") << "not behind the ad";
    close_ads(w);
    w.run_for(1.0);
    EXPECT_EQ(testing_support::text_at(w.engine(), "Canvas/Intro/Subtitle"), "Welcome to Brisko City.");

    // The rectangle is followed through three states: shown with the main panel, hidden once Play
    // has opened the character selection, and shown again after Back.
    const std::string mrec = "brisko-mrec";
    EXPECT_TRUE(m.panel_visible(mrec)) << "with the main panel";
    ASSERT_TRUE(testing_support::press_button(w.engine(), "Canvas/Intro/Skip"));
    ASSERT_TRUE(testing_support::press_button(w.engine(), "Canvas/MainMenu/Play"));
    EXPECT_FALSE(m.panel_visible(mrec)) << "not over the shop";
    ASSERT_TRUE(testing_support::press_button(w.engine(), "Canvas/CharacterSelection/Back"));
    EXPECT_TRUE(m.panel_visible(mrec)) << "back with the main panel";
}

TEST(AdsAtLaunch, TheShopsCoinsAdPaysOutOnlyAfterItIsWatchedAndClosed) {
    for (const bool watched : {true, false}) {
        World w;
        for (auto key : {game::Keys::concent, game::Keys::MainMenuTot, game::Keys::Tatorial,
                         game::Keys::PrivacyPolicyAccepted, game::Keys::GameFirstPlay})
            w.store().set_int(key, 1);
        w.store().set_int(game::Keys::TotalMoney, 300);
        w->load_scene_now(w->scene_table().front().index);
        w.run_for(4.0);
        ASSERT_EQ(w->active_scene_name(), "Menu");
        w.run_for(2.0);
        close_ads(w);  // the app-open ad of the arrival
        w.run_for(1.5);

        ASSERT_TRUE(testing_support::press_button(w.engine(), "Canvas/TopBar/GetCoins"));
        w.step();
        sdk::AdMediation& m = services().mediation;
        ASSERT_TRUE(m.ad_on_screen());
        if (watched) {
            // Nine seconds pass without a press on close, to show that waiting the ad out does not
            // pay by itself. The balance may change only after close_ads.
            w.run_for(9.0);
            EXPECT_EQ(w.store().get_int(game::Keys::TotalMoney), 300) << "not before the close";
            close_ads(w);
        } else {
            w.run_for(3.0);
            // Goes through the ad's own on-screen button, where the gun test calls the mediation
            // directly.
            ASSERT_TRUE(testing_support::press_button(w.engine(), "FullScreenAd/Skip"));
        }
        w.step(2);
        // The ad is worth 1000 coins: 300 becomes 1300 when it is watched and closed, and stays
        // 300 when it is skipped.
        EXPECT_EQ(w.store().get_int(game::Keys::TotalMoney), watched ? 1300 : 300) << watched;
    }
}

}  // namespace
