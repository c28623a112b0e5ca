/*
 * Checks that analytics starts up in order, drops events until it is ready, keeps its text log
 * within a limit and never writes out the push token. The simulated service is scripted before the
 * first step, as its results are consumed during start-up. Events go in through the analytics
 * component and are then counted on the service, while messages are looked up in the world's log
 * or in logText.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/ads/AdStack.hpp"

namespace {

using testing_support::AdStack;
using testing_support::TempDir;

// Refers to the component owned by the stack's scene, so it must not outlive the stack.
game::BriskoAnalytics& analytics(AdStack& a) { return *a.ads.analytics; }

TEST(BriskoAnalytics, StartsUpInOrderAndTellsTheFacade) {
    AdStack a;
    a.ready();
    const game::BriskoAnalytics& b = analytics(a);
    const sdk::Analytics& s = a.sdk().analytics;
    EXPECT_EQ(b.dependencyStatus, sdk::DependencyStatus::Available);
    EXPECT_TRUE(b.firebaseInitialized);
    EXPECT_TRUE(b.isFirebaseInitialized);
    EXPECT_TRUE(a.facade().firebaseLoaded);
    EXPECT_TRUE(s.collection_enabled());
    EXPECT_EQ(b.deviceId, a.w->device().unique_id);
    EXPECT_EQ(s.user_id(), b.deviceId);
    EXPECT_EQ(s.user_properties().at(sdk::kUserPropertySignUpMethod), "device");
    // The timeout is held in seconds: 30 minutes are 1800.
    EXPECT_EQ(s.session_timeout(), 30.0 * 60.0);
    EXPECT_EQ(s.topics(), std::vector<std::string>{"TestTopic"});
    EXPECT_EQ(s.permission_requests(), 1);

    const std::string expected = "Enabling data collection.\nSet user properties.\nPush messaging initialized.\n";
    // The first three lines must open the log in exactly this order. The two completions below
    // come from asynchronous tasks, so they are only searched for, wherever they stand.
    EXPECT_EQ(b.logText.substr(0, expected.size()), expected);
    EXPECT_NE(b.logText.find("SubscribeAsync completed\n"), std::string::npos);
    EXPECT_NE(b.logText.find("RequestPermissionAsync completed\n"), std::string::npos);
}

TEST(BriskoAnalytics, UnavailableDependenciesKeepAnalyticsOffForTheRun) {
    AdStack a;
    a.sdk().analytics.dependency_status = sdk::DependencyStatus::UnavailableUpdaterequired;
    a.ready();
    EXPECT_TRUE(a.w.logged_error("Could not resolve all analytics dependencies: UnavailableUpdaterequired"));
    EXPECT_FALSE(analytics(a).isFirebaseInitialized);
    EXPECT_FALSE(a.facade().firebaseLoaded);
    EXPECT_FALSE(a.facade().isConfigured);
    // A failed start-up must leave later event calls harmless: the event is dropped and the
    // service counts nothing.
    analytics(a).Gameplay_Screen_Event();
    EXPECT_EQ(a.sdk().analytics.count("Gameplay_Screen"), 0);
    EXPECT_TRUE(a.sdk().analytics.topics().empty());
}

TEST(BriskoAnalytics, EventsBeforeTheStartUpEndsAreDroppedNotQueued) {
    AdStack a;
    // One frame begins the start-up without finishing it, so the two events below arrive too
    // early.
    a.w.step();
    analytics(a).GamePasued_Screen_Event();
    analytics(a).Modes_Start_Level_Event(0);
    a.ready();
    // Checked after start-up has finished, when a queue would have delivered them.
    EXPECT_EQ(a.sdk().analytics.count("GamePasued_Screen"), 0);
    EXPECT_EQ(a.sdk().analytics.count("Level1Start"), 0);
    EXPECT_FALSE(a.w.logged("Level1Start"));

    for (int i = 0; i < 3; ++i) analytics(a).GamePasued_Screen_Event();
    EXPECT_EQ(a.sdk().analytics.count("GamePasued_Screen"), 3);

    // How a screen of any later scene reports itself: through the facade's object.
    auto* screens = a.facade().game_object().get_component<game::ScreenAnalytics>();
    ASSERT_NE(screens, nullptr);
    screens->Log_Screen_Event("Shop_Screen");
    EXPECT_EQ(a.sdk().analytics.count("Shop_Screen"), 1);
}

TEST(BriskoAnalytics, LevelModeAndScoreEvents) {
    AdStack a;
    a.ready();
    // The level argument counts from zero and the event name from one, so 4 becomes Level5Start
    // and 0 becomes Level1End. The level number and score further down are passed on unchanged.
    analytics(a).Modes_Start_Level_Event(4);
    analytics(a).Modes_End_Level_Event(0);
    analytics(a).LevelNumber_Event(7);
    analytics(a).Score_Event(1200);
    const auto& s = a.sdk().analytics;
    EXPECT_EQ(s.count("Level5Start"), 1);
    EXPECT_TRUE(a.w.logged("Level5Start"));
    EXPECT_EQ(s.count("Level1End"), 1);
    ASSERT_EQ(s.count(sdk::kEventLevelUp), 1);
    ASSERT_EQ(s.count(sdk::kEventPostScore), 1);
    const auto& events = s.events();
    // The level event is second to last and the score event last, in the order of the calls.
    // std::get throws if a value was stored as another type than long long.
    EXPECT_EQ(std::get<long long>(events[events.size() - 2].parameters.at(0).value), 7);
    EXPECT_EQ(std::get<long long>(events.back().parameters.at(0).value), 1200);
}

TEST(BriskoAnalytics, LogTextKeepsOnlyTheNewestWholeLinesThatFit) {
    AdStack a;
    game::BriskoAnalytics& b = analytics(a);
    const std::string line(99, 'x');  // 100 characters with its newline
    // Writes 20000 characters, more than the limit, without stepping a frame; DebugLog does not
    // need the start-up.
    for (int i = 0; i < 200; ++i) b.DebugLog(line);
    b.DebugLog("the newest line");
    EXPECT_LE(b.logText.size(), static_cast<std::size_t>(game::BriskoAnalytics::kMaxLogSize));
    // Only whole lines are dropped, so less than one 100-character line of room is wasted. With a
    // limit of 1000, ten lines and the 16-character last one make 1016; dropping one leaves 916,
    // above 900.
    EXPECT_GT(b.logText.size(), static_cast<std::size_t>(game::BriskoAnalytics::kMaxLogSize) - 100);
    EXPECT_EQ(b.logText.substr(0, line.size() + 1), line + "\n") << "it starts at a line's beginning";
    EXPECT_EQ(b.logText.substr(b.logText.size() - 16), "the newest line\n");

    // A line longer than the limit does not survive on its own.
    b.DebugLog(std::string(20000, 'y'));
    EXPECT_TRUE(b.logText.empty());
}

TEST(BriskoAnalytics, CompletionReportsOfFailedAndCanceledTasks) {
    AdStack a;
    // A faulted task carries pairs of code and message, each logged as "Error.code: message"; a
    // cancelled one has none. Neither may hold up the start-up.
    a.sdk().analytics.subscribe_result = {sdk::TaskResult::Kind::Faulted, {{"InvalidArgument", "bad topic name"}}};
    a.sdk().analytics.permission_result = {sdk::TaskResult::Kind::Canceled, {}};
    a.ready();
    EXPECT_TRUE(a.w.logged("SubscribeAsync encounted an error."));
    EXPECT_TRUE(a.w.logged("Error.InvalidArgument: bad topic name"));
    EXPECT_TRUE(a.w.logged("RequestPermissionAsync canceled."));
    EXPECT_TRUE(a.facade().firebaseLoaded) << "start-up completes all the same";
}

TEST(BriskoAnalytics, PushMessagesAreLoggedPartByPart) {
    AdStack a;
    a.ready();
    sdk::PushMessage m;
    m.from = "brisko";
    m.title = "Double coins";
    m.data = {{"promo", "weekend"}};
    a.sdk().analytics.deliver_message(m);
    const std::string& t = analytics(a).logText;
    // The parts are logged during delivery, without a step in between, and each data entry is
    // indented by two spaces.
    EXPECT_NE(t.find("Received a new message\nfrom: brisko\ntitle: Double coins\ndata:\n  promo: weekend\n"),
              std::string::npos);
    EXPECT_EQ(t.find("body: "), std::string::npos) << "parts the message does not carry are left out";
}

TEST(BriskoAnalytics, ThePushTokenAppearsInNoLogLineAndNoFile) {
    TempDir dir("brisko-analytics");
    // A store on disk makes analytics write its file, so the directory scan below has real content
    // to search.
    AdStack a(false, dir.store_file());
    a.ready();
    analytics(a).GetTokenAsync();
    analytics(a).Splash_Screen_Event();
    const std::string token = a.sdk().analytics.token();
    // Searching for an empty string always succeeds at position 0, so an empty token would make
    // each check below fail misleadingly.
    ASSERT_FALSE(token.empty()) << "a token was handed out";
    EXPECT_TRUE(a.w.logged("Received Registration Token"));
    for (const auto& line : a.w.log().lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
    EXPECT_EQ(analytics(a).logText.find(token), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
        // Whole files are read in binary, so the token is compared with the exact bytes on disk.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        EXPECT_EQ(all.str().find(token), std::string::npos) << entry.path();
    }
    EXPECT_EQ(a.sdk().analytics.count("Splash_Screen"), 1);
}

}  // namespace
