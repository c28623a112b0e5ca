/*
 * Turns the program's arguments into Options, or into an exit code and a message when there is
 * nothing to play. parse_command_line wraps parse_or_throw so that an exception ends as a bad
 * command line. parse_or_throw registers the options with CLI11, which stores values, runs the
 * checks and refuses excluded pairs while parsing. Conditions that depend on several parsed
 * values, such as a recording aimed at its own script, are tested afterwards. The helpers at the
 * top read numbers and sizes strictly and compare paths.
 */
#include "app/CommandLine.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>
#include <sstream>
#include <string_view>

#include "bots/Bot.hpp"
#include "scenes/SceneTable.hpp"

#ifndef BRISKO_VERSION
#define BRISKO_VERSION "unknown"
#endif

namespace app {

namespace {

// Splits at the first 'x' and wants both halves used up to their last character: "1280x720" gives
// 1280 and 720, while "1280x720x2" fails because "720x2" is no whole number. On false, w and h may
// already be overwritten, as with 100x100, which parses but is below the minimum.
bool parse_size(std::string_view text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto whole = [](std::string_view t, int& out) {
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        return !t.empty() && ec == std::errc() && p == t.data() + t.size();
    };
    return whole(text.substr(0, x), w) && whole(text.substr(x + 1), h) && w >= 320 && h >= 240 && w <= 7680 &&
           h <= 4320;
}

// Digits with at most one decimal point: no sign, no blanks, no exponent, no
// hexadecimal, no "inf", so what is typed is what it looks like.
bool plain_decimal(std::string_view text, double& out) {
    // One digit at least is required too, so a lone "." is refused while ".5" passes.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
        std::count(text.begin(), text.end(), '.') > 1 || text.find_first_of("0123456789") == std::string_view::npos)
        return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::fixed);
    // A number of 400 digits passes the character test but exceeds the range of a double, and is
    // refused here through ec.
    return ec == std::errc() && p == text.data() + text.size();
}

// Whether two paths name the same file, existing or not.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    // This compares the files themselves, so two hard links to one file match. It cannot say yes
    // for a file that does not exist yet, and the paths are then compared by name.
    if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
    const auto full = [](const std::filesystem::path& p) {
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(p, ec).lexically_normal();
        // Links are resolved in the part of the path that exists and the rest is kept as written,
        // so a recording not yet created can still be compared. On an error the normalized
        // absolute path is used.
        const auto canonical = std::filesystem::weakly_canonical(absolute, ec);
        return ec ? absolute : canonical;
    };
    return full(a) == full(b);
}

CommandLine bad(const std::string& what) {
    return {std::nullopt, kBadCommandLine, "brisko-city: " + what + "\nRun with --help for the options.\n"};
}

