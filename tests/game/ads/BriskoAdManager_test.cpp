/*
 * Checks how the ad manager starts its SDKs, retries failed loads and keeps units that share an
 * event channel apart. The AdStack constructor runs nothing, so a test scripts connectivity,
 * failures or load times first and then advances simulated time. Results are read from the
 * facade's flags, the manager's retry counters and the mediation's record of load requests. Time
 * spans are chosen around the retry delays, so changing a delay or a load time means recalculating
 * them.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "game/ads/AdStack.hpp"

namespace {

using testing_support::AdStack;

// ---------------------------------------------------------------- start-up

// 32 hexadecimal digits in groups of 8-4-4-4-12, joined by hyphens.
bool is_device_id(const std::string& id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        // Each hyphen follows its group: 8, then 8+1+4 = 13, 18 and 23. With 32 digits and 4
        // hyphens the length is 36.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast is needed because isxdigit has undefined behaviour for a negative char.
        if (hyphen ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
    }
    return true;
}

TEST(AdStartup, OnlineDeviceStartsBothSdksSetsUpTheUnitsAndBecomesConfigured) {
    AdStack a;
    a.w.step();
    EXPECT_FALSE(a.facade().isConfigured) << "nothing answers on the first frame";
    a.ready();

    EXPECT_TRUE(a.facade().applovinLoaded);
    EXPECT_TRUE(a.facade().admobLoaded);
    EXPECT_TRUE(a.facade().firebaseLoaded);
    EXPECT_TRUE(a.facade().isConfigured);
    EXPECT_TRUE(game::BriskoAdManager::_isInitialized);
    EXPECT_TRUE(a.w.logged("Adapter sdk.BiddingAdapter is Ready"));
    EXPECT_TRUE(a.w.logged("Adapter sdk.WaterfallAdapter is Ready"));

    sdk::AdMediation& m = a.mediation();
    const game::Ids& ids = a.ids();
    EXPECT_TRUE(m.is_interstitial_ready(ids.Applovin_Intertial_adUnitId));
    EXPECT_TRUE(m.is_rewarded_ready(ids.Applovin_Rewarded_adUnitId));
    EXPECT_TRUE(m.is_rewarded_ready(ids.Applovin_Rewarded_Intertial_adUnitId));
    EXPECT_TRUE(m.is_app_open_ready(ids.AppOpen_adUnitId));
    // Set-up creates the three panels hidden, so a later show only has to make them visible. The
    // null check also protects the background check below, which dereferences the menu banner's
    // panel.
    for (const auto& unit :
         {ids.Applovin_MainMenu_Banner_adUnitId, ids.Applovin_GamePlay_Banner_adUnitId, ids.Applovin_Mrec_adUnitId}) {
        ASSERT_NE(m.panel(unit), nullptr) << unit;
        EXPECT_FALSE(m.panel_visible(unit)) << unit << " is created, not shown";
    }
    EXPECT_EQ(m.panel(ids.Applovin_MainMenu_Banner_adUnitId)->get_component<engine::Image>()->color.a, 0.0f)
        << "banners get a see-through background";

    const sdk::AdNetwork& n = a.sdk().network;
    EXPECT_TRUE(n.raise_events_on_main_thread);
    EXPECT_TRUE(n.pause_app_in_background);
    // The size is asserted first because both entries are indexed below: the simulator's fixed
    // entry, then an id in the device's own format.
    ASSERT_EQ(n.test_device_ids().size(), 2u);
    EXPECT_EQ(n.test_device_ids()[0], "SIMULATOR");
    EXPECT_TRUE(is_device_id(n.test_device_ids()[1])) << n.test_device_ids()[1];

    EXPECT_TRUE(m.has_sdk_key());
    for (const auto& line : a.w.log().lines())
        EXPECT_EQ(line.text.find(ids.Applovin_Max_SDKKey), std::string::npos)
            << "the key is never logged: " << line.text;
    EXPECT_FALSE(a.w.logged_error(""));
}

TEST(AdStartup, OfflineOnTheFirstFrameMeansNoAdForTheWholeRun) {
    AdStack a;
    // Has to happen before the first step, since connectivity is judged on the first frame.
    a.offline();
    a.w.step();
    a.w->device().reachability = engine::Reachability::ViaLocalAreaNetwork;  // the network comes back
    // Ninety seconds without a single load request shows that the returning network is not noticed
    // later by a retry or a poll.
    a.w.run_for(90.0);

    EXPECT_TRUE(a.mediation().load_requests().empty());
    EXPECT_TRUE(a.mediation().panels_created().empty());
    EXPECT_FALSE(a.facade().applovinLoaded);
    EXPECT_FALSE(a.facade().admobLoaded);
    EXPECT_FALSE(a.facade().firebaseLoaded) << "analytics waits for a device online on its first frame too";
    EXPECT_FALSE(a.facade().isConfigured);

    int rewards = 0;
    // Without set-up, show requests must do nothing at all: no ad, no panel, no reward and no
    // "NoVideo" popup.
    a.facade().Applovin_Show_Intertial_Ad();
    a.facade().Applovin_Show_Rewarded_Ad([&] { ++rewards; });
    a.facade().Applovin_Show_AppOpen_Ad();
    a.facade().Applovin_Show_MainMenu_Banner_Ad();
    a.facade().Applovin_Show_MREC_Ad();
    a.w.run_for(15.0);
    EXPECT_FALSE(a.mediation().ad_on_screen());
    EXPECT_TRUE(a.mediation().panels_created().empty());
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(a.popup());
}

TEST(AdStartup, AdNetworkWithoutAStatusLeavesTheStackUnconfigured) {
    AdStack a;
    // The start-up answer arrives but carries no status. The mediation SDK still loads, yet one
    // missing SDK is enough to keep isConfigured false.
    a.sdk().network.ends_without_status = true;
    a.ready();
    EXPECT_TRUE(a.w.logged_error("The ad network SDK failed to initialize."));
    EXPECT_FALSE(a.facade().admobLoaded);
    EXPECT_FALSE(game::BriskoAdManager::_isInitialized);
    EXPECT_TRUE(a.facade().applovinLoaded) << "the mediation SDK starts regardless";
    EXPECT_FALSE(a.facade().isConfigured);
    EXPECT_FALSE(a.w.logged("Adapter "));
}

TEST(AdStartup, AStatusWithoutAnAdapterMapStillCompletes) {
    AdStack a;
    // The status still arrives, only without adapters to list, so completion must not depend on
    // the map being there.
    a.sdk().network.adapters.reset();
    a.ready();
    EXPECT_FALSE(a.w.logged("Adapter "));
    EXPECT_TRUE(a.w.logged("The ad network SDK initialization is complete."));
    EXPECT_TRUE(a.facade().admobLoaded);

    // The extra run gives a second initialization time to answer; the call count staying at 1
    // shows that none was started.
    a.manager().InitializeAdmob();
    a.ready();
    EXPECT_EQ(a.sdk().network.initialize_calls(), 1) << "a second set-up does nothing";
}

// ---------------------------------------------------------------- load retries

struct RetryCase {
    // Pointers to members let one test body read the unit id from this stack's Ids and the
    // matching retry counter from its manager.
    const char* name;
    std::string game::Ids::*unit;
    int game::BriskoAdManager::*counter;
};
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class LoadRetry : public testing::TestWithParam<RetryCase> {};

// Times between two load requests of the unit: the load's own time, then the retry delay.
std::vector<double> gaps(const AdStack& a, const std::string& unit) {
    std::vector<double> at;
    for (const auto& r : a.ads.sdk->mediation.load_requests())
        if (r.unit == unit) at.push_back(r.at);
    // Requests at 1.0, 3.5 and 8.0 give gaps of 2.5 and 4.5. Fewer than two requests give an empty
    // list, as the loop starts at 1.
    std::vector<double> out;
    for (std::size_t i = 1; i < at.size(); ++i) out.push_back(at[i] - at[i - 1]);
    return out;
}

TEST_P(LoadRetry, DelaysDoubleUpToSixtyFourSecondsAndStartOverAfterALoad) {
    AdStack a;
    const std::string unit = a.ids().*GetParam().unit;
    a.mediation().load_delay = 0.5;
    // Seven failures give delays of 2, 4, 8, 16, 32, 64 and 64 seconds; the seventh would be 128
    // without the cap. Each gap is 0.5 longer because the load itself takes that long before it
    // fails.
    a.mediation().fail_loads(unit, 7);
    // The first 1.0 covers start-up, the middle terms are the seven gaps, and the last 1.0 lets
    // the eighth load finish, 195.5 seconds in all.
    a.w.run_for(1.0 + 2.5 + 4.5 + 8.5 + 16.5 + 32.5 + 64.5 + 64.5 + 1.0);

    const std::vector<double> expected{2.5, 4.5, 8.5, 16.5, 32.5, 64.5, 64.5};
    const std::vector<double> got = gaps(a, unit);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(got[i], expected[i], 0.05) << "gap " << i;
    EXPECT_EQ(a.manager().*GetParam().counter, 0) << "the eighth load succeeded";

    // The next failure waits two seconds again.
    a.mediation().fail_loads(unit, 1);
    // The unit is recognised by comparing member pointers, with the rewarded interstitial as the
    // remaining case; a fourth unit in the list needs its own branch here.
    if (GetParam().unit == &game::Ids::Applovin_Intertial_adUnitId)
        a.manager().LoadInterstitial();
    else if (GetParam().unit == &game::Ids::Applovin_Rewarded_adUnitId)
        a.manager().LoadRewardedAd();
    else
        a.manager().LoadRewardedInterstitialAd();
    // Half a second to fail, two to wait and half to load again make 3 seconds, so 4 is enough.
    a.w.run_for(4.0);
    const std::vector<double> after = gaps(a, unit);
    // Two more gaps: one up to the load made by hand, whose length has no meaning here, and one up
    // to its retry, which is the one checked.
    ASSERT_EQ(after.size(), expected.size() + 2);
    EXPECT_NEAR(after.back(), 2.5, 0.05);
    EXPECT_EQ(a.manager().*GetParam().counter, 0);
}

INSTANTIATE_TEST_SUITE_P(Units, LoadRetry,
                         testing::Values(RetryCase{"Interstitial", &game::Ids::Applovin_Intertial_adUnitId,
                                                   &game::BriskoAdManager::Intertial_retryAttempt},
                                         RetryCase{"Rewarded", &game::Ids::Applovin_Rewarded_adUnitId,
                                                   &game::BriskoAdManager::Rewarded_retryAttempt},
                                         RetryCase{"RewardedInterstitial",
                                                   &game::Ids::Applovin_Rewarded_Intertial_adUnitId,
                                                   &game::BriskoAdManager::Rewarded_Interstitial_retryAttempt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadRetry, EveryFailureSchedulesItsOwnLoad) {
    AdStack a;
    a.ready();
    const std::string unit = a.ids().Applovin_Intertial_adUnitId;
    a.mediation().fail_loads(unit, 2);
    const int before = a.load_requests(unit);
    a.manager().LoadInterstitial();
    a.manager().LoadInterstitial();
    a.w.run_for(1.5);  // both fail
    // Both loads were asked for before either failed, so the counter reaches 2 and the two retries
    // get different delays, 2 and 4 seconds.
    EXPECT_EQ(a.manager().Intertial_retryAttempt, 2);
    a.w.run_for(4.0);  // after 2 s and after 4 s: neither merged nor cancelled
    // Two loads by hand plus two retries. Both failures fall within the first 1.5 seconds, so even
    // the 4-second retry lies inside the 5.5 seconds run.
    EXPECT_EQ(a.load_requests(unit), before + 4);
}

// ---------------------------------------------------------------- the two rewarded units

struct SharedChannelCase {
    const char* name;
    bool fail_rewarded_interstitial;  // else the rewarded unit
};
void PrintTo(const SharedChannelCase& c, std::ostream* os) { *os << c.name; }
class SharedRewardedChannel : public testing::TestWithParam<SharedChannelCase> {};

TEST_P(SharedRewardedChannel, EachUnitsEventsReachOnlyItsOwnHandlers) {
    // Both units report through the same rewarded events, so each handler has to check the unit
    // id. The case runs both ways round, as a missing check on one side shows only when the other
    // unit fails.
    AdStack a;
    const game::Ids& ids = a.ids();
    const bool ri = GetParam().fail_rewarded_interstitial;
    const std::string failing = ri ? ids.Applovin_Rewarded_Intertial_adUnitId : ids.Applovin_Rewarded_adUnitId;
    const std::string other = ri ? ids.Applovin_Rewarded_adUnitId : ids.Applovin_Rewarded_Intertial_adUnitId;

    a.mediation().fail_loads(failing, 1);
    a.ready();
    // Two seconds in, the failed load has been counted but its 2-second retry has not run yet, so
    // the counter still reads 1 for the failing unit and 0 for the other.
    EXPECT_EQ(a.manager().Rewarded_retryAttempt, ri ? 0 : 1);
    EXPECT_EQ(a.manager().Rewarded_Interstitial_retryAttempt, ri ? 1 : 0);
    // Long enough for the retry to load the failing unit, which must be ready before its display
    // can be made to fail.
    a.w.run_for(3.0);
    EXPECT_EQ(a.load_requests(other), 1) << "the other unit is not reloaded";

    // One display failure: one popup, one reload of the failing unit only.
    const int failing_loads = a.load_requests(failing);
    a.mediation().fail_next_display(failing);
    if (ri)
        a.manager().ShowRewardedInterstitialAd();
    else
        a.facade().Applovin_Show_Rewarded_Ad([] {});
    a.w.step(2);
    EXPECT_EQ(a.popups(), 1);
    EXPECT_EQ(a.load_requests(failing), failing_loads + 1);
    // Still the single set-up load: neither the load failure nor the display failure of its
    // neighbour may touch this unit.
    EXPECT_EQ(a.load_requests(other), 1);
}

INSTANTIATE_TEST_SUITE_P(Units, SharedRewardedChannel,
                         testing::Values(SharedChannelCase{"RewardedInterstitialFails", true},
                                         SharedChannelCase{"RewardedFails", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SharedRewardedChannel, ARewardedInterstitialWatchedToTheEndGrantsNoRewardedAction) {
    AdStack a;
    a.ready();
    int rewards = 0;
    // Skipping this ad leaves its action stored with the manager but not run, so a mix-up of the
    // two units below would raise rewards to 1.
    a.facade().Applovin_Show_Rewarded_Ad([&] { ++rewards; });  // shown, then closed early
    a.w.step();
    ASSERT_TRUE(a.mediation().press_skip());
    a.w.step(2);

    a.w.run_for(1.5);  // both units loaded again
    // Removes the "Ad has been Skipped" line of the first ad, which would otherwise break the
    // check for its absence.
    a.w.log().clear();
    const int rewarded_loads = a.load_requests(a.ids().Applovin_Rewarded_adUnitId);
    a.manager().ShowRewardedInterstitialAd();
    a.watch_to_the_end();
    // Each unit has its own flag, and an earned reward turns only that unit's flag false. Checked
    // before the close, which is when the flag is used.
    EXPECT_TRUE(a.manager().Skip) << "its reward is the other unit's";
    EXPECT_FALSE(a.manager().Skip_Intertial);
    ASSERT_TRUE(a.mediation().press_close());
    a.w.step(2);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(a.w.count_logged("Ad has been Closed"), 1u);
    // The reward is still announced in the log, but the action stored for the rewarded unit does
    // not run.
    EXPECT_EQ(a.w.count_logged("I have Some Reward Due to a Rewarded AD"), 1u);
    EXPECT_FALSE(a.w.logged("Ad has been Skipped")) << "the rewarded unit's close handler stays out of it";
    EXPECT_EQ(a.load_requests(a.ids().Applovin_Rewarded_adUnitId), rewarded_loads);
}

// Both banners load during start-up. If a handler ignored the unit id, it would log for both loads
// and its line would be counted twice.
TEST(SharedBannerChannel, EachBannerLogsOnlyItsOwnLoads) {
    AdStack a;
    a.ready();
    EXPECT_EQ(a.w.count_logged("I have a MainMenuBanner Ad"), 1u);
    EXPECT_EQ(a.w.count_logged("I have a GameplayBanner Ad"), 1u);
}

}  // namespace
