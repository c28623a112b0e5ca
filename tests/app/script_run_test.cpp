// The game binary itself: scripted runs, recordings and their digests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Process.hpp"

namespace fs = std::filesystem;

namespace {

// Plays scripts through the real binary and compares the digest it prints at the end, which stands
// for the state the run finished in. A test writes or picks a script, runs the game under a named
// data directory, and gets back the exit code, stdout and stderr. Runs that should agree use
// different names, so progress saved by one cannot reach the next. Exit codes carry meaning: 0 for
// a finished run, 1 for a recording that fails while being written, 2 for input that is refused or
// a script line that cannot be carried out.
struct GameRun {
    // Starts at -1, which no process that exits normally reports, so an unfilled result cannot
    // look like success.
    int exit_code = -1;
    std::string out;
    std::string err;
};

class ScriptRun : public ::testing::Test {
protected:
    // The temporary stream closes within the statement, so the returned path can go straight to
    // the game.
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p;
    }

    // Runs the game with its own fresh data directory under the test's folder.
    GameRun run(const std::string& data, const std::string& args) {
        // The log sits beside the data directory, not in it, so `dir_ / data` exists only if the
        // game made it. Tests rely on this to show that nothing was stored. Using the same name
        // again reuses the directory and overwrites the log.
        const fs::path err = dir_ / (data + ".err");
        const auto r =
            testing_support::run_capturing(std::string("'") + BRISKO_CITY_BINARY + "' --headless --data-dir '" +
                                           (dir_ / data).string() + "' " + args + " 2>'" + err.string() + "'");
        return {r.exit_code, r.out, testing_support::read_file(err)};
    }

    // The 16 hex digits of the "digest: " line, or empty.
    static std::string digest_of(const GameRun& r) {
        // The label is 8 characters long, and the 17 after it should be 16 digits and a newline.
        // The length is tested first because `hex[16]` needs it. `find_first_not_of` returning 16
        // means that the newline is the first character that isn't a lowercase hex digit, so a
        // shorter, longer or uppercase digest gives an empty string.
        const std::size_t at = r.out.find("digest: ");
        if (at == std::string::npos) return {};
        const std::string hex = r.out.substr(at + 8, 17);
        const bool ok = hex.size() == 17 && hex[16] == '\n' && hex.find_first_not_of("0123456789abcdef") == 16;
        return ok ? hex.substr(0, 16) : std::string();
    }

    // Returns void because GoogleTest's fatal assertions require it. A fatal failure inside leaves
    // only this helper, not the test that called it.
    void expect_same_digest_and_replay(const fs::path& script, const std::string& args);

    // Declared before `dir_`, whose initialiser reads it.
    testing_support::ScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
};

// Plays the gameplay scene: walking, turning, shooting and jumping, with its
// traffic and people moving on their own meanwhile.
const char* const kPlay =
    "# a few seconds in the city\n"
    "axis Vertical 1\n"
    "0.5 axis Horizontal -0.5\n"
    "@40 press Fire\n"
    "1.2 release Fire\n"
    "tap Jump\n"
    "wait 1\n"
    "axis Vertical 0\n"
    "axis Horizontal 0\n"
    "@200 tap Reload\n"
    "wait 0.5\n";

// Plays `script` twice, recording the first run, then replays the recording:
// all three must end in the same state.
void ScriptRun::expect_same_digest_and_replay(const fs::path& script, const std::string& args) {
    const fs::path recording = dir_ / "run.rec";
    // Shared by the first two runs, which therefore differ only in --record and their data
    // directory.
    const std::string play = args + " --digest --script '" + script.string() + "'";
    const GameRun first = run("one", play + " --record '" + recording.string() + "'");
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const std::string digest = digest_of(first);
    // Without this, a game that printed no digest at all would pass, because empty strings compare
    // equal.
    ASSERT_FALSE(digest.empty()) << first.out;

    // This run has no --record, so a match also shows that recording does not disturb the game.
    const GameRun second = run("two", play);
    ASSERT_EQ(second.exit_code, 0) << second.err;
    EXPECT_EQ(digest_of(second), digest);

    // The recording takes the script's place, while the scene and seed in `args` are passed again
    // just as before.
    const GameRun replay = run("three", args + " --digest --script '" + recording.string() + "'");
    ASSERT_EQ(replay.exit_code, 0) << replay.err;
    EXPECT_EQ(digest_of(replay), digest);
}

TEST_F(ScriptRun, TheSameScriptAndSeedGiveTheSameDigestAndARecordingReplaysToIt) {
    expect_same_digest_and_replay(write("play.script", kPlay), "--scene Gameplay --seed 5");
}

// From the launch scene through privacy, consent and the ad services' timed
// answers into the tutorial.
TEST_F(ScriptRun, TheFirstLaunchEndsTheSameEveryTimeAndItsRecordingReplays) {
    // No --scene is given, so the game begins where a normal launch does.
    expect_same_digest_and_replay(fs::path(BRISKO_SOURCE_DIR) / "scripts/first-launch.script", "--seed 2");
}

