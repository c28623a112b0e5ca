// The command line parsed in process: what each bad value says, that help
// and version stop with 0, and what a good line sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.hpp"

namespace {

using app::parse_command_line;

// Calls the parser directly, with no game process, and reads the three things it returns: the
// options, an exit code and a message. The options are empty whenever the program should stop,
// which covers both a bad line and a request for help or version; the exit code tells those two
// apart. The refusals are a table of argument lists, each paired with a fragment its message must
// contain, and one loop applies the same checks to every row. The last test reads the options of
// accepted lines, including defaults and options that imply others.
struct Bad {
    std::vector<std::string> args;
    // A fragment of the expected message: the option's name, the rejected value or a phrase such
    // as "excludes", so rewording the rest of a message breaks nothing here.
    const char* says;
};

// The rows fall into a few kinds: malformed or out-of-range numbers, empty values, an option with
// its value left off, pairs that cannot go together, and words the parser doesn't know. The
// "./x/../a.script" row needs paths compared after they are normalised, since as plain text the
// two names differ. To cover a new option, add rows; the loop needs no change.
TEST(CommandLine, EveryBadValueStopsWithTwoAndALineNamingWhatIsWrong) {
    const std::vector<Bad> cases = {
        {{"--seconds", "soon"}, "--seconds"},
        {{"--seconds", "-3"}, "--seconds"},
        {{"--seconds", "1e30"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", ""}, "--seconds"},
        // Plain decimal numbers only: what is typed is what it looks like.
        {{"--seconds", "0x10"}, "--seconds"},
        {{"--seconds", " 5"}, "--seconds"},
        {{"--seconds", "5 "}, "--seconds"},
        {{"--seconds", "+5"}, "--seconds"},
        {{"--seconds", "1e3"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--seconds", "1.2.3"}, "--seconds"},
        {{"--seconds", "."}, "--seconds"},
        {{"--soak", "0x10"}, "--soak"},
        {{"--soak", " 5"}, "--soak"},
        {{"--scene", "nope"}, "nope"},
        {{"--script", "a.script", "--record", "a.script"}, "overwrite the script"},
        {{"--script", "a.script", "--record", "./x/../a.script"}, "overwrite the script"},
        {{"--seconds"}, "--seconds"},
        {{"--seed", "x"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "99999999999999999999999"}, "--seed"},
        {{"--window", "10x10"}, "--window"},
        {{"--window", "wide"}, "--window"},
        {{"--window", "1280x"}, "--window"},
        {{"--window", "99999999999x720"}, "--window"},
        {{"--view", "3D"}, "--view"},
        {{"--view", "map", "--headless"}, "excludes"},
        {{"--touch", "--headless"}, "excludes"},
        {{"--touch", "--script", "play.script"}, "excludes"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--scene", ""}, "--scene"},
        {{"--script", ""}, "--script"},
        {{"--screenshot", "a.png", "--headless"}, "excludes"},
        {{"--bot", "nobody"}, "nobody"},
        {{"--bot", "mission", "--scene", "Menu"}, "excludes"},
        {{"--soak", "0"}, "--soak"},
        {{"--soak", "-1"}, "--soak"},
        {{"--soak", "5", "--bot", "mission"}, "excludes"},
        {{"--soak", "5", "--seconds", "3"}, "excludes"},
        {{"--script", "a.script", "--realtime"}, "--realtime"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"stray"}, "stray"},
    };
    for (const Bad& c : cases) {
        std::string line;
        // Brackets make blanks and empty values visible in a failure: the row with " 5" prints as
        // "[--seconds] [ 5] ".
        for (const auto& a : c.args) line += "[" + a + "] ";
        const app::CommandLine r = parse_command_line(c.args);
        EXPECT_FALSE(r.options) << line;
        EXPECT_EQ(r.exit_code, app::kBadCommandLine) << line;
        // `rfind` with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(r.message.rfind("brisko-city: ", 0), 0u) << line << r.message;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << line << r.message;
        // Every refusal must also point the user to the help.
        EXPECT_NE(r.message.find("--help"), std::string::npos) << line << r.message;
    }
}

// Exit code 0 comes with empty options here, so a caller has to look at the options, not the code,
// to know whether to play.
TEST(CommandLine, HelpAndVersionStopWithZeroAndTheirText) {
    const app::CommandLine help = parse_command_line({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exit_code, 0);
    // The help has to list the bots by name as well as the options.
    for (const char* named : {"--seconds", "--bot", "--soak", "first-launch", "mission"})
        EXPECT_NE(help.message.find(named), std::string::npos) << named;
    const app::CommandLine version = parse_command_line({"--version"});
    EXPECT_FALSE(version.options);
    EXPECT_EQ(version.exit_code, 0);
    // The name is followed by a space here, where a refusal has a colon, so an error message could
    // not pass for the version.
    EXPECT_EQ(version.message.rfind("brisko-city ", 0), 0u) << version.message;
}

TEST(CommandLine, AGoodLineSetsItsOptionsAndBotsScriptsAndSoaksPlayHeadless) {
    const app::CommandLine plain =
        parse_command_line({"--seconds", "2.5", "--seed", "7", "--window", "640x480", "--data-dir", "d", "--offline"});
    // Fatal, since dereferencing empty options below would be undefined behaviour.
    ASSERT_TRUE(plain.options) << plain.message;
    // Exact comparison works because 2.5, like the other fractions in this test, has an exact
    // binary form.
    EXPECT_EQ(*plain.options->seconds, 2.5);
    EXPECT_EQ(plain.options->seed, 7u);
    EXPECT_EQ(plain.options->width, 640);
    EXPECT_EQ(plain.options->height, 480);
    EXPECT_EQ(plain.options->data_dir, "d");
    EXPECT_TRUE(plain.options->offline);
    EXPECT_FALSE(plain.options->headless);
    EXPECT_FALSE(plain.options->map_view) << "the 3D view unless asked";
    EXPECT_TRUE(parse_command_line({"--view", "map"}).options->map_view);
    // The value is case-sensitive: "3d" is accepted here, while "3D" is among the refused rows
    // above.
    EXPECT_FALSE(parse_command_line({"--view", "3d"}).options->map_view);
    EXPECT_FALSE(plain.options->touch) << "the keyboard unless asked";
    EXPECT_TRUE(parse_command_line({"--touch"}).options->touch);

    // None of these lines passes --headless, so the parser must have set it. The soak row also
    // shows that a fraction of a minute is accepted.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--bot", "mission"}, {"--script", "a.script"}, {"--soak", "0.5"}}) {
        const app::CommandLine r = parse_command_line(args);
        ASSERT_TRUE(r.options) << args[0] << ": " << r.message;
        EXPECT_TRUE(r.options->headless) << args[0];
    }
    // A recording alone records the window's player.
    const app::CommandLine recording = parse_command_line({"--record", "a.rec"});
    ASSERT_TRUE(recording.options) << recording.message;
    EXPECT_FALSE(recording.options->headless);
    // The value stays in minutes as typed; it is not converted to seconds.
    EXPECT_EQ(*parse_command_line({"--soak", "60"}).options->soak_minutes, 60.0);
    EXPECT_EQ(*parse_command_line({"--seconds", "0.25"}).options->seconds, 0.25);
    EXPECT_EQ(*parse_command_line({"--seconds", "31536000"}).options->seconds, 31536000.0);
    // Zero is a valid length for --seconds, although --soak refuses it.
    EXPECT_EQ(*parse_command_line({"--seconds", "0"}).options->seconds, 0.0);
    EXPECT_EQ(parse_command_line({"--scene", "Menu"}).options->scene, "Menu");
}

}  // namespace
