/*
 * Checks the menu's ad controller against the ad stack: what it does on arrival, how it answers
 * the privacy prompt, and how it times and pays out requested ads. Most tests bring the stack up
 * with ready(), then build a MenuVisit, whose first frame makes the controller show the panel and
 * ask for an app-open ad. Tests that need a free screen make the first app-open load fail
 * beforehand, as otherwise that ad would already be showing.
 */
#include <gtest/gtest.h>

#include "engine/Ui.hpp"
#include "game/ads/AdStack.hpp"
#include "game/ads/MainMenu_Ads.hpp"
#include "game/core/Keys.hpp"

namespace {

using testing_support::AdStack;

// A menu-like scene reached after boot: the menu panel, the privacy prompt,
// the wait panel and the menu's ad controller.
struct MenuVisit {
    game::MainMenu_Ads* ads = nullptr;
    engine::GameObject* privacy = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* wait = nullptr;

    // The panel starts hidden and the prompt visible, the reverse of what an arrival should leave,
    // so a test can tell that the controller changed them. The references are set inside the
    // builder, before the frame that starts the controller, because its start already uses them.
    explicit MenuVisit(AdStack& a) {
        a.w.build(
            [&](engine::EngineServices& e) {
                panel = &e.create("MainMenuPanal");
                panel->set_active(false);
                privacy = &e.create("PrivacyPrompt");
                wait = &e.create("AdWaitPanel");
                wait->set_active(false);
                ads = &e.create("MainMenuAds").add_component<game::MainMenu_Ads>();
                ads->privacyPolicy = privacy;
                ads->MainMenuPanal = panel;
                ads->AdWAitPanel = wait;
            },
            "MenuFixture");
        a.w.step();
    }
};

TEST(MainMenu_Ads, EveryArrivalShowsTheMenuAndAnAppOpenAdWhenOneIsLoaded) {
    AdStack a;
    a.ready();
    MenuVisit menu(a);
    EXPECT_TRUE(menu.panel->active_self());
    EXPECT_FALSE(menu.privacy->active_self());
    EXPECT_TRUE(a.mediation().ad_on_screen());
    // The close button follows the full watch, and two frames then let the close reach the facade
    // and bring up the banner.
    a.watch_to_the_end();
    a.mediation().press_close();
    a.w.step(2);
    EXPECT_TRUE(a.mediation().panel_visible(a.ids().Applovin_MainMenu_Banner_adUnitId))
        << "closing it shows the banner";
}

TEST(MainMenu_Ads, AnArrivalWithNoAppOpenAdStartsALoadForTheNextOne) {
    AdStack a;
    // Just the first load fails, so the first visit finds nothing to show. The load that visit
    // starts may succeed, and the 1.5 s below give it time to finish.
    a.mediation().fail_loads(a.ids().AppOpen_adUnitId, 1);
    a.ready();
    {
        MenuVisit menu(a);
        EXPECT_FALSE(a.mediation().ad_on_screen());
    }
    a.w.run_for(1.5);
    MenuVisit again(a);
    EXPECT_TRUE(a.mediation().ad_on_screen());
}

TEST(MainMenu_Ads, AcceptStoresTheAnswerAndRejectQuits) {
    AdStack a;
    a.ready();
    MenuVisit menu(a);
    // The arrival has hidden the prompt, so it is switched on again for Accept() to close.
    menu.privacy->set_active(true);
    menu.ads->Accept();
    EXPECT_EQ(a.w.store().get_int(game::Keys::Privacy), 1);
    EXPECT_FALSE(menu.privacy->active_self());
    EXPECT_TRUE(menu.panel->active_self());
    EXPECT_FALSE(a.w->device().quit_requested);
    menu.ads->Reject();
    EXPECT_TRUE(a.w->device().quit_requested);
}

TEST(MainMenu_Ads, TheWaitPanelShowsForOneSecondHalfASecondAfterTheRequest) {
    AdStack a;
    a.mediation().fail_loads(a.ids().AppOpen_adUnitId, 1);
    a.ready();
    MenuVisit menu(a);
    // Time counts from this request: the checks fall at 0.45, 0.55, 1.45 and 1.55 s, which pins
    // the panel to the span from 0.5 to 1.5 s.
    menu.ads->Applovin_Show_Intertial_Ad();
    a.w.run_for(0.45);
    EXPECT_FALSE(menu.wait->active_self());
    a.w.run_for(0.1);
    EXPECT_TRUE(menu.wait->active_self());
    a.w.run_for(0.9);
    EXPECT_TRUE(menu.wait->active_self());
    EXPECT_TRUE(a.mediation().ad_on_screen()) << "the interstitial is asked for while the panel shows";
    a.w.run_for(0.1);
    EXPECT_FALSE(menu.wait->active_self());
}

TEST(MainMenu_Ads, RequestsWithoutAFacadeAreLoggedAndTheMenuGoesOn) {
    // A bare world without the ad stack, so no facade exists. The start of the controller must log
    // that and carry on, and later requests must not throw.
    testing_support::World w;
    game::MainMenu_Ads* ads = nullptr;
    w.build([&](engine::EngineServices& e) {
        ads = &e.create("MainMenuAds").add_component<game::MainMenu_Ads>();
        ads->privacyPolicy = &e.create("Prompt");
        ads->MainMenuPanal = &e.create("Panel");
    });
    w.step();
    EXPECT_TRUE(w.logged("Applovin_Show_AppOpen_Ad: no ad facade"));
    EXPECT_NO_THROW(ads->Applovin_Show_Rewarded_Ad([] {}));
    EXPECT_NO_THROW(ads->Applovin_Show_MREC_Ad());
}

// The shop's coins button, as the menu binds it: 1000 coins once the ad was
// watched and closed with its close button, nothing when closed early.
TEST(MainMenu_Ads, TheCoinsAdPaysOutOnlyAfterItIsWatchedAndClosed) {
    for (const bool watched : {true, false}) {
        // A fresh stack for each pass, so neither the balance nor a pending reward carries over
        // from the watched case to the skipped one.
        AdStack a;
        a.mediation().fail_loads(a.ids().AppOpen_adUnitId, 1);
        a.ready();
        MenuVisit menu(a);
        a.w.store().set_int(game::Keys::TotalMoney, 250);
        // The callback holds the stack by reference, so it may only run while this pass of the
        // loop lasts.
        menu.ads->Applovin_Show_Rewarded_Ad([&a] {
            engine::Store& s = a.w.store();
            s.set_int(game::Keys::TotalMoney, s.get_int(game::Keys::TotalMoney) + 1000);
        });
        a.w.step();
        ASSERT_TRUE(a.mediation().ad_on_screen());
        if (watched) {
            a.watch_to_the_end();
            EXPECT_EQ(a.w.store().get_int(game::Keys::TotalMoney), 250) << "not before the close";
            ASSERT_TRUE(a.mediation().press_close());
        } else {
            // Four seconds in, the ad is left through the skip button and not the close button, so
            // the callback must not run and the balance stays at 250. The watched pass ends at 250
            // + 1000 = 1250.
            a.w.run_for(4.0);
            ASSERT_TRUE(a.mediation().press_skip());
        }
        a.w.step(2);
        EXPECT_EQ(a.w.store().get_int(game::Keys::TotalMoney), watched ? 1250 : 250) << watched;
    }
}

}  // namespace
