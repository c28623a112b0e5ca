#pragma once

// The game's command line: every option, its checks and the messages a bad
// value gets. Parsing never exits the process and never throws; it says what
// to do instead, so main stays a few lines and any bytes can be tried on it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/ScriptRun.hpp"

namespace app {

// A year of game time: past that a run is surely a typo.
inline constexpr double kMaxSeconds = 365.0 * 24 * 3600;
inline constexpr double kDefaultSeconds = 10.0;
// Exit code of a command line the game cannot play.
inline constexpr int kBadCommandLine = 2;

struct Options {
    std::optional<double> seconds;
    unsigned long long seed = 1;
    std::filesystem::path data_dir;
    std::string scene;
    bool realtime = false;
    bool headless = false;
    bool offline = false;
    int width = 1280;
    int height = 720;
    std::filesystem::path screenshot;
    // Where to write the run's sound as a WAV file; empty: nowhere.
    std::filesystem::path audio_out;
    // The window's main view: the game's camera in 3D, or the map from above.
    bool map_view = false;
    // The window plays as a phone: touch controls on screen, the mouse as a finger.
    bool touch = false;
    std::string bot;
    // Minutes of game time to soak the bots for (app/Soak.hpp); nothing: no soak.
    std::optional<double> soak_minutes;
    ScriptRunOptions run;
};

// What the command line asks for: the options to play with, or to stop now
// with `exit_code` and `message` (--help and --version: 0, the text meant for
// stdout; a bad command line: kBadCommandLine, the text meant for stderr).
struct CommandLine {
    std::optional<Options> options;
    int exit_code = 0;
    std::string message;
};

// `args` are the arguments after the program's name.
CommandLine parse_command_line(const std::vector<std::string>& args);
CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace app
