/*
 * Checks how ad requests from game code pass through the `AdManager` facade to a scripted
 * mediation manager, and how the ad's outcome comes back. A test makes a request, plays the
 * outcome on the scripted manager, and reads coins, log lines and the "NoVideo" popup. Other tests
 * cover requests that fail or have no manager, the latch that marks the SDKs as configured, and
 * the scene behaviours that forward to the facade. The static `AdManager::Instance` is shared by
 * the whole process, so tests depend on each world clearing it when it ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Ui.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/Ads.hpp"
#include "game/ads/ToolKit_Ads_Calling.hpp"
#include "game/ads/ScriptedAdManager.hpp"
#include "support/World.hpp"

namespace {

using testing_support::ScriptedAdManager;
using testing_support::World;

// Compared with the log exactly as written, odd capitals included, so these must change together
// with the code that logs them.
const char* kRewardLine = "I have Some Reward Due to a Rewarded AD";
const char* kSkipLine = "Skipped a Rewarded AD";

// A world with the facade and the scripted manager in place and one frame already run. Both
// pointers are borrowed from `w` and end with it.
struct AdWorld {
    World w;
    ScriptedAdManager* ads = nullptr;
    game::AdManager* facade = nullptr;
    AdWorld() {
        w.build([&](engine::EngineServices& e) { ads = &testing_support::add_scripted_ads(e, &facade); });
        w.step();
    }
    // Looks the popup up by name, so the result is 0 or 1 even if several were open.
    int popups() { return static_cast<int>(w->find("NoVideo") != nullptr); }
};

// ---------------------------------------------------------------- reward dispatch

enum class Outcome { Earned, Skipped, FailedToDisplay, NotReady };

// One outcome and what it must leave behind. A null `line` means that no log line is expected to
// be counted.
struct RewardCase {
    const char* name;
    Outcome outcome;
    int coins_after;
    bool popup;
    const char* line;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class RewardDispatch : public testing::TestWithParam<RewardCase> {};

TEST_P(RewardDispatch, ActionRunsOnlyAfterTheAdClosesWithTheRewardEarned) {
    const RewardCase& c = GetParam();
    AdWorld a;
    // Has to be set before the request, because readiness decides whether the ad opens at all.
    a.ads->rewarded_ready = c.outcome != Outcome::NotReady;
    int coins = 0;

    a.facade->Applovin_Show_Rewarded_Ad([&] { coins += 1000; });
    // Thirty frames pass with no outcome played, so a reward granted at request time or after a
    // short delay would show up here.
    a.w.step(30);
    EXPECT_EQ(coins, 0) << "nothing is granted while the ad is on screen";

    switch (c.outcome) {
        case Outcome::Earned: a.ads->close_with_reward(); break;
        case Outcome::Skipped: a.ads->skip(); break;
        case Outcome::FailedToDisplay: a.ads->fail_display(); break;
        case Outcome::NotReady: break;
    }
    a.w.step();

    EXPECT_EQ(coins, c.coins_after);
    EXPECT_EQ(a.popups() == 1, c.popup);
    if (c.line) {
        // Counted rather than merely found, so an outcome reported twice fails the test.
        EXPECT_EQ(a.w.count_logged(c.line), 1u);
    }
    // This case has a null `line`, so the absence of both messages needs its own check.
    if (c.outcome == Outcome::NotReady) {
        EXPECT_FALSE(a.w.logged(kRewardLine));
        EXPECT_FALSE(a.w.logged(kSkipLine));
    }
    EXPECT_FALSE(a.w.logged_error("")) << "no outcome is an error";
}

// Only a failed display opens the popup; an ad that was not ready leaves no popup and no line. The
// last argument builds test names from `name`, which must stay unique and free of spaces for
// gtest.
INSTANTIATE_TEST_SUITE_P(Outcomes, RewardDispatch,
                         testing::Values(RewardCase{"Earned", Outcome::Earned, 1000, false, kRewardLine},
                                         RewardCase{"Skipped", Outcome::Skipped, 0, false, kSkipLine},
                                         RewardCase{"FailedToDisplay", Outcome::FailedToDisplay, 0, true, nullptr},
                                         RewardCase{"NotReady", Outcome::NotReady, 0, false, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RewardDispatch, RewardedInterstitialCallbacksOnlyLogOrShowThePopup) {
    AdWorld a;
    a.facade->Reward_For_Applovin_Rewarded_Intertial_AD();
    a.facade->Reward_For_Applovin_Rewarded_Intertial_AD_Skipped();
    EXPECT_EQ(a.w.count_logged(kRewardLine), 1u);
    EXPECT_EQ(a.w.count_logged(kSkipLine), 1u);
    // No frame is stepped before the popup is looked for, so it must exist by the time the call
    // returns.
    a.facade->Reward_For_Applovin_Rewarded_Intertial_AD_Failed();
    EXPECT_EQ(a.popups(), 1);
}

TEST(RewardDispatch, FailingOrMissingRewardActionIsLoggedAndTheCallbackEnds) {
    AdWorld a;
    bool after = false;
    a.facade->Reward_For_Applovin_Rewarded_AD([] { throw std::runtime_error("unlock exploded"); });
    // Reached only if the facade swallowed the exception; one that escaped would leave the test
    // body at the call above.
    after = true;
    EXPECT_TRUE(after);
    EXPECT_TRUE(a.w.logged("unlock exploded"));

    // An empty action must be noticed before it is called, since calling an empty `std::function`
    // throws.
    a.facade->Reward_For_Applovin_Rewarded_AD(nullptr);
    EXPECT_TRUE(a.w.logged("without a reward action"));
    EXPECT_FALSE(a.w.logged_error("")) << "the guard writes info lines";
}

// ---------------------------------------------------------------- guard

// Every request, by name, so a table can call each in turn.
const std::pair<const char*, std::function<void(game::AdManager&)>> kRequests[] = {
    {"Applovin_Show_MainMenu_Banner_Ad", [](game::AdManager& a) { a.Applovin_Show_MainMenu_Banner_Ad(); }},
    {"Applovin_Hide_MainMenu_Banner_Ad", [](game::AdManager& a) { a.Applovin_Hide_MainMenu_Banner_Ad(); }},
    {"Applovin_Show_GamePlay_Banner_Ad", [](game::AdManager& a) { a.Applovin_Show_GamePlay_Banner_Ad(); }},
    {"Applovin_Hide_GamePlay_Banner_Ad", [](game::AdManager& a) { a.Applovin_Hide_GamePlay_Banner_Ad(); }},
    {"Applovin_Show_Intertial_Ad", [](game::AdManager& a) { a.Applovin_Show_Intertial_Ad(); }},
    {"Applovin_Show_Rewarded_Ad", [](game::AdManager& a) { a.Applovin_Show_Rewarded_Ad([] {}); }},
    {"Applovin_Show_MREC_Ad", [](game::AdManager& a) { a.Applovin_Show_MREC_Ad(); }},
    {"Applovin_Hide_MREC_Ad", [](game::AdManager& a) { a.Applovin_Hide_MREC_Ad(); }},
    {"Applovin_Show_AppOpen_Ad", [](game::AdManager& a) { a.Applovin_Show_AppOpen_Ad(); }},
};

TEST(AdGuard, EveryRequestWithoutAMediationManagerIsLoggedAndReturns) {
    World w;
    game::AdManager* facade = nullptr;
    // The facade is created alone and `BriskoAdManager` is left unset, which is the state each
    // request has to report.
    w.build([&](engine::EngineServices& e) { facade = &e.create("Ads").add_component<game::AdManager>(); });
    for (const auto& [name, request] : kRequests) {
        // Cleared for each request so that a line left by an earlier one cannot satisfy the check.
        w.log().clear();
        EXPECT_NO_THROW(request(*facade)) << name;
        // The table's name doubles as the expected log prefix, so renaming a request means
        // changing its entry too.
        EXPECT_TRUE(w.logged(std::string(name) + ": missing scene reference 'BriskoAdManager'")) << name;
        EXPECT_FALSE(w.logged_error("")) << name;
    }
}

TEST(AdGuard, AFailingRequestIsLoggedAndTheCallerGoesOn) {
    AdWorld a;
    // The scripted manager supplies this text and the facade puts the request's name in front,
    // giving for example "Applovin_Show_MREC_Ad: mediation offline".
    a.ads->fail_with = "mediation offline";
    for (const auto& [name, request] : kRequests) {
        a.w.log().clear();
        EXPECT_NO_THROW(request(*a.facade)) << name;
        EXPECT_TRUE(a.w.logged(std::string(name) + ": mediation offline")) << name;
    }
}

TEST(AdGuard, ADestroyedMediationManagerReadsAsMissing) {
    World w;
    ScriptedAdManager* ads = nullptr;
    game::AdManager* facade = nullptr;
    w.build([&](engine::EngineServices& e) {
        facade = &e.create("Facade").add_component<game::AdManager>();
        ads = &e.create("Mediation").add_component<ScriptedAdManager>();
        facade->BriskoAdManager = ads;
    });
    w->destroy(ads->game_object());
    // Lets the destroy complete. From here `ads` dangles, and the facade's own reference must read
    // as missing instead of following it.
    w.step();
    facade->Applovin_Show_Intertial_Ad();
    EXPECT_TRUE(w.logged("Applovin_Show_Intertial_Ad: missing scene reference 'BriskoAdManager'"));
}

// ---------------------------------------------------------------- configuration latch

struct ConfigCase {
    // The first four are the conditions and the last is the expected latch. The middle three feed
    // `firebaseLoaded`, `admobLoaded` and `applovinLoaded` in that order.
    bool online, analytics, network, mediation, configured;
};

TEST(AdConfiguration, LatchesOnceOnlineWithAllThreeSdksReady) {
    // The first four rows each withhold one condition, the fifth has only the connection, and the
    // last has everything.
    const ConfigCase cases[] = {
        {false, true, true, true, false}, {true, false, true, true, false},   {true, true, false, true, false},
        {true, true, true, false, false}, {true, false, false, false, false}, {true, true, true, true, true},
    };
    for (const auto& c : cases) {
        // A fresh world for each row, because a latch set by one row would stay set for the next.
        AdWorld a;
        a.w->device().reachability =
            c.online ? engine::Reachability::ViaCarrierDataNetwork : engine::Reachability::NotReachable;
        a.facade->firebaseLoaded = c.analytics;
        a.facade->admobLoaded = c.network;
        a.facade->applovinLoaded = c.mediation;
        a.w.step(3);
        // The flags print as digits, so a failure marked 1101 is the row where only `admobLoaded`
        // was false.
        EXPECT_EQ(a.facade->isConfigured, c.configured) << c.online << c.analytics << c.network << c.mediation;
    }
}

TEST(AdConfiguration, StaysConfiguredAfterTheConnectionIsLost) {
    AdWorld a;
    a.facade->firebaseLoaded = a.facade->admobLoaded = a.facade->applovinLoaded = true;
    a.w.step();
    // Stops the test here if the latch never closed, since the check after the connection is lost
    // would then prove nothing. The world's initial reachability has to count as online for this
    // to pass.
    ASSERT_TRUE(a.facade->isConfigured);
    a.w->device().reachability = engine::Reachability::NotReachable;
    a.w.step(5);
    EXPECT_TRUE(a.facade->isConfigured);
}

// ---------------------------------------------------------------- life of the facade

TEST(AdFacade, SurvivesSceneLoadsAndClearsItsInstanceWhenDestroyed) {
    World w;
    game::AdManager* facade = nullptr;
    w.build([&](engine::EngineServices& e) { facade = &e.create("Ads").add_component<game::AdManager>(); });
    // No frame has run yet, so `Instance` must already be set when the build returns.
    EXPECT_EQ(game::AdManager::Instance, facade);

    // Loads a second scene over the first. The facade has to outlive it, which also keeps the
    // `facade` pointer good for the next checks.
    w.build([](engine::EngineServices& e) { e.create("Other scene"); }, "Other");
    w.step();
    EXPECT_EQ(game::AdManager::Instance, facade);
    EXPECT_NE(w->find("Ads"), nullptr);

    // A later facade takes over the reference.
    game::AdManager* second = nullptr;
    w.build([&](engine::EngineServices& e) { second = &e.create("Ads 2").add_component<game::AdManager>(); }, "Third");
    EXPECT_EQ(game::AdManager::Instance, second);

    w->destroy(second->game_object());
    w.step();
    // Destroying the current holder leaves null; the reference does not fall back to the first
    // facade.
    EXPECT_EQ(game::AdManager::Instance, nullptr);
}

TEST(AdFacade, InstanceIsClearedWithTheWorld) {
    {
        // The inner scope ends the world before the check, so clearing has to happen during its
        // destruction, with no destroy call and no further frame.
        AdWorld a;
        ASSERT_NE(game::AdManager::Instance, nullptr);
    }
    EXPECT_EQ(game::AdManager::Instance, nullptr);
}

TEST(AdFacade, MissingNoVideoTemplateIsLoggedAndNothingIsShown) {
    AdWorld a;
    // With an empty table the popup's template cannot be found, so the callback must log that and
    // return.
    a.w->set_resource_table({});
    a.facade->Reward_For_Applovin_Rewarded_AD_Failed();
    a.w.step();
    EXPECT_EQ(a.popups(), 0);
    EXPECT_TRUE(a.w.logged("Reward_For_Applovin_Rewarded_AD_Failed: the \"NoVideo\" popup"));
}

// ---------------------------------------------------------------- scene-bound behaviours

TEST(SceneBoundAds, ControlsReachTheFacade) {
    AdWorld a;
    game::Ads* ads = nullptr;
    game::ToolKit_Ads_Calling* toolkit = nullptr;
    engine::GameObject& o = a.w->create("Buttons");
    ads = &o.add_component<game::Ads>();
    toolkit = &o.add_component<game::ToolKit_Ads_Calling>();

    int coins = 0;
    ads->RewardedAd([&] { coins += 1; });
    // If this action were kept, closing the ad would bring `coins` to 101 or leave it at 100
    // instead of 1.
    ads->IntertialAd([&] { coins += 100; });
    ads->ShowMRECAd();
    ads->HideMRECAd();
    ads->ShowBannerAd();
    a.ads->close_with_reward();
    EXPECT_EQ(coins, 1) << "the interstitial's action is not used";
    // The spelling is the key under which the scripted manager counts the call, so it has to match
    // there.
    EXPECT_EQ(a.ads->count("ShowIntertitialAd"), 1);
    EXPECT_EQ(a.ads->count("ShowMRECAd"), 1);

    toolkit->Applovin_Show_MainMenu_Banner_Ad();
    toolkit->Applovin_Hide_MainMenu_Banner_Ad();
    toolkit->Applovin_Show_AppOpen_Ad();
    toolkit->Applovin_Show_Rewarded_Ad();
    EXPECT_EQ(a.ads->count("Show_MainMenu_BannerAd"), 1);
    EXPECT_EQ(a.ads->count("Hide_MainMenu_BannerAd"), 1);
    EXPECT_EQ(a.ads->count("ShowAppOpenAd"), 1);
    // The single count comes from `RewardedAd` above; a toolkit call that was passed on would make
    // it 2.
    EXPECT_EQ(a.ads->count("ShowRewardedAd"), 1) << "the toolkit's rewarded call asks for nothing";
}

TEST(SceneBoundAds, AControlWithoutAFacadeWritesAnErrorAndTheGameGoesOn) {
    World w;
    engine::Button* button = nullptr;
    w.build([&](engine::EngineServices& e) {
        engine::GameObject& o = e.create("MrecButton");
        auto& ads = o.add_component<game::Ads>();
        button = &o.add_component<engine::Button>();
        // The listener keeps its own `Ref`, because the local `ads` is gone when the build
        // callback returns and the click comes later.
        button->on_click.add_persistent_listener([a = engine::Ref<game::Ads>(&ads)] { a->ShowMRECAd(); });
    });
    // A precondition that rests on earlier tests having cleared the static; with a facade left
    // over, the click would not reach the error path.
    ASSERT_EQ(game::AdManager::Instance, nullptr);
    // The error raised inside the listener must end up in the log and not leave `click`. Unlike
    // the facade's guarded requests, this case is logged as an error.
    button->click();
    EXPECT_TRUE(w.logged_error("AdManager.Instance is not set"));
    w.step(10);
}

}  // namespace
