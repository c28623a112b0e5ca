/*
 * Runs the simulated ads, consent and analytics inside a test engine and checks what a game would
 * notice: callbacks and their order, objects on screen, and lines on disk. Each test puts an
 * sdk::Services component in a scene and moves simulated time forward, since loads, countdowns and
 * answers take time to arrive. The ad tests mostly go through Sdk, which turns the callbacks of
 * two channels into one list of strings, so a single comparison covers both content and order. The
 * analytics tests set a Store in a temporary directory before building the scene, then read the
 * events file back from there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>
#include <variant>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "sdk/Services.hpp"
#include "support/Process.hpp"
#include "support/SmallDisk.hpp"
#include "support/World.hpp"

namespace {

using testing_support::World;

// A started mediation with its full-screen callbacks recorded. The listeners capture this, so an
// Sdk has to stay where it was constructed, and s points at a component that the scene in w holds.
struct Sdk {
    World w;
    sdk::Services* s = nullptr;
    std::vector<std::string> events;

    Sdk() {
        // The builder fills s while build runs, so s can be used on the very next line.
        w.build([&](engine::EngineServices& e) { s = &e.create("Services").add_component<sdk::Services>(); });
        // The key has to come before initialize, because without one the mediation logs an error
        // and does not start.
        s->mediation.set_sdk_key("k");
        s->mediation.initialize();
        // Startup takes simulated time. The listeners are added after this second, so events
        // begins with what the test itself causes.
        w.run_for(1.0);
        // Each listener keeps its own copy of f, because it runs long after record has returned
        // and its local string is gone.
        auto record = [this](sdk::AdChannel& c, const char* format) {
            const std::string f = format;
            c.loaded.add_listener(
                [this, f](const std::string& u, const sdk::AdInfo&) { events.push_back(f + " loaded " + u); });
            c.load_failed.add_listener([this, f](const std::string& u, const sdk::AdError& e) {
                events.push_back(f + " load failed " + u + ": " + e.message);
            });
            c.displayed.add_listener(
                [this, f](const std::string& u, const sdk::AdInfo&) { events.push_back(f + " displayed " + u); });
            c.display_failed.add_listener([this, f](const std::string& u, const sdk::AdError&, const sdk::AdInfo&) {
                events.push_back(f + " display failed " + u);
            });
            c.revenue_paid.add_listener(
                [this, f](const std::string& u, const sdk::AdInfo&) { events.push_back(f + " paid " + u); });
            c.received_reward.add_listener([this, f](const std::string& u, const sdk::AdReward&, const sdk::AdInfo&) {
                events.push_back(f + " reward " + u);
            });
            c.hidden.add_listener(
                [this, f](const std::string& u, const sdk::AdInfo&) { events.push_back(f + " hidden " + u); });
        };
        record(s->mediation.rewarded, "rewarded");
        record(s->mediation.interstitial, "inter");
    }
    sdk::AdMediation& m() { return s->mediation; }
    // Gives nullptr both when no ad is on screen and when the ad has no such child. Tests look the
    // child up again each time rather than hold a pointer, since the ad object goes away when it
    // closes.
    engine::GameObject* child(const char* name) {
        auto* ad = m().full_screen_ad();
        return ad ? ad->find_child(name) : nullptr;
    }
};

TEST(SimulatedAds, ARewardedAdCountsDownThenOffersItsCloseButtonAndEarnsItsReward) {
    Sdk sdk;
    sdk.m().load_rewarded("r");
    // A load takes about a second of simulated time, and the ad is not ready before that.
    sdk.w.run_for(1.1);
    ASSERT_TRUE(sdk.m().is_rewarded_ready("r"));
    sdk.m().show_rewarded("r");
    EXPECT_FALSE(sdk.m().is_rewarded_ready("r")) << "a loaded ad shows once";
    // Two frames put the ad on screen but take too little time to move the countdown off 10.
    sdk.w.step(2);

    ASSERT_NE(sdk.child("Countdown"), nullptr);
    EXPECT_EQ(sdk.child("Countdown")->get_component<engine::Text>()->text, "10");
    EXPECT_FALSE(sdk.child("Close")->active_self());
    EXPECT_TRUE(sdk.child("Skip")->active_self());
    sdk.w.set_time_scale(0.0f);  // a paused game does not stop the ad
    // Ten less six leaves the 4 checked below, although the game's time scale is zero, so the
    // count must run on unscaled time.
    sdk.w.run_for(6.0);
    EXPECT_EQ(sdk.child("Countdown")->get_component<engine::Text>()->text, "4");
    // 6.0 + 4.1 = 10.1 seconds, just past the end of the count, where Close takes the place of
    // Skip.
    sdk.w.run_for(4.1);
    EXPECT_TRUE(sdk.child("Close")->active_self());
    EXPECT_FALSE(sdk.child("Skip")->active_self());
    sdk.child("Close")->get_component<engine::Button>()->click();
    sdk.w.step(2);

    // The order matters as much as the content: revenue is paid on display, and the reward arrives
    // before the ad reports itself hidden.
    EXPECT_EQ(sdk.events, (std::vector<std::string>{"rewarded loaded r", "rewarded displayed r", "rewarded paid r",
                                                    "rewarded reward r", "rewarded hidden r"}));
    EXPECT_EQ(sdk.w->find("FullScreenAd"), nullptr);
}

TEST(SimulatedAds, SkippingARewardedAdEarnsNothing) {
    Sdk sdk;
    sdk.m().load_rewarded("r");
    sdk.w.run_for(1.1);
    sdk.m().show_rewarded("r");
    // Nine seconds stay short of the ten-second count, so Skip is still there to press. Waiting
    // past ten would hide it.
    sdk.w.run_for(9.0);
    ASSERT_TRUE(sdk.m().press_skip());
    sdk.w.run_for(2.0);
    // The impression is still paid, as revenue does not depend on watching to the end; only the
    // reward is absent.
    EXPECT_EQ(sdk.events, (std::vector<std::string>{"rewarded loaded r", "rewarded displayed r", "rewarded paid r",
                                                    "rewarded hidden r"}));
}

TEST(SimulatedAds, LoadsFailWhenScriptedOfflineOrWithNoFillAndShowsFailWhenNotReady) {
    Sdk sdk;
    // The count of 1 is used up by the first load, so the second can fail for its own reason.
    sdk.m().fail_loads("i", 1, "scripted");
    sdk.m().load_interstitial("i");
    sdk.w.run_for(1.1);
    sdk.w->device().reachability = engine::Reachability::NotReachable;
    sdk.m().load_interstitial("i");
    sdk.w.run_for(1.1);
    // Back online before the third load, so that its message comes from no_fill and not from the
    // network.
    sdk.w->device().reachability = engine::Reachability::ViaCarrierDataNetwork;
    sdk.m().no_fill = true;
    sdk.m().load_interstitial("i");
    sdk.w.run_for(1.1);
    // None of the three loads succeeded, so nothing is ready and the show must report a failure
    // without putting an ad on screen.
    sdk.m().show_interstitial("i");
    sdk.w.step();
    EXPECT_EQ(sdk.events,
              (std::vector<std::string>{"inter load failed i: scripted", "inter load failed i: No network connection",
                                        "inter load failed i: No fill", "inter display failed i"}));
    EXPECT_FALSE(sdk.m().ad_on_screen());
}

TEST(SimulatedAds, WithoutAKeyTheSdkNeverStarts) {
    // Built by hand because Sdk sets a key. The listener is added before initialize, so a start
    // could not slip past it, and five seconds is well beyond the one second Sdk allows for
    // startup.
    World w;
    sdk::Services* s = nullptr;
    w.build([&](engine::EngineServices& e) { s = &e.create("Services").add_component<sdk::Services>(); });
    int started = 0;
    s->mediation.initialized.add_listener([&](const sdk::SdkConfiguration&) { ++started; });
    s->mediation.initialize();
    w.run_for(5.0);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(w.logged_error("no SDK key"));
}

TEST(SimulatedAds, BannersArePanelsAtTheirAnchorWithOneImpressionPerCreativeShown) {
    Sdk sdk;
    int paid = 0;
    sdk.m().banner.revenue_paid.add_listener([&](const std::string&, const sdk::AdInfo& info) {
        ++paid;
        EXPECT_EQ(info.format, "BANNER");
    });
    sdk.m().show_banner("b");  // before it exists: applies on creation
    sdk.m().create_banner("b", sdk::ScreenAnchor::TopRight);
    auto* panel = sdk.m().panel("b");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_component<sdk::AdPanel>()->anchor, sdk::ScreenAnchor::TopRight);
    EXPECT_TRUE(panel->active_self());
    sdk.w.run_for(1.1);
    EXPECT_EQ(paid, 1);
    // No frame runs between these calls, so the creative cannot have changed, and showing it again
    // must not count as a second impression.
    sdk.m().hide_banner("b");
    sdk.m().show_banner("b");
    EXPECT_EQ(paid, 1) << "the same creative again";
    // One refresh interval, plus time for the new creative to load. The count must be exactly 2,
    // so the wait must not reach a second refresh.
    sdk.w.run_for(sdk.m().banner_refresh_seconds + 1.2);
    EXPECT_EQ(paid, 2) << "a refreshed creative";
}

TEST(SimulatedConsent, TheDialogsAnswersAndItsCloseButton) {
    World w;
    sdk::Services* s = nullptr;
    w.build([&](engine::EngineServices& e) { s = &e.create("Services").add_component<sdk::Services>(); });
    sdk::Consent& c = s->consent;
    int dismissed = 0;
    // The last value of the request is tag_for_under_age_of_consent, which the end of this test
    // reads back through last_request.
    c.update({{sdk::DebugGeography::EEA, {}}, false}, [](const auto& error) { EXPECT_FALSE(error); });
    w.run_for(0.5);
    EXPECT_EQ(c.status(), sdk::ConsentStatus::Required);
    // The form arrives in a callback some time later. It is copied out here because the test shows
    // the same form twice.
    std::optional<sdk::ConsentForm> form;
    c.load_form([&](const auto& f, const auto&) { form = f; });
    w.run_for(0.5);
    ASSERT_TRUE(form);
    c.show_form(form, [&](const auto& error) {
        EXPECT_FALSE(error);
        ++dismissed;
    });
    ASSERT_NE(c.dialog(), nullptr);
    // Closing runs the dismissal callback without an error but leaves the status at Required,
    // which is why the form can be shown again below.
    ASSERT_TRUE(c.press("Close"));
    w.step(2);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(c.status(), sdk::ConsentStatus::Required) << "closing answers nothing";

    c.show_form(form, [&](const auto&) { ++dismissed; });
    ASSERT_TRUE(c.press("DoNotConsent"));
    w.step(2);
    EXPECT_EQ(dismissed, 2);
    // Obtained means that an answer was given, not that it was yes: consented is false at the same
    // time.
    EXPECT_EQ(c.status(), sdk::ConsentStatus::Obtained);
    EXPECT_EQ(c.consented(), false);

    // A new update decides the status afresh, so NotRequired replaces the Obtained of the earlier
    // answer.
    c.update({{sdk::DebugGeography::NotEEA, {}}, true}, [](const auto&) {});
    w.run_for(0.5);
    EXPECT_EQ(c.status(), sdk::ConsentStatus::NotRequired);
    EXPECT_TRUE(c.last_request()->tag_for_under_age_of_consent);
}

TEST(SimulatedAnalytics, EveryEventIsOneJsonLineWhateverItsText) {
    // The process id keeps test processes running at the same time apart. Clearing the directory
    // first matters because an old events file would add lines to the count.
    const auto dir = std::filesystem::temp_directory_path() / ("brisko-sdk-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        World w;
        // The events file is written next to the store's file, so the store has to be set before
        // the scene creates the services.
        w->set_store(std::make_unique<engine::Store>(w.log(), dir / engine::Store::file_name));
        sdk::Services* s = nullptr;
        w.build([&](engine::EngineServices& e) { s = &e.create("Services").add_component<sdk::Services>(); });
        w.run_for(1.0);
        // A quote, a newline, a tab and a byte that is not valid UTF-8. An unescaped newline would
        // split the event into two lines, and neither would parse.
        s->analytics.log_event("quote\" and\nnewline", {{"text", std::string("tab\there \xff")}, {"n", 3LL}});
        s->analytics.log_event("plain");
        s->analytics.set_collection_enabled(false);
        s->analytics.log_event("dropped");
    }
    std::ifstream in(dir / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    // parse throws on a malformed line, which fails the test.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "quote\" and\nnewline");
    EXPECT_EQ(lines[0]["parameters"]["n"], 3);
    EXPECT_NEAR(lines[0]["game_time"].get<double>(), 1.0, 0.05);
    EXPECT_EQ(lines[1]["name"], "plain");
    EXPECT_TRUE(lines[1]["parameters"].empty());
    std::filesystem::remove_all(dir);
}

// The events file is written without building a JSON document; each line
// must still be, byte for byte, what the JSON library makes of the event.
TEST(SimulatedAnalytics, EachLineIsTheJsonLibrarysOwnTextOfTheEvent) {
    const auto dir = std::filesystem::temp_directory_path() / ("brisko-sdk-text-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    using P = std::vector<sdk::Parameter>;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Values picked for their spelling: negative zero, exponents, a whole double that keeps its
    // \".0\", and NaN and infinity, which JSON cannot hold and the library writes as null. In
    // \"twice\" the second \"a\" replaces the first value but keeps its place, giving a, b, c with
    // a = \"last\".
    const std::vector<std::pair<std::string, P>> events{
        {"ad_impression",
         {{"ad_platform", std::string("Brisko mediation")}, {"value", 0.0006}, {"currency", std::string("USD")}}},
        {"numbers",
         {{"zero", 0.0},
          {"minus_zero", -0.0},
          {"tiny", 1e-7},
          {"tenth", 0.1},
          {"big", 1e21},
          {"whole", 3.0},
          {"third", 1.0 / 3.0},
          {"nan", nan},
          {"inf", -inf},
          {"max", std::numeric_limits<double>::max()}}},
        {"integers", {{"min", std::numeric_limits<long long>::min()}, {"max", 9223372036854775807LL}, {"z", 0LL}}},
        {"text \"quoted\" \\ tab\t", {{"ctl\x01\x1f", std::string("\x7f del, \xc3\xa9, bad \xff\xfe, \n")}}},
        {"twice", {{"a", 1.0}, {"b", std::string("x")}, {"a", std::string("last")}, {"c", 2LL}}},
        {"", {}},
    };
    // The times are taken from the events kept in memory, so the expected text is made from the
    // very double that was logged and not from a recomputed one.
    std::vector<double> times;
    {
        World w;
        w->set_store(std::make_unique<engine::Store>(w.log(), dir / engine::Store::file_name));
        sdk::Services* s = nullptr;
        w.build([&](engine::EngineServices& e) { s = &e.create("Services").add_component<sdk::Services>(); });
        for (const auto& [name, params] : events) {
            // An uneven step gives game times with long fractions, which test number formatting
            // harder than whole seconds would.
            w.run_for(0.37);
            s->analytics.log_event(name, params);
            times.push_back(s->analytics.events().back().game_time);
        }
    }
    std::ifstream in(dir / "analytics.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        // ordered_json keeps keys in insertion order. Plain json would sort them, and the bytes
        // would differ.
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        for (const auto& p : events[i].second) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
        const nlohmann::ordered_json json = {
            {"name", events[i].first}, {"parameters", params}, {"game_time", times[i]}};
        // -1 means no indentation, false leaves valid UTF-8 unescaped, and replace turns invalid
        // bytes into U+FFFD where dump would otherwise throw.
        EXPECT_EQ(lines[i], json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) << events[i].first;
    }
    std::filesystem::remove_all(dir);
}

// Every line of the events file, parsed; a line that does not parse is a failure.
std::vector<nlohmann::json> event_lines(const std::filesystem::path& file, std::string& failures) {
    // A file that cannot be opened gives no lines and adds nothing to failures, so callers also
    // check what they got back.
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a bad line comes back as a discarded value, so the remaining lines
        // are still read.
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_discarded())
            failures += "a line does not parse: " + line.substr(0, 120) + "\n";
        else
            lines.push_back(std::move(parsed));
    }
    return lines;
}

// On a disk that fills up, a line is written whole or not at all, the
// failure is one error line, and writing goes on once there is room again.
std::string analytics_on_a_full_disk(const std::filesystem::path& dir) {
    // Problems are collected as text because this runs in a forked child, where a failed gtest
    // expectation would not reach the parent's results.
    std::string failures;
    World w;
    w->set_store(std::make_unique<engine::Store>(w.log(), dir / engine::Store::file_name));
    sdk::Services* s = nullptr;
    w.build([&](engine::EngineServices& e) { s = &e.create("Services").add_component<sdk::Services>(); });
    w.run_for(1.0);
    s->analytics.log_event("before");
    testing_support::fill_disk(dir / "filler");
    // The file's last page still has room for some lines, then one is cut off.
    const std::string padding(100, 'p');
    for (int i = 0; i < 100; ++i)
        s->analytics.log_event("full", {{"padding", padding}, {"i", static_cast<long long>(i)}});
    // Many of the hundred writes fail, yet the log may hold just one error for them all.
    std::size_t errors = 0;
    for (const auto& line : w.log().lines()) errors += line.level == engine::LogLevel::Error;
    if (errors != 1) failures += "expected one error line, got " + std::to_string(errors) + "\n";
    std::filesystem::remove(dir / "filler");
    s->analytics.log_event("after");
    if (!w.logged("works again")) failures += "no line says writing works again\n";
    const auto lines = event_lines(s->analytics.events_file(), failures);
    // \"before\" was logged while there was room and \"after\" once the filler was gone, so both
    // must have survived.
    if (lines.empty() || lines.front()["name"] != "before" || lines.back()["name"] != "after")
        failures += "the first and last events are not there\n";
    // Skips the first and last lines. With before, 0, 1, 2, after, indexes 1 to 3 are compared
    // with 0 to 2, so a gap among the padded events shows up. Writing i + 1 < size() avoids the
    // unsigned wrap of size() - 1 on an empty list.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        if (lines[i]["parameters"]["i"] != static_cast<long long>(i - 1)) failures += "a line out of order\n";
    return failures;
}

TEST(SimulatedAnalytics, ALineIsWrittenWholeOrNotAtAllOnAFullDisk) {
    testing_support::ScratchDir dir;
    std::string why;
    // An empty optional means the disk could not be mounted and the test is skipped; an empty
    // string means the body ran and found nothing wrong.
    const auto result = testing_support::on_small_disk(
        dir.path(), 64, [&] { return analytics_on_a_full_disk(dir.path()); }, why);
    if (!result) GTEST_SKIP() << "cannot mount a small disk here (" << why << "); the full-disk story is skipped";
    EXPECT_EQ(*result, "");
}

// The file turns over at its size limit, keeping one older file, and memory
// keeps a window of the newest events; every line still parses.
TEST(SimulatedAnalytics, TheFileTurnsOverAtItsLimitAndMemoryKeepsTheNewestEvents) {
    // Declared before the World, so the directory is removed only after the World is destroyed.
    testing_support::ScratchDir dir;
    World w;
    w->set_store(std::make_unique<engine::Store>(w.log(), dir / engine::Store::file_name));
    sdk::Services* s = nullptr;
    w.build([&](engine::EngineServices& e) { s = &e.create("Services").add_component<sdk::Services>(); });
    w.run_for(1.0);
    // Each line takes over 50 bytes, so 500 events make more than 25,000, over twelve times this
    // limit, and the file turns over many times.
    s->analytics.max_file_bytes = 2000;
    s->analytics.max_events_kept = 40;
    for (long long i = 0; i < 500; ++i) s->analytics.log_event("event", {{"i", i}});

    const auto& kept = s->analytics.events();
    ASSERT_FALSE(kept.empty());
    EXPECT_LE(kept.size(), 40u);
    // The lower bound leaves room for dropping old events several at a time instead of one for
    // each new event.
    EXPECT_GE(kept.size(), 30u);
    EXPECT_EQ(std::get<long long>(kept.back().parameters[0].value), 499);

    std::string failures;
    const auto older = event_lines(dir / "analytics.1.jsonl", failures);
    const auto newer = event_lines(dir / "analytics.jsonl", failures);
    EXPECT_EQ(failures, "");
    EXPECT_LE(std::filesystem::file_size(dir / "analytics.jsonl"), 2000u);
    EXPECT_LE(std::filesystem::file_size(dir / "analytics.1.jsonl"), 2000u);
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(newer.empty());
    // The two files are the newest events in order, with none missing between them.
    long long next = older.front()["parameters"]["i"];
    // next runs on from the older file into the newer one, so an event lost or repeated at the
    // turnover breaks the sequence.
    for (const auto* part : {&older, &newer})
        for (const auto& line : *part) EXPECT_EQ(line["parameters"]["i"], next++);
    // The last event carries 499, so ending at 500 shows that the newest one reached the disk.
    EXPECT_EQ(next, 500);
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.2.jsonl"));
}

// A line a killed run left unfinished is taken off, not glued to the next one.
TEST(SimulatedAnalytics, ALineCutOffByAKilledRunIsDropped) {
    testing_support::ScratchDir dir;
    // The second line has no closing newline. Appending straight after it would merge \"cut\" and
    // \"next\" into one line that does not parse.
    testing_support::write_file(dir / "analytics.jsonl",
                                "{\"name\":\"whole\",\"parameters\":{},\"game_time\":1}\n{\"name\":\"cut");
    World w;
    w->set_store(std::make_unique<engine::Store>(w.log(), dir / engine::Store::file_name));
    sdk::Services* s = nullptr;
    w.build([&](engine::EngineServices& e) { s = &e.create("Services").add_component<sdk::Services>(); });
    w.run_for(1.0);
    s->analytics.log_event("next");
    std::string failures;
    const auto lines = event_lines(dir / "analytics.jsonl", failures);
    EXPECT_EQ(failures, "");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "whole");
    EXPECT_EQ(lines[1]["name"], "next");
}

}  // namespace
