/*
 * Starts the built game as a separate process through a shell command and judges it by its exit
 * code and by what it printed to a log in a scratch directory. One test plays a second with no
 * display to be found, the other feeds it options it must refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/Process.hpp"

namespace {

using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDir;

// The path comes from a macro that has to be defined when this test is compiled.
const std::string kGame = BRISKO_CITY_BINARY;

// A machine without a display still plays: headless, saying why in one line.
TEST(Headless, WithoutADisplayTheGamePlaysHeadlessAndExitsCleanly) {
    ScratchDir dir;
    const auto log = dir / "log.txt";
    // Both display variables are removed for the child process, so the result is the same on a
    // desktop as on a bare machine.
    const int rc = run_command("env -u DISPLAY -u WAYLAND_DISPLAY " + kGame + " --seconds 1 --data-dir " +
                               dir.path().string() + " 2>" + log.string());
    const std::string text = read_file(log);
    EXPECT_EQ(rc, 0) << text;
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_NE(text.find("playing 1.00 s headless"), std::string::npos) << text;
}

TEST(Headless, BadOptionsSayWhatIsWrongAndExitWithTwo) {
    ScratchDir dir;
    const auto log = dir / "log.txt";
    struct Case {
        const char* args;
        const char* says;
    };
    for (const Case& c :
         {Case{"--seconds soon", "--seconds"}, Case{"--seconds -3", "--seconds"}, Case{"--seed x", "--seed"},
          Case{"--window 10x10", "--window"}, Case{"--window wide", "--window"},
          Case{"--headless --screenshot a.png", "excludes"}, Case{"--frobnicate", "--frobnicate"}}) {
        // Each run overwrites the log, so the text read next belongs to this case alone.
        const int rc = run_command("env -u DISPLAY -u WAYLAND_DISPLAY " + kGame + " " + c.args + " 2>" + log.string());
        const std::string text = read_file(log);
        EXPECT_EQ(rc, 2) << c.args;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.args << ": " << text;
    }
    // The version goes to standard output, hence the plain redirect here where the error cases
    // capture standard error.
    EXPECT_EQ(run_command(kGame + " --version >" + log.string()), 0);
    EXPECT_NE(read_file(log).find("brisko-city "), std::string::npos);
}

}  // namespace
