#pragma once

// Input scripts: timed input for the game, one command a line.
//
//     [WHEN] VERB ARGUMENTS...        # a comment runs to the end of the line
//
// WHEN is optional and says the earliest moment the line may run:
//     @N      before frame N of the run (the first frame played is @1)
//     T       once T seconds of unscaled time have passed since the run began
//     (none)  straight after the line before it
// Lines run in file order; a wait holds back every line after it. A stamp is
// never a reason to run early, so a stamped line after a long wait runs late.
// Stamps of one kind must not go back (a frame after a later frame).
//
// Verbs:
//     press NAME | release NAME       hold or let go of a virtual button
//     tap NAME                        hold a virtual button for exactly one frame
//     axis NAME VALUE                 set a virtual axis (a finite number)
//     key-press KEY | key-release KEY | key-tap KEY
//                                     a keyboard key, by its name (Space, Escape, W...)
//     click PATH                      press the button at an object path
//     slider PATH VALUE               set the slider at PATH (clamped to its range)
//     dropdown PATH INDEX             choose option INDEX (from 0) of the drop-down at PATH
//     touch PATH | lift PATH          put a finger on the held control at PATH (a pedal) or
//                                     lift it; a lift also ends a hold on a control that has
//                                     been switched off meanwhile
//     wait SECONDS                    let SECONDS of unscaled time pass
//     wait-until PATH [SECONDS]       wait until the object at PATH is switched on in
//                                     the hierarchy; fails after SECONDS (default 30)
//     step SECONDS                    the frame step from here on, 0.0001 to 10 (recordings
//                                     of a window whose frames vary)
//     screen WIDTH HEIGHT             the screen's size in whole pixels from here on (a
//                                     window's drawing area, which the player may resize)
//     desktop                         the run plays where there is a keyboard and a mouse
//                                     and no touch screen, so scenes choose their keyboard
//                                     controls; only as the first line, without a stamp,
//                                     as it holds from before the first scene is built
//     end                             stop the run before this moment's frame
//
// PATH names a scene object by its names from a root down, "Canvas/PauseScreen/Resume"
// (engine/ObjectPath.hpp). A word holding spaces, '#' or '"' goes in double quotes,
// with \" and \\ inside. Waits count unscaled time, so a paused game (time scale 0)
// does not hold a script up.
//
// Times, waits and time-outs are at most a year (as --seconds) and frame stamps
// at most a year of frames at 60 a second, so every script comes to an end.
// Only a regular file of at most 16 MiB is read as a script.
//
// Everything that can be checked without the game is checked when the file is
// read: the verb, the count and form of the arguments, button, axis and key names,
// path syntax and stamp order. A bad line is an error naming the file and line;
// the whole file is read first, so a run never starts on a script that would
// fail to parse halfway. What needs the game (a path that names nothing, a
// wait-until that times out) fails when the line runs, naming the line too.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.hpp"

namespace engine {

// A year of game time: the longest a script may wait or stamp, as --seconds.
inline constexpr double kLongestScriptSeconds = 365.0 * 24 * 3600;
// The latest frame a stamp may name: a year of frames at 60 a second.
inline constexpr long long kLatestScriptFrame = 365LL * 24 * 3600 * 60;
// The shortest frame step. At a step near zero no wait would ever be over,
// and a window that plays a frame faster than this still takes this long.
inline constexpr float kShortestStep = 0.0001f;
// The largest script file read: far past any hand-written script or hours of recording.
inline constexpr std::uintmax_t kLargestScriptBytes = std::uintmax_t{16} << 20;

// The virtual buttons and axes a script may name: the project's touch input.
struct InputNames {
    std::vector<std::string> buttons;
    std::vector<std::string> axes;
};

enum class ScriptVerb {
    Press,
    Release,
    Tap,
    Axis,
    KeyPress,
    KeyRelease,
    KeyTap,
    Click,
    Slider,
    Dropdown,
    Touch,
    Lift,
    Wait,
    WaitUntil,
    Step,
    Screen,
    Desktop,
    End,
};

struct ScriptCommand {
    enum class When { Next, Frame, Time };
    When when = When::Next;
    long long frame = 0;  // When::Frame: the frame of the run, from 1
    double time = 0.0;    // When::Time: seconds since the run began

    ScriptVerb verb = ScriptVerb::End;
    std::string name;  // button, axis or object path
    Key key = Key::Space;
    float value = 0.0f;  // axis, slider, wait, wait-until time-out and step seconds
    int index = 0;       // drop-down option
    int width = 0;       // screen size in pixels
    int height = 0;

    int line = 0;  // where it came from, for errors
};

struct InputScript {
    std::string file;  // as errors name it
    std::vector<ScriptCommand> commands;
    // A `desktop` line opens the script: whoever plays it sets the device up
    // so before the first scene loads. It is no command of its own.
    bool desktop = false;

    // Reads a whole script. On failure returns nothing and sets `error` to
    // "FILE:LINE: what is wrong" lines, one per bad line.
    static std::optional<InputScript> parse(std::string_view text, std::string file, const InputNames& names,
                                            std::string& error);
    static std::optional<InputScript> parse_file(const std::filesystem::path& path, const InputNames& names,
                                                 std::string& error);

    // "FILE:LINE" of a command, for errors met while playing.
    std::string where(const ScriptCommand& c) const;
};

// Key names as scripts write them; empty for a key without one.
std::string_view key_name(Key key);
std::optional<Key> key_from_name(std::string_view name);

// The verb as scripts write it.
std::string_view verb_name(ScriptVerb verb);

// A word as a script line needs it: bare when it can be, else in double quotes.
std::string script_word(std::string_view word);

// A number that reads back to the same float.
std::string script_number(float value);

}  // namespace engine
