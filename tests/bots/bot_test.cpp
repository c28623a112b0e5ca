/*
 * Runs small hand-built bots through bots::run_bot and checks both the return code and the text
 * report. Stages are lambdas that get a bots::Player, use it to advance the game or wait, and
 * return whether they passed; the first false or error ends the run. The helper run() gathers the
 * report into a string, so the tests can look for the stage name and the error. The later tests
 * skip the bot and drive a Player directly, to pin down which of several objects it picks and
 * which buttons it may click.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include "bots/Bot.hpp"
#include "bots/Player.hpp"
#include "engine/Ref.hpp"
#include "engine/Ui.hpp"
#include "support/World.hpp"

namespace {

// The flag in the second field tells the two kinds apart: false puts the value in the int field,
// true in the float field, and the field not in use stays zero.
engine::Store::Entry int_entry(const char* key, int v) { return {key, false, v, 0.0f}; }
engine::Store::Entry float_entry(const char* key, float v) { return {key, true, 0, v}; }

TEST(BotStages, ChangedKeysNameWhatWasAddedChangedOrRemoved) {
    const std::vector<engine::Store::Entry> before = {int_entry("Total Money", 300), float_entry("Music", 0.5f),
                                                      int_entry("concent", 1)};
    // entries() lists keys in byte order
    std::vector<engine::Store::Entry> sorted = before;
    // changed_keys gets its lists in key order. By bytes capitals come before small letters, so
    // "concent" goes last, after "Music" and "Total Money".
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.key < b.key; });
    const std::vector<engine::Store::Entry> after = {float_entry("Music", 0.25f), int_entry("Tatorial", 1),
                                                     int_entry("Total Money", 300)};
    // "Total Money" is 300 on both sides and so is not listed, while "concent" is in the first
    // list alone and shows as removed.
    EXPECT_EQ(bots::changed_keys(sorted, after), "\"Music\"=0.25, \"Tatorial\"=1, \"concent\"=(removed)");
    EXPECT_EQ(bots::changed_keys(sorted, sorted), "-");
    // Same number, other kind: a change a reader of the store would see.
    EXPECT_EQ(bots::changed_keys({int_entry("Quality", 0)}, {float_entry("Quality", 0.0f)}), "\"Quality\"=0");
}

// Plays the bot at 60 frames a second and returns its whole report; rc receives run_bot's result.
// The report goes to a temporary file, which must be rewound before it is read back and which is
// deleted on closing.
std::string run(testing_support::World& w, const bots::Bot& bot, int& rc) {
    std::FILE* f = std::tmpfile();
    rc = bots::run_bot(w.engine(), bot, 1.0f / 60.0f, f);
    std::rewind(f);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) out += buf;
    std::fclose(f);
    return out;
}

TEST(BotStages, TheRunStopsAtTheFirstFailingStageAndNamesIt) {
    testing_support::World w;
    bool third_ran = false;
    const bots::Bot bot{"test",
                        "",
                        nullptr,
                        {{"first",
                          [](bots::Player& p) {
                              p.play(0.5);
                              return true;
                          }},
                         {"second", [](bots::Player& p) { return p.wait_for("Nowhere/Button", 1.0); }},
                         {"third", [&](bots::Player&) { return third_ran = true; }}}};
    int rc = 0;
    const std::string out = run(w, bot, rc);
    EXPECT_EQ(rc, bots::kStageFailed);
    EXPECT_FALSE(third_ran);
    EXPECT_NE(out.find("stage first"), std::string::npos) << out;
    EXPECT_NE(out.find("error: Nowhere/Button not seen within 1.0 s"), std::string::npos) << out;
    EXPECT_NE(out.find("bot test: FAILED at stage second (1 of 3 stages passed)"), std::string::npos) << out;
    // Half a second of play in the first stage plus the full one-second wait in the second makes
    // 1.5 s; the 0.05 s of slack is three frames.
    EXPECT_NEAR(w->time().unscaled_time(), 1.5, 0.05) << "the wait gave up at its time-out";
}

// A stage watching something the game took away fails with the engine's
// error instead of taking the run down.
TEST(BotStages, AStageThatLosesWhatItWatchedFailsNamingIt) {
    testing_support::World w;
    auto& gun = w->create("Gun");
    // The text given here is the label that the error message quotes once the reference has
    // nothing to point to.
    engine::Ref<engine::GameObject> watched{"the gun in hand"};
    watched = gun;
    const bots::Bot bot{"test", "", nullptr, {{"gone", [&](bots::Player& p) {
                                                   // The object goes first and some frames pass before
                                                   // the Ref is read, so the read in the return line is
                                                   // what raises the error.
                                                   w->destroy(gun);
                                                   p.play(0.1);
                                                   return watched->active_self();
                                               }}}};
    int rc = 0;
    const std::string out = run(w, bot, rc);
    EXPECT_EQ(rc, bots::kStageFailed);
    EXPECT_NE(out.find("error: missing scene reference 'the gun in hand'"), std::string::npos) << out;
    EXPECT_NE(out.find("bot test: FAILED at stage gone"), std::string::npos) << out;
}

// People share a path; a player looks at the nearest one that shows.
TEST(BotStages, APlayerSeesTheNearestOfThoseThatShareAPath) {
    testing_support::World w;
    auto& street = w->create("Street");
    // From the origin the distances are 10, 3 and 6, so the second person wins; from x = -20 they
    // are 30, 23 and 14, so the third does. With the second switched off, the third is nearest to
    // the origin too.
    const float xs[] = {10.0f, 3.0f, -6.0f};
    std::vector<engine::GameObject*> people;
    for (float x : xs) {
        people.push_back(&w->create("Person", &street));
        people.back()->set_position(engine::Vec3(x, 0.0f, 0.0f));
    }
    bots::Player p(w.engine(), 1.0f / 60.0f);
    EXPECT_EQ(p.nearest("Street/Person", glm::vec3(0.0f)), people[1]);
    EXPECT_EQ(p.nearest("Street/Person", glm::vec3(-20.0f, 0.0f, 0.0f)), people[2]);
    people[1]->set_active(false);
    EXPECT_EQ(p.nearest("Street/Person", glm::vec3(0.0f)), people[2]);
    EXPECT_EQ(p.nearest("Street/Nobody", glm::vec3(0.0f)), nullptr);
    // find takes no position: it gives the first person created, though that one is the farthest
    // from the origin.
    EXPECT_EQ(p.find("Street/Person"), people[0]);
}

TEST(BotStages, APlayerClicksOnlyButtonsThatShow) {
    testing_support::World w;
    auto& panel = w->create("Canvas");
    auto& b = w->create("Go", &panel);
    int clicks = 0;
    b.add_component<engine::Button>().on_click.add_listener([&] { ++clicks; });
    bots::Player p(w.engine(), 1.0f / 60.0f);
    // Switching off the parent is enough: the button itself stays active but no longer shows.
    panel.set_active(false);
    EXPECT_FALSE(p.click("Canvas/Go"));
    EXPECT_EQ(p.error(), "Canvas/Go does not show");
    panel.set_active(true);
    EXPECT_TRUE(p.click("Canvas/Go"));
    EXPECT_FALSE(p.click("Canvas"));
    EXPECT_EQ(p.error(), "Canvas is not a button");
    // Three clicks were tried and one was accepted, so a refused click must not reach the
    // listener.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