TEST_F(ScriptRun, ARecordedRunWithoutAScriptReplaysToItsDigest) {
    const fs::path recording = dir_ / "idle.rec";
    // Here --seconds ends the live run. The replay below is given no length, so it has to stop
    // where the recording ends.
    const GameRun live = run("one", "--scene Gameplay --seconds 1.5 --digest --record '" + recording.string() + "'");
    ASSERT_EQ(live.exit_code, 0) << live.err;
    const GameRun replay = run("two", "--scene Gameplay --digest --script '" + recording.string() + "'");
    ASSERT_EQ(replay.exit_code, 0) << replay.err;
    // Guards the next comparison against two empty digests.
    EXPECT_FALSE(digest_of(live).empty());
    EXPECT_EQ(digest_of(replay), digest_of(live));
}

// A recording that could not be written is a failed run, not a success with a
// file that will not replay.
TEST_F(ScriptRun, ARecordingThatCannotBeWrittenFailsTheRun) {
    // On Linux this device can be opened but every write to it fails as if the disk were full, so
    // the error comes during the run and not when the file is opened. Other systems may lack it.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const GameRun r = run("one", "--scene Gameplay --seconds 0.5 --record /dev/full");
    // 1, not 2: the command line was acceptable and the run itself failed.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("writing the recording /dev/full failed"), std::string::npos) << r.err;
}

TEST_F(ScriptRun, ADesktopScriptPlaysWithoutATouchScreenAndItsRecordingSaysHowToReplayIt) {
    // As a window records: the device first, then its screen and the player's input.
    const fs::path script = write("window.rec", "desktop\n@1 screen 1280 720\n@1 axis Vertical 1\n@30 end\n");
    const fs::path recording = dir_ / "again.rec";
    const GameRun r = run("one", "--scene Gameplay --seed 3 --offline --digest --script '" + script.string() +
                                     "' --record '" + recording.string() + "'");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::ifstream in(recording);
    std::ostringstream text;
    text << in.rdbuf();
    // The recorder writes "desktop" only when the game set the device up without a touch screen.
    const std::string head = "# recorded by brisko-city from " + script.string() +
                             "\n# replay with a fresh --data-dir: brisko-city --headless --script " +
                             recording.string() +
                             " --seed 3 --scene Gameplay --offline\n"
                             "desktop\n@1 screen 1280 720\n";
    // Only the start is compared as a block: the two comment lines, then the device and its
    // screen, in that order. The replay command must name the seed, scene and --offline that this
    // run was given.
    EXPECT_EQ(text.str().rfind(head, 0), 0u) << text.str();
    EXPECT_NE(text.str().find("@1 axis Vertical 1\n"), std::string::npos) << text.str();
    // The newline in front makes this match a whole line, so the recording ends on the same frame
    // as the script it came from.
    EXPECT_NE(text.str().find("\n@30 end\n"), std::string::npos) << text.str();
    const GameRun replay =
        run("two", "--scene Gameplay --seed 3 --offline --digest --script '" + recording.string() + "'");
    ASSERT_EQ(replay.exit_code, 0) << replay.err;
    EXPECT_EQ(digest_of(replay), digest_of(r));
}

// Keeps the script that ships with the sources playable; its digest only has to be present, not
// equal to a fixed value.
TEST_F(ScriptRun, TheExampleScriptPlays) {
    const GameRun r = run(
        "data", std::string("--scene Gameplay --digest --script '") + BRISKO_SOURCE_DIR + "/scripts/example.script'");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(digest_of(r).empty());
}

// Three refusals that come before the store opens: a script that does not parse, a script that
// cannot be read and a recording that cannot be created. They share the name "data", so the final
// check covers them all.
TEST_F(ScriptRun, ABadScriptExitsTwoNamingItsLinesAndStoresNothing) {
    const fs::path script = write("bad.script", "wait 1\npress Trigger\nwait soon\n");
    const GameRun r = run("data", "--digest --script '" + script.string() + "'");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find(script.string() + ":2: unknown button 'Trigger'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(script.string() + ":3: "), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("digest:"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "data")) << "a script that fails to parse must not open the store";

    const GameRun missing = run("data", "--script '" + (dir_ / "none.script").string() + "'");
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_NE(missing.err.find("none.script: cannot read the script"), std::string::npos) << missing.err;

    // The parent folders do not exist, and the game must refuse instead of creating them.
    const GameRun unwritable = run("data", "--seconds 1 --record '" + (dir_ / "no/such/dir/run.rec").string() + "'");
    EXPECT_EQ(unwritable.exit_code, 2);
    EXPECT_NE(unwritable.err.find("cannot write the recording"), std::string::npos) << unwritable.err;
    EXPECT_FALSE(fs::exists(dir_ / "data"));
}

TEST_F(ScriptRun, ALineThatFailsWhilePlayingExitsTwoNamingIt) {
    // Every line here parses; the click can fail only once the scene is running, 0.2 seconds in.
    // The message still has to give the script's line number and the command, and the run must end
    // without a digest.
    const fs::path script = write("lost.script", "wait 0.2\nclick Canvas/NoSuchPanel/Button\nwait 5\n");
    const GameRun r = run("data", "--scene Gameplay --digest --script '" + script.string() + "'");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find(script.string() + ":2: click Canvas/NoSuchPanel/Button: no object at that path"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("digest:"), std::string::npos);
}

}  // namespace
