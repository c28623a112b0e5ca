/*
 * Plays simulated ads through the facade or the manager and checks what the player and the reports
 * get: rewards, popups, visible panels, load requests, log lines and revenue lines. Each test
 * builds its own AdStack and calls ready() first, so the units have had their set-up load before a
 * show is requested. After a show the test steps frames, ends the ad with skip or close, and steps
 * again before it checks the outcome. Failures are scripted on the simulated mediation before the
 * call that should meet them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/ads/AdStack.hpp"

namespace {

using testing_support::AdStack;
using testing_support::TempDir;

// ---------------------------------------------------------------- reward decision

enum class Ending { WatchedAndClosed, ClosedEarly, FailedToDisplay, NotReady };
// One way a rewarded ad can end and its expected result. A null manager_line or facade_line skips
// that log check, and popup says whether exactly one "NoVideo" object must exist or none.
struct RewardCase {
    const char* name;
    Ending ending;
    int rewards;
    const char* manager_line;
    const char* facade_line;
    bool popup;
};
// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as raw bytes instead of its name.
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }
// Carries only the parameter; the test body builds the stack. Instantiated cases run under the
// "Endings/" prefix, so the plain TEST cases that reuse the name RewardedAd form a separate suite.
class RewardedAd : public testing::TestWithParam<RewardCase> {};

TEST_P(RewardedAd, EndsWithTheRewardOnlyWhenWatchedToTheEndAndClosed) {
    const RewardCase& c = GetParam();
    AdStack a;
    a.ready();
    const std::string unit = a.ids().Applovin_Rewarded_adUnitId;
    // Only this unit's next display is made to fail, and it must be scripted before the show
    // request further down.
    if (c.ending == Ending::FailedToDisplay) a.mediation().fail_next_display(unit);
    // The MREC is put on screen first so that the checks at the end can tell an ad that hid it
    // from a request that changed nothing.
    a.facade().Applovin_Show_MREC_Ad();
    a.w.step();

    int rewards = 0;
    if (c.ending == Ending::NotReady) {
        // Use up the loaded ad, and let every reload fail.
        a.mediation().fail_loads(unit, 100);
        // This throwaway ad consumes the one loaded during ready(). Skipping it triggers a reload,
        // which fails within the following 1.5 seconds, and 100 scripted failures outlast any
        // retry in this test.
        a.facade().Applovin_Show_Rewarded_Ad([] {});
        a.w.step();
        a.mediation().press_skip();
        a.w.run_for(1.5);
        ASSERT_FALSE(a.mediation().is_rewarded_ready(unit));
        // The throwaway ad hid the MREC and left its own skip lines in the log. Showing the panel
        // again and clearing the log keeps both out of the checks on the real request.
        a.facade().Applovin_Show_MREC_Ad();
        a.w.log().clear();
    }
    a.facade().Applovin_Show_Rewarded_Ad([&] { ++rewards; });
    a.w.step();

    switch (c.ending) {
        case Ending::WatchedAndClosed:
            // The wait gives up after 1800 steps without reporting anything, so it is the asserted
            // press_close() that fails if the Close button never appears.
            a.watch_to_the_end();
            EXPECT_TRUE(a.w.logged("Used Gets a Reward"));
            EXPECT_EQ(rewards, 0) << "the reward waits for the close";
            ASSERT_TRUE(a.mediation().press_close());
            break;
        case Ending::ClosedEarly:
            // Three seconds is shorter than the countdown, so closing is refused and skipping is
            // the only way out.
            a.w.run_for(3.0);
            EXPECT_FALSE(a.mediation().press_close()) << "no close button before the countdown ends";
            ASSERT_TRUE(a.mediation().press_skip());
            break;
        case Ending::FailedToDisplay:
        case Ending::NotReady: break;
    }
    a.w.step(2);

    EXPECT_EQ(rewards, c.rewards);
    EXPECT_FALSE(a.mediation().ad_on_screen());
    // Counting the popups, instead of looking for one, also catches a failure that is reported to
    // the player twice.
    EXPECT_EQ(a.popups(), c.popup ? 1 : 0);
    if (c.manager_line) {
        EXPECT_EQ(a.w.count_logged(c.manager_line), 1u);
    }
    if (c.facade_line) {
        EXPECT_EQ(a.w.count_logged(c.facade_line), 1u);
    }
    // An earned reward turns Skip false until the ad closes. If it stayed false, the next ad could
    // be closed early and still pay out, so it must be true again after each ending.
    EXPECT_TRUE(a.manager().Skip) << "ready for the next ad";
    if (c.ending == Ending::NotReady) {
        EXPECT_FALSE(a.w.logged("Skipped a Rewarded AD"));
        EXPECT_TRUE(a.mediation().panel_visible(a.ids().Applovin_Mrec_adUnitId)) << "nothing shown, nothing hidden";
    } else {
        EXPECT_FALSE(a.mediation().panel_visible(a.ids().Applovin_Mrec_adUnitId)) << "the ad hides the MREC";
    }
    EXPECT_FALSE(a.w.logged_error(""));
}

// The values follow the field order of RewardCase. The closing lambda turns the name into the
// test's suffix, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Endings, RewardedAd,
    testing::Values(RewardCase{"WatchedAndClosed", Ending::WatchedAndClosed, 1, "Ad has been Closed",
                               "I have Some Reward Due to a Rewarded AD", false},
                    RewardCase{"ClosedEarly", Ending::ClosedEarly, 0, "Ad has been Skipped", "Skipped a Rewarded AD",
                               false},
                    RewardCase{"FailedToDisplay", Ending::FailedToDisplay, 0, nullptr, nullptr, true},
                    RewardCase{"NotReady", Ending::NotReady, 0, nullptr, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RewardedAd, ARewardIsGrantedOncePerCloseAndTheNextCloseWithoutOneIsSkipped) {
    AdStack a;
    a.ready();
    int rewards = 0;
    a.facade().Applovin_Show_Rewarded_Ad([&] { ++rewards; });
    a.w.step();
    a.watch_to_the_end();
    a.mediation().press_close();
    a.w.step(2);
    ASSERT_EQ(rewards, 1);

    // The same action stays with the manager; a closed-early ad must not run it again.
    a.w.run_for(1.5);
    ASSERT_TRUE(a.mediation().is_rewarded_ready(a.ids().Applovin_Rewarded_adUnitId)) << "reloaded after the close";
    // Showing with a null action and then setting Actionreward leaves something runnable in place
    // during the second ad. If the early close ran it, rewards would become 2.
    a.manager().ShowRewardedAd(nullptr);
    a.manager().Actionreward = [&] { ++rewards; };
    a.w.step();
    a.mediation().press_skip();
    a.w.step(2);
    EXPECT_EQ(rewards, 1);
    // The first ad was watched and closed, so only the second one may add this line.
    EXPECT_EQ(a.w.count_logged("Ad has been Skipped"), 1u);
}

TEST(RewardedAd, ARequestWithNoAdReadyDropsItsActionAndKeepsThePreviousOne) {
    AdStack a;
    a.ready();
    const std::string unit = a.ids().Applovin_Rewarded_adUnitId;
    // The ad loaded during ready() is unaffected; the failures hit the reloads that follow its
    // display, which leaves the second request with nothing to show.
    a.mediation().fail_loads(unit, 100);
    int first = 0;
    int second = 0;
    a.facade().Applovin_Show_Rewarded_Ad([&] { ++first; });
    a.w.step();
    a.mediation().press_skip();
    a.w.run_for(1.5);
    ASSERT_FALSE(a.mediation().is_rewarded_ready(unit));

    a.facade().Applovin_Show_Rewarded_Ad([&] { ++second; });
    a.w.step(2);
    EXPECT_FALSE(a.mediation().ad_on_screen());
    EXPECT_EQ(a.popups(), 0);
    // Calling the stored action by hand reveals which one the manager holds. The skip did not run
    // the first action, so it goes from 0 to 1 here, while a replaced action would raise second
    // instead.
    a.manager().Actionreward();
    EXPECT_EQ(first, 1) << "the stored action is still the one of the ad that showed";
    EXPECT_EQ(second, 0);
}

// ---------------------------------------------------------------- interstitial, app-open, banners

TEST(Interstitial, ShowsWhenLoadedHidesTheMrecAndReloadsAfterTheClose) {
    AdStack a;
    a.ready();
    const std::string unit = a.ids().Applovin_Intertial_adUnitId;
    a.facade().Applovin_Show_MREC_Ad();
    a.facade().Applovin_Show_Intertial_Ad();
    a.w.step();
    ASSERT_TRUE(a.mediation().ad_on_screen());
    EXPECT_FALSE(a.mediation().panel_visible(a.ids().Applovin_Mrec_adUnitId));
    // Showing an ad uses it up, so the unit is not ready again until a new load succeeds.
    EXPECT_FALSE(a.mediation().is_interstitial_ready(unit));
    // Baseline taken while the ad is up. If it is 1, the close brings the count to 2 and the
    // failed display below brings it to 3.
    const int loads = a.load_requests(unit);

    a.w.set_time_scale(0.0f);  // the game pauses under the ad; the ad counts down all the same
    a.watch_to_the_end();
    ASSERT_TRUE(a.mediation().press_close());
    a.w.set_time_scale(1.0f);
    a.w.run_for(1.5);
    EXPECT_EQ(a.load_requests(unit), loads + 1);
    EXPECT_TRUE(a.mediation().is_interstitial_ready(unit));

    a.mediation().fail_next_display(unit);
    a.facade().Applovin_Show_Intertial_Ad();
    a.w.step(2);
    EXPECT_EQ(a.load_requests(unit), loads + 2) << "a display failure reloads at once";
    EXPECT_EQ(a.popups(), 0) << "only rewarded ads tell the player";
}

TEST(AppOpen, LoadsWhenNotReadyShowsLaterAndItsCloseSwapsToTheMenuBanner) {
    AdStack a;
    const game::Ids& ids = a.ids();
    // Must come before ready(), because the set-up load happens during that run.
    a.mediation().fail_loads(ids.AppOpen_adUnitId, 1);  // the set-up load finds nothing
    a.ready();
    // The game-play banner has to be visible beforehand, or the swap after the close could not be
    // seen.
    a.facade().Applovin_Show_GamePlay_Banner_Ad();
    ASSERT_FALSE(a.mediation().is_app_open_ready(ids.AppOpen_adUnitId));

    const int loads = a.load_requests(ids.AppOpen_adUnitId);
    // With nothing ready, this request shows no ad but starts a load, so it is the second request,
    // after the load has finished, that puts one on screen.
    a.facade().Applovin_Show_AppOpen_Ad();
    a.w.step();
    EXPECT_FALSE(a.mediation().ad_on_screen());
    EXPECT_EQ(a.load_requests(ids.AppOpen_adUnitId), loads + 1);

    a.w.run_for(1.5);
    a.facade().Applovin_Show_AppOpen_Ad();
    a.w.step();
    ASSERT_TRUE(a.mediation().ad_on_screen());
    a.watch_to_the_end();
    a.mediation().press_close();
    a.w.step(2);
    EXPECT_TRUE(a.mediation().panel_visible(ids.Applovin_MainMenu_Banner_adUnitId));
    EXPECT_FALSE(a.mediation().panel_visible(ids.Applovin_GamePlay_Banner_adUnitId));
    EXPECT_EQ(a.load_requests(ids.AppOpen_adUnitId), loads + 2) << "the next one loads";
}

// No frame is stepped between the calls and the checks, so showing and hiding must take effect
// within the call itself.
TEST(Banners, ShowingOneBannerHidesTheOther) {
    AdStack a;
    a.ready();
    const game::Ids& ids = a.ids();
    a.facade().Applovin_Show_MainMenu_Banner_Ad();
    a.facade().Applovin_Show_GamePlay_Banner_Ad();
    EXPECT_TRUE(a.mediation().panel_visible(ids.Applovin_GamePlay_Banner_adUnitId));
    EXPECT_FALSE(a.mediation().panel_visible(ids.Applovin_MainMenu_Banner_adUnitId));
    a.facade().Applovin_Hide_GamePlay_Banner_Ad();
    EXPECT_FALSE(a.mediation().panel_visible(ids.Applovin_GamePlay_Banner_adUnitId));
    a.facade().Applovin_Show_MREC_Ad();
    EXPECT_TRUE(a.mediation().panel_visible(ids.Applovin_Mrec_adUnitId));
    a.facade().Applovin_Hide_MREC_Ad();
    EXPECT_FALSE(a.mediation().panel_visible(ids.Applovin_Mrec_adUnitId));
}

// ---------------------------------------------------------------- revenue report

std::vector<nlohmann::ordered_json> read_lines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> out;
    // A file that does not exist yet gives an empty result, since the first getline fails. A line
    // that is not valid JSON throws and fails the test. The ordered type keeps the keys as
    // written, which the key comparison below relies on.
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

TEST(RevenueReport, EachPaidImpressionOfAnyFormatIsOneAdImpressionLineWithSixParameters) {
    TempDir dir("brisko-ads");
    // Analytics writes its file only beside a store on disk. The directory is declared before the
    // stack, so it is destroyed after it and removed only once the stack is gone.
    AdStack a(false, dir.store_file());
    a.ready();
    const game::Ids& ids = a.ids();
    const auto file = dir.path / "analytics.jsonl";

    // One ad to show with the format name its report must carry; impressions is the number of new
    // lines expected by the time the ad has closed.
    struct Show {
        const char* format;
        std::string unit;
        std::function<void()> show;
        std::size_t impressions = 1;
    };
    const std::vector<Show> shows{
        {"INTER", ids.Applovin_Intertial_adUnitId, [&] { a.facade().Applovin_Show_Intertial_Ad(); }},
        {"REWARDED", ids.Applovin_Rewarded_adUnitId, [&] { a.facade().Applovin_Show_Rewarded_Ad([] {}); }},
        {"REWARDED", ids.Applovin_Rewarded_Intertial_adUnitId, [&] { a.manager().ShowRewardedInterstitialAd(); }},
        // Its close shows the main-menu banner: that banner's impression follows.
        {"APPOPEN", ids.AppOpen_adUnitId, [&] { a.facade().Applovin_Show_AppOpen_Ad(); }, 2},
        {"BANNER", ids.Applovin_GamePlay_Banner_adUnitId, [&] { a.facade().Applovin_Show_GamePlay_Banner_Ad(); }},
        {"MREC", ids.Applovin_Mrec_adUnitId, [&] { a.facade().Applovin_Show_MREC_Ad(); }},
    };
    std::size_t lines = read_lines(file).size();
    for (const Show& s : shows) {
        s.show();
        a.w.step(2);
        // Banners and the MREC are panels, not full-screen ads, so there is nothing to watch or
        // close for them.
        if (a.mediation().ad_on_screen()) {
            a.watch_to_the_end();
            a.mediation().press_close();
            a.w.step(2);
        }
        const auto all = read_lines(file);
        // Asserted before indexing, as all[lines] is the first new line. For the app-open ad the
        // count grows by 2, and that first line is the ad's own, with the banner's after it.
        ASSERT_EQ(all.size(), lines + s.impressions) << s.unit;
        const auto& line = all[lines];
        lines = all.size();
        EXPECT_EQ(line["name"], "ad_impression");
        const auto& p = line["parameters"];
        ASSERT_EQ(p.size(), 6u);
        std::vector<std::string> keys;
        for (const auto& [k, v] : p.items()) keys.push_back(k);
        // Comparing against a list fixes the order of the keys as well as their names.
        EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value",
                                                  "currency"}));
        EXPECT_EQ(p["ad_platform"], "Brisko mediation");
        EXPECT_EQ(p["ad_source"], a.mediation().network_name);
        EXPECT_EQ(p["ad_unit_name"], s.unit);
        EXPECT_EQ(p["ad_format"], s.format);
        EXPECT_TRUE(p["value"].is_number_float());
        EXPECT_GT(p["value"].get<double>(), 0.0);
        EXPECT_EQ(p["currency"], "USD");
        EXPECT_TRUE(line["game_time"].is_number());
    }
    // Six shows give seven impressions, the extra one being the main-menu banner after the
    // app-open ad.
    EXPECT_EQ(a.sdk().analytics.count("ad_impression"), static_cast<int>(shows.size()) + 1);
}

// The event is still recorded in memory; only the file path stays empty.
TEST(RevenueReport, AStoreKeptInMemoryWritesNoFile) {
    AdStack a;
    a.ready();
    a.facade().Applovin_Show_GamePlay_Banner_Ad();
    EXPECT_EQ(a.sdk().analytics.count("ad_impression"), 1);
    EXPECT_TRUE(a.sdk().analytics.events_file().empty());
}

}  // namespace
