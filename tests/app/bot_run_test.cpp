// The bots, end to end: the game binary launched with --bot on a fresh data
// directory plays every stage and exits 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/Process.hpp"

namespace fs = std::filesystem;

namespace {

// Starts the game through a shell, always headless, with its data in a folder under the test's
// scratch directory, and judges it by exit code, stdout and the files left behind. GoogleTest
// builds a new fixture for each test and each parameter, so no bot sees another's store. The
// parameterised test takes a bot name with its stages, checks every stage's line in stdout, then
// looks for expected text on chosen lines. The last test uses the same launcher for runs that must
// be refused with exit code 2.
class Bots : public ::testing::Test {
protected:
    // Paths are single-quoted for the shell, while `args` goes in bare so that it splits into
    // separate arguments. Stderr goes to its own file, which keeps log text out of the output
    // searched for stage lines.
    testing_support::CommandOutput run(const std::string& args) {
        return testing_support::run_capturing(std::string("'") + BRISKO_CITY_BINARY + "' --headless --data-dir '" +
                                              (dir_ / "data").string() + "' " + args + " 2>'" +
                                              (dir_ / "err").string() + "'");
    }
    // Must stay above `dir_`: members initialise in declaration order, and `dir_` reads its path
    // from this one.
    testing_support::ScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
};

// True when the first thing after the stage's name, spaces aside, is "passed". For "stage menu
// passed" the head is 11 characters long, and both searches land on the same "p"; had the line
// said something else, a "passed" further down would be found at a different position. The
// trailing space in the head stops a stage name from matching a longer one that begins with it.
bool passed(const std::string& out, const std::string& stage) {
    const std::string head = "stage " + stage + " ";
    const auto at = out.find(head);
    return at != std::string::npos && out.find("passed", at) == out.find_first_not_of(' ', at + head.size());
}

struct Case {
    const char* bot;
    std::vector<const char*> stages;
    // Text that a stage's line shows: its coins, the keys it stored.
    std::vector<std::pair<std::string, std::string>> line_shows;
};

// The coins the watched ad pays, on the coins-ad line.
const std::vector<std::pair<std::string, std::string>> kCoinsAdPays = {{"coins-ad", "coins=1000"},
                                                                       {"coins-ad", "\"Total Money\"=1000"}};

// GoogleTest finds this by argument-dependent lookup and prints the bot's name for a parameter
// instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.bot; }

class EachBot : public Bots, public ::testing::WithParamInterface<Case> {};

// Every stage passes and its line shows the coins and the keys it stored.
TEST_P(EachBot, PlaysEveryStageFromAFreshStore) {
    const Case& c = GetParam();
    const auto r = run(std::string("--bot ") + c.bot);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    for (const char* stage : c.stages) EXPECT_TRUE(passed(r.out, stage)) << stage << "\n" << r.out;
    // The bot's closing summary line is wanted as well as the separate stage lines.
    EXPECT_NE(r.out.find(std::string("bot ") + c.bot + ": all"), std::string::npos) << r.out;
    for (const auto& [stage, shows] : c.line_shows) {
        const auto at = r.out.find("stage " + stage + " ");
        // Fatal, because the `substr` below would throw if it were given `npos`.
        ASSERT_NE(at, std::string::npos) << stage << "\n" << r.out;
        // Cut to the one line, so that text on another stage's line cannot satisfy the check. If
        // the output ends without a newline, the count becomes very large and `substr` stops at
        // the end.
        const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
        EXPECT_NE(line.find(shows), std::string::npos) << line;
    }
    EXPECT_TRUE(fs::exists(dir_ / "data" / "progress.sqlite3"));
}

INSTANTIATE_TEST_SUITE_P(
    Bots, EachBot,
    ::testing::Values(
        Case{"first-launch",
             {"privacy", "consent", "kill-the-person", "drive-to-the-mark", "walk-to-helicopter", "fly-to-the-menu",
              "menu", "coins-ad", "buy-character", "confirm", "mission-finish", "money-pickup", "rewarded-unlock"},
             kCoinsAdPays},
        Case{"mission",
             {"menu", "coins-ad", "buy-character", "confirm", "mission-finish", "mission-limit"},
             kCoinsAdPays},
        // Each gun's unlock is stored as the pickup's stage gets it.
        Case{"combat",
             {"menu", "city", "pistol-hit", "rifle-pickup", "rocket-pickup", "shotgun-pickup", "laser-pickup",
              "every-gun", "reload-empty", "reload-manual", "laser-overheat", "rocket-hit"},
             {{"rifle-pickup", "\"waponsid1\"=1"},
              {"rocket-pickup", "\"waponsid3\"=1"},
              {"shotgun-pickup", "\"waponsid2\"=1"},
              {"laser-pickup", "\"waponsid4\"=1"}}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
        // "first-launch" becomes "firstlaunch".
        std::string name = info.param.bot;
        std::erase(name, '-');
        return name;
    });

TEST_F(Bots, ABotNeverPlaysOverAStoreThatIsThereOrByAnUnknownName) {
    fs::create_directories(dir_ / "data");
    const fs::path store = dir_ / "data" / "progress.sqlite3";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game starts.
    std::ofstream(store) << "a player's progress";
    EXPECT_EQ(run("--bot first-launch").exit_code, 2);
    EXPECT_EQ(fs::file_size(store), std::string("a player's progress").size());
    // With the store gone, the next two refusals can only come from the command line itself: an
    // unknown bot, then a bot combined with a scene.
    fs::remove(store);
    EXPECT_EQ(run("--bot nobody").exit_code, 2);
    EXPECT_EQ(run("--bot first-launch --scene Menu").exit_code, 2);
    EXPECT_FALSE(fs::exists(store));
}

}  // namespace