CommandLine parse_or_throw(const std::vector<std::string>& args) {
    Options o;
    CLI::App app{"Brisko City: walk the city, drive, fly and shoot.", "brisko-city"};
    app.set_version_flag("--version", std::string("brisko-city ") + BRISKO_VERSION);
    app.add_option_function<std::string>(
           "--seconds",
           [&o](const std::string& v) {
               double s = 0.0;
               if (!plain_decimal(v, s) || s > kMaxSeconds)
                   throw CLI::ValidationError("--seconds",
                                              "needs a number of seconds from 0 to a year, not '" + v + "'");
               // The value stays unset unless the option is given, so a typed 10 can be told from
               // the default of 10.
               o.seconds = s;
           },
           "seconds to play; headless the default is 10, in a window play goes on until it is closed")
        ->type_name("S");
    // A check accepts a value by returning an empty string; other text is the complaint shown to
    // the user.
    app.add_option("--seed", o.seed, "seed of the random stream (default 1)")
        ->check([](const std::string& v) {
            // Reading into an unsigned type takes no minus sign, so "-1" is refused instead of
            // wrapping round to a huge seed. A number too large for the type fails through ec.
            unsigned long long n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            const bool ok = !v.empty() && ec == std::errc() && p == v.data() + v.size();
            return ok ? std::string() : "needs a whole number, not '" + v + "'";
        })
        ->type_name("N");
    app.add_option("--data-dir", o.data_dir, "where the progress store lives (default: the user's data directory)")
        ->check([](const std::string& v) { return v.empty() ? std::string("needs a directory") : std::string(); })
        ->type_name("DIR");
    // Joined as "A, B, C" and used in both the help and the error text. The check below captures
    // its own copy.
    std::string scene_names;
    for (const auto& entry : scenes::scene_table()) scene_names += (scene_names.empty() ? "" : ", ") + entry.name;
    app.add_option("--scene", o.scene, "scene of the build table to start in (default: the first): " + scene_names)
        ->check([scene_names](const std::string& v) {
            for (const auto& entry : scenes::scene_table())
                if (entry.name == v) return std::string();
            return "needs the name of a scene (" + scene_names + "), not '" + v + "'";
        })
        ->type_name("NAME");
    app.add_flag("--realtime", o.realtime, "headless: pace frames by the wall clock instead of a fixed step");
    auto* headless = app.add_flag("--headless", o.headless, "play without a window, the log on stderr");
    app.add_option_function<std::string>(
           "--window",
           [&o](const std::string& v) {
               // The size is parsed straight into o, so a refused one can leave its numbers there.
               // That does no harm, because the exception ends the parse and o is dropped with it.
               if (!parse_size(v, o.width, o.height))
                   throw CLI::ValidationError("--window",
                                              "needs a size such as 1280x720 (320x240 to 7680x4320), not '" + v + "'");
           },
           "window size in pixels (default 1280x720)")
        ->type_name("WxH");
    auto file = [](const std::string& v) { return v.empty() ? std::string("needs a file") : std::string(); };
    auto* script =
        app.add_option("--script", o.run.script, "feed the input script FILE; the run lasts as long as the script")
            ->check(file)
            ->type_name("FILE");
    auto* record = app.add_option("--record", o.run.record,
                                  "write the run's input to FILE as a frame-stamped script (what the player does in "
                                  "the window, or what --script feeds) that --headless --script FILE replays")
                       ->check(file)
                       ->type_name("FILE");
    app.add_flag("--offline", o.offline, "play as a phone without internet: no ads load and analytics stays off");
    app.add_flag("--digest", o.run.digest, "print a digest of the store and the scene at the end");
    // CLI11 makes an exclusion mutual, so it is declared on one side only. The options excluded by
    // pointer have to be registered before this one.
    app.add_option("--screenshot", o.screenshot,
                   "after --seconds (default 10), write the window's picture to FILE as PNG and quit")
        ->check([](const std::string& v) { return v.empty() ? std::string("needs a file name") : std::string(); })
        ->excludes(headless)
        ->excludes(script)
        ->excludes(record)
        ->type_name("FILE");
    // The pointer is kept for the soak below, which excludes this option.
    auto* audio_out = app.add_option("--audio-out", o.audio_out,
                                     "write what the run sounds like to FILE as a WAV file (mono, 16-bit, 48 kHz)")
                          ->check(file)
                          ->type_name("FILE");
    auto* view = app.add_option_function<std::string>(
                        "--view",
                        [&o](const std::string& v) {
                            if (v != "3d" && v != "map")
                                throw CLI::ValidationError("--view", "needs 3d or map, not '" + v + "'");
                            o.map_view = v == "map";
                        },
                        "the window's main view: 3d through the game's camera (default) or map, the city from above")
                     ->type_name("3d|map");
    // This refuses a typed --headless. The headless flag that a script, a bot or a soak sets after
    // parsing does not count as the option being given.
    view->excludes(headless);
    // Headless runs and scripts already play as a phone does, or say how they play.
    app.add_flag("--touch", o.touch,
                 "play in the window as on a phone: the on-screen joystick, pedals and buttons, the mouse as a "
                 "finger (keyboard controls are the default)")
        ->excludes(headless)
        ->excludes(script);
    std::string bot_list = "Bots (--bot NAME):";
    for (const auto& bot : bots::all_bots()) bot_list += "\n  " + bot.name + ": " + bot.about;
    // A bot and a soak choose their own scene, length and input, headless.
    auto plays_alone = [&](CLI::Option* option) {
        // Options excluded by name are looked up at once, and CLI11 throws when a name is not
        // registered, so they must be added before this helper is called. The option is returned
        // so that callers can go on chaining.
        return option->excludes(script)
            ->excludes(record)
            ->excludes("--scene")
            ->excludes("--seconds")
            ->excludes("--realtime")
            ->excludes("--screenshot");
    };
    auto* bot_option =
        app.add_option("--bot", o.bot, "let the bot NAME play headless from the launch scene with a fresh store")
            ->check([](const std::string& v) {
                return bots::find_bot(v) ? std::string() : "needs the name of a bot (see --help), not '" + v + "'";
            });
    plays_alone(bot_option)->type_name("NAME");
    auto* soak = app.add_option_function<std::string>(
                        "--soak",
                        [&o](const std::string& v) {
                            double m = 0.0;
                            // Unlike --seconds, this refuses 0. The upper limit is the same year
                            // counted in minutes: 31536000 / 60 = 525600.
                            if (!plain_decimal(v, m) || !(m > 0.0) || m > kMaxSeconds / 60.0)
                                throw CLI::ValidationError(
                                    "--soak", "needs a number of minutes above 0 and up to a year, not '" + v + "'");
                            o.soak_minutes = m;
                        },
                        "play every bot over and over in one process for MINUTES of game time, each from a fresh "
                        "store (under --data-dir, else the temporary directory), and check memory stays flat")
                     ->excludes(bot_option);
    // A single bot run may be combined with --digest or --audio-out; a soak, which is many runs in
    // one process, refuses both.
    plays_alone(soak)->excludes("--digest")->excludes(audio_out)->type_name("MINUTES");
    app.footer(bot_list);

    // CLI11 takes a vector of arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // CLI::Success derives from CLI::ParseError, so its handler has to stay first. Otherwise
    // --help would be reported as a bad command line.
    try {
        app.parse(reversed);
    } catch (const CLI::Success& e) {
        // --help and --version: the text it would print, and its exit code.
        std::ostringstream out;
        std::ostringstream err;
        // Despite its name, exit does not end the process: it writes the text to the two streams
        // and returns the code.
        const int rc = app.exit(e, out, err);
        return {std::nullopt, rc, out.str() + err.str()};
    } catch (const CLI::ParseError& e) {
        // The ValidationErrors thrown by the option functions above arrive here as well.
        return bad(e.what());
    }
    // The recording would be truncated before the script is read.
    if (!o.run.script.empty() && !o.run.record.empty() && same_file(o.run.script, o.run.record))
        return bad("--record " + o.run.record.string() + " would overwrite the script it plays (--script " +
                   o.run.script.string() + "): record to another file");
    if (o.realtime && ScriptRun::wanted(o.run))
        return bad(
            "scripts and recordings play at a fixed step headless (a window records its own steps), not with "
            "--realtime");
    // A script is the player: it plays headless. A recording alone records
    // the window's player when there is a window.
    if (!o.run.script.empty() || !o.bot.empty() || o.soak_minutes) o.headless = true;
    return {std::move(o), 0, {}};
}

}  // namespace

// What parse_or_throw does not handle itself, such as a failed allocation or a wrongly declared
// option, is caught here and gets the same exit code as a mistyped option.
CommandLine parse_command_line(const std::vector<std::string>& args) {
    try {
        return parse_or_throw(args);
    } catch (const std::exception& e) {
        return bad(std::string("cannot read the command line: ") + e.what());
    } catch (...) {
        return bad("cannot read the command line");
    }
}

CommandLine parse_command_line(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program's name; an argc of 0 gives an empty list.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse_command_line(args);
}

}  // namespace app
