/*
 * Checks how InputScript::parse turns text into commands and how it refuses what is wrong. Good
 * scripts are read field by field through parse_ok; a table of bad lines checks that no script
 * comes back and that the message starts with file and line. Separate tests hold the exact limits,
 * the kinds of file parse_file refuses, and the round trip of words, numbers and key names between
 * writer and parser. No frame runs here: buttons and axes are checked against kNames, object paths
 * for their form alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "engine/InputScript.hpp"
#include "support/Process.hpp"

#include <sys/stat.h>

using engine::InputScript;
using engine::ScriptCommand;
using engine::ScriptVerb;

namespace {

// The error table quotes these names, as in (buttons: Fire, Jump), and a name's list decides
// whether it is a button or an axis.
const engine::InputNames kNames{{"Fire", "Jump"}, {"Horizontal"}};

// On success the error text must stay empty too. On failure the caller gets an empty script and
// goes on, with the test already marked as failed.
InputScript parse_ok(const std::string& text) {
    std::string error;
    auto script = InputScript::parse(text, "play.script", kNames, error);
    EXPECT_TRUE(script) << error;
    EXPECT_EQ(error, "");
    return script ? *script : InputScript{};
}

TEST(InputScriptParse, ReadsEveryVerbWithStampsQuotesAndComments) {
    // The last line begins with a tab and ends with a carriage return, and neither may become part
    // of the verb. The comment behind press Fire is dropped as well.
    const InputScript s = parse_ok(
        "# a whole-line comment\n"
        "\n"
        "press Fire            # held from now\n"
        "@12 release Fire\n"
        "1.5 tap Jump\n"
        "axis Horizontal -0.25\n"
        "key-press Space\n"
        "key-release Space\n"
        "key-tap Escape\n"
        "click Canvas/PauseScreen/Resume\n"
        "click \"Canvas/Main Menu/Play \\\"now\\\"\"\n"
        "slider Canvas/Settings/Volume 0.75\n"
        "dropdown Canvas/Settings/Quality 2\n"
        "wait 0.5\n"
        "wait-until Canvas/Menu\n"
        "wait-until Canvas/Menu 4\n"
        "step 0.02\n"
        "touch Canvas/DrivingControls/Accelerator\n"
        "lift Canvas/DrivingControls/Accelerator\n"
        "\tend\r\n");
    // 20 lines less the comment and the blank one leave 18 commands.
    ASSERT_EQ(s.commands.size(), 18u);
    const auto& c = s.commands;
    EXPECT_EQ(c[0].verb, ScriptVerb::Press);
    EXPECT_EQ(c[0].name, "Fire");
    // Without a stamp a command carries no time of its own and follows the one before it.
    EXPECT_EQ(c[0].when, ScriptCommand::When::Next);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].when, ScriptCommand::When::Frame);
    EXPECT_EQ(c[1].frame, 12);
    EXPECT_EQ(c[2].when, ScriptCommand::When::Time);
    EXPECT_DOUBLE_EQ(c[2].time, 1.5);
    EXPECT_EQ(c[2].verb, ScriptVerb::Tap);
    EXPECT_FLOAT_EQ(c[3].value, -0.25f);
    EXPECT_EQ(c[4].key, engine::Key::Space);
    EXPECT_EQ(c[5].verb, ScriptVerb::KeyRelease);
    EXPECT_EQ(c[6].key, engine::Key::Escape);
    EXPECT_EQ(c[7].name, "Canvas/PauseScreen/Resume");
    // The outer quotes allow the space in the path and are dropped, while the escaped ones stay as
    // part of the name.
    EXPECT_EQ(c[8].name, "Canvas/Main Menu/Play \"now\"");
    EXPECT_FLOAT_EQ(c[9].value, 0.75f);
    EXPECT_EQ(c[10].index, 2);
    // For the waits the value holds seconds: the length of a wait, the time-out of a wait-until.
    EXPECT_FLOAT_EQ(c[11].value, 0.5f);
    EXPECT_FLOAT_EQ(c[12].value, 30.0f);  // the default time-out
    EXPECT_FLOAT_EQ(c[13].value, 4.0f);
    EXPECT_EQ(c[14].verb, ScriptVerb::Step);
    EXPECT_EQ(c[15].verb, ScriptVerb::Touch);
    EXPECT_EQ(c[15].name, "Canvas/DrivingControls/Accelerator");
    EXPECT_EQ(c[16].verb, ScriptVerb::Lift);
    EXPECT_EQ(c[17].verb, ScriptVerb::End);
    EXPECT_EQ(c[17].line, 20);
}

TEST(InputScriptParse, ADesktopLineOpensTheScriptAndScreenLinesCarryASize) {
    // A comment may stand above desktop, but a command may not, as the table below shows.
    const InputScript s = parse_ok("# recorded in a window\ndesktop\n@1 screen 1280 720\n@9 screen 0 0\n");
    EXPECT_TRUE(s.desktop);
    ASSERT_EQ(s.commands.size(), 2u) << "desktop sets the script up; it is no command";
    EXPECT_EQ(s.commands[0].verb, ScriptVerb::Screen);
    EXPECT_EQ(s.commands[0].width, 1280);
    EXPECT_EQ(s.commands[0].height, 720);
    EXPECT_EQ(s.commands[1].width, 0) << "a window shrunk to nothing";
    EXPECT_FALSE(parse_ok("press Fire\n").desktop);
}

struct BadLine {
    const char* text;
    int line;          // the line the error must name
    const char* says;  // part of the error
};

// Shows the script text when a row fails, where GoogleTest would otherwise print the struct's
// bytes.
void PrintTo(const BadLine& b, std::ostream* os) { *os << '"' << b.text << '"'; }

class InputScriptBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(InputScriptBadLine, IsAnErrorNamingFileAndLineAndNothingIsReturned) {
    const BadLine& bad = GetParam();
    std::string error;
    // The path serves the message alone; the text comes from memory, so no such file has to exist.
    const auto script = InputScript::parse(bad.text, "dir/bad.script", kNames, error);
    EXPECT_FALSE(script);
    const std::string where = "dir/bad.script:" + std::to_string(bad.line) + ": ";
    // Must match at position 0, so the message has to open with the place of the error; a mention
    // further on would not do.
    EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    EXPECT_NE(error.find(bad.says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptBadLine,
    ::testing::Values(
        BadLine{"jump Fire", 1, "unknown verb 'jump'"}, BadLine{"wait 1\n\n  fly away\n", 3, "unknown verb 'fly'"},
        BadLine{"press", 1, "press takes a button name, not 0"}, BadLine{"press Fire Jump", 1, "not 2"},
        BadLine{"press Shoot", 1, "unknown button 'Shoot' (buttons: Fire, Jump)"},
        BadLine{"tap Horizontal", 1, "is an axis, not a button"}, BadLine{"axis Fire 1", 1, "is a button, not an axis"},
        BadLine{"axis Sideways 1", 1, "unknown axis"},
        BadLine{"axis Horizontal fast", 1, "'fast' is not an axis value"},
        BadLine{"axis Horizontal nan", 1, "not an axis value"}, BadLine{"axis Horizontal inf", 1, "not an axis value"},
        BadLine{"axis Horizontal 1x", 1, "not an axis value"}, BadLine{"key-press space", 1, "unknown key 'space'"},
        BadLine{"key-tap", 1, "takes a key name"}, BadLine{"click", 1, "takes an object path"},
        BadLine{"touch", 1, "touch takes an object path"}, BadLine{"lift Canvas/Gas Canvas/Brake", 1, "not 2"},
        BadLine{"touch Canvas//Gas", 1, "not an object path"},
        BadLine{"click Canvas//Resume", 1, "is not an object path"}, BadLine{"click /Canvas", 1, "not an object path"},
        BadLine{"click Canvas/", 1, "not an object path"}, BadLine{"click \"\"", 1, "not an object path"},
        BadLine{"slider Canvas/Volume", 1, "an object path and a value"},
        BadLine{"slider Canvas/Volume loud", 1, "not a slider value"},
        BadLine{"dropdown Canvas/Quality -1", 1, "not an option number"},
        BadLine{"dropdown Canvas/Quality 1.5", 1, "not an option number"},
        BadLine{"wait", 1, "takes a number of seconds"}, BadLine{"wait -1", 1, "cannot be negative"},
        BadLine{"wait soon", 1, "not a number of seconds"}, BadLine{"wait-until Canvas/Menu 0", 1, "more than 0"},
        BadLine{"wait-until Canvas/Menu 1 2", 1, "not 3"}, BadLine{"step 0.5 1", 1, "not 2"},
        BadLine{"step 11", 1, "from 0.0001 to 10"}, BadLine{"end now", 1, "end takes nothing"},
        // Limits that keep every script finite: no step so short that a wait
        // never ends, no time or frame past a year.
        BadLine{"step 0\nwait 1", 1, "from 0.0001 to 10"}, BadLine{"step 1e-30", 1, "from 0.0001 to 10"},
        BadLine{"step 0.00009", 1, "from 0.0001 to 10"}, BadLine{"wait 3e38", 1, "more than a year"},
        BadLine{"wait-until Canvas/Menu 3e38", 1, "more than a year"},
        BadLine{"@9223372036854775807 tap Jump", 1, "past a year of frames"},
        BadLine{"@1892160001 tap Jump", 1, "past a year of frames"},
        BadLine{"1e300 tap Jump", 1, "more than a year into the run"},
        BadLine{"31536001 tap Jump", 1, "more than a year into the run"},
        BadLine{"screen 1280", 1, "takes a width and a height"},
        BadLine{"screen 1280 -1", 1, "two whole numbers of pixels"},
        BadLine{"screen 1280.5 720", 1, "two whole numbers of pixels"},
        BadLine{"screen 2000000 720", 1, "from 0 to 1000000"},
        BadLine{"press Fire\ndesktop", 2, "desktop must be the first line"},
        BadLine{"desktop\ndesktop", 2, "desktop must be the first line"}, BadLine{"@1 desktop", 1, "takes no stamp"},
        BadLine{"desktop now", 1, "desktop takes nothing"}, BadLine{"@0 press Fire", 1, "not a frame stamp"},
        BadLine{"@ press Fire", 1, "not a frame stamp"}, BadLine{"@x press Fire", 1, "not a frame stamp"},
        BadLine{"@5", 1, "a stamp without a verb"}, BadLine{"-2 press Fire", 1, "before the run began"},
        BadLine{"@10 press Fire\n@9 release Fire", 2, "@9 comes after @10"},
        BadLine{"2 press Fire\n1 release Fire", 2, "comes after a later time"},
        BadLine{"end\npress Fire", 2, "nothing runs after the end on line 1"},
        BadLine{"click \"Canvas/Menu", 1, "a quote is not closed"},
        BadLine{"click \"Canvas\"/Menu", 1, "a closing quote must end its word"},
        BadLine{"click Can\"vas", 1, "a quote may only open a word"},
        BadLine{"click \"Can\\vas\"", 1, "may follow a backslash"}));

TEST(InputScriptParse, ReportsEveryBadLineNotOnlyTheFirst) {
    std::string error;
    EXPECT_FALSE(InputScript::parse("press Fire\nbogus\nwait 1\nalso bogus\n", "s", kNames, error));
    EXPECT_NE(error.find("s:2: "), std::string::npos);
    EXPECT_NE(error.find("s:4: "), std::string::npos);
    EXPECT_EQ(error.find("s:1: "), std::string::npos);
}

TEST(InputScriptParse, TheLimitsThemselvesAreGood) {
    std::string error;
    // Each number sits on the edge of its range, next to table rows that go just past it: 0.0001
    // against 0.00009, 10 against 11, @1892160000 against @1892160001.
    const auto script = InputScript::parse(
        "step 0.0001\nstep 10\nwait 31536000\n@1892160000 tap Jump\n"
        "31536000 tap Jump\nwait-until Canvas/Menu 31536000\n",
        "s", kNames, error);
    EXPECT_TRUE(script) << error;
}

// Only a regular file of bounded size is a script: a directory, a device that
// never ends, a pipe or a missing file is an error naming it.
TEST(InputScriptParse, WhatIsNoScriptFileIsAnErrorNamingIt) {
    testing_support::ScratchDir dir;
    const std::filesystem::path big = dir / "big.script";
    {
        // The enclosing block closes the stream, so the buffered lines are written out before the
        // file is parsed.
        std::ofstream out(big, std::ios::binary);
        const std::string line = "wait 0.1\n";
        // The <= writes one line more than fits: at 16 MiB, 16777216 / 9 gives 1864135 lines, and
        // one more makes 16777224 bytes, 8 over the limit.
        for (std::uintmax_t n = 0; n <= engine::kLargestScriptBytes / line.size(); ++n) out << line;
    }
    const std::filesystem::path fifo = dir / "pipe";
    // Nothing opens the other end, so a plain blocking open for reading would hang the test; the
    // kind of file has to be found out first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        const char* says;
    };
    const Case cases[] = {
        {"/nonexistent/dir/none.script", "cannot read the script"},
        {dir.path(), "it is a directory"},
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},
        {big, "larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse_file(c.path, kNames, error)) << c.path;
        // The path is followed by the message with no line number, since the fault lies with the
        // file and not with a line.
        EXPECT_EQ(error.rfind(c.path.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(InputScriptWords, WhatTheRecorderWritesReadsBack) {
    // The words after Fire hold characters the script syntax uses itself: a space splits words, #
    // starts a comment, @ begins a stamp, and quotes and backslashes need escapes.
    for (const std::string word : {"Fire", "Canvas/Main Menu/Play", "say \"hi\"", "back\\slash", "#tag", "@5"}) {
        const std::string text = "click " + engine::script_word(word);
        std::string error;
        auto s = InputScript::parse(text, "w", kNames, error);
        ASSERT_TRUE(s) << text << ": " << error;
        EXPECT_EQ(s->commands.at(0).name, word);
    }
    // Floats come back bit for bit.
    for (const float v : {1.0f / 60.0f, -0.1f, 3.4e38f, 1e-40f, 0.0f}) {
        std::string error;
        auto s = InputScript::parse("axis Horizontal " + engine::script_number(v), "n", kNames, error);
        ASSERT_TRUE(s) << error;
        // Compared without tolerance: 1e-40 is below the smallest normal float and 3.4e38 is close
        // to the largest, so lost digits or a narrowed range would show.
        EXPECT_EQ(s->commands[0].value, v);
    }
}

TEST(InputScriptKeys, EveryKeyHasAScriptName) {
    // A key added to the engine without a name here could be pressed in the
    // window but never recorded or replayed.
    for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k) {
        // Casting each number below Count relies on the keys being numbered from 0 without gaps
        // and on Count staying last.
        const auto key = static_cast<engine::Key>(k);
        const std::string_view name = engine::key_name(key);
        EXPECT_FALSE(name.empty()) << "key number " << k;
        // The way back must give the same key, so two keys cannot share a name.
        EXPECT_EQ(engine::key_from_name(name), key);
    }
}

}  // namespace
