/*
 * Turns script text into a checked list of commands, and names and numbers back into text a script
 * line can hold. parse_file reads the file and hands its text to parse, which goes line by line:
 * words_of splits the line, command_of checks the words and fills one ScriptCommand, and parse
 * itself checks what depends on earlier lines, such as stamp order and the places of desktop and
 * end. Problems travel as error texts; parse gathers them over the whole text and returns no
 * script if there is one.
 */
#include "engine/InputScript.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <limits>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/ObjectPath.hpp"

namespace engine {

namespace {

// Read in both directions, by key_name and key_from_name, and listed in the error for an unknown
// key. A key added to the enum needs a row here before scripts can name it; Key::Count has none.
constexpr std::pair<Key, std::string_view> kKeyNames[] = {
    {Key::Q, "Q"},         {Key::F, "F"},           {Key::W, "W"},           {Key::A, "A"},
    {Key::S, "S"},         {Key::D, "D"},           {Key::E, "E"},           {Key::R, "R"},
    {Key::Space, "Space"}, {Key::Escape, "Escape"}, {Key::Return, "Return"}, {Key::LeftShift, "LeftShift"},
    {Key::Tab, "Tab"},
};

// Read by command_of to find a verb and by verb_name to write one. A new verb needs a row here and
// a case in command_of's switch.
constexpr std::pair<ScriptVerb, std::string_view> kVerbs[] = {
    {ScriptVerb::Press, "press"},       {ScriptVerb::Release, "release"},      {ScriptVerb::Tap, "tap"},
    {ScriptVerb::Axis, "axis"},         {ScriptVerb::KeyPress, "key-press"},   {ScriptVerb::KeyRelease, "key-release"},
    {ScriptVerb::KeyTap, "key-tap"},    {ScriptVerb::Click, "click"},          {ScriptVerb::Slider, "slider"},
    {ScriptVerb::Dropdown, "dropdown"}, {ScriptVerb::Touch, "touch"},          {ScriptVerb::Lift, "lift"},
    {ScriptVerb::Wait, "wait"},         {ScriptVerb::WaitUntil, "wait-until"}, {ScriptVerb::Step, "step"},
    {ScriptVerb::Screen, "screen"},     {ScriptVerb::Desktop, "desktop"},      {ScriptVerb::End, "end"},
};

constexpr float kDefaultTimeout = 30.0f;
constexpr float kLongestStep = 10.0f;
// Far past any display, well inside an int.
constexpr int kWidestScreen = 1'000'000;

// Splits a line into words: blanks separate, double quotes group, '#' outside
// quotes ends the line.
bool words_of(std::string_view line, std::vector<std::string>& out, std::string& error) {
    // On success the words stand without their quotes and escapes: tap "Big \"A\"" # go gives the
    // two words tap and Big "A". On failure out holds just the words before the bad one. A blank
    // or comment line succeeds with no words.
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A carriage return counts as a blank, so files with CRLF line ends read the same as those
        // with plain newlines.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    // Inside quotes a backslash must escape a quote or another backslash. In a
                    // bare word it has no special meaning and is kept as it is.
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        error = "only \\\" and \\\\ may follow a backslash in quotes";
                        return false;
                    }
                    word += line[i++];
                    continue;
                }
                word += d;
            }
            if (!closed) {
                error = "a quote is not closed";
                return false;
            }
            // Without this check "a"b would silently split into two words, a and b.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                error = "a closing quote must end its word";
                return false;
            }
        } else {
            // A '#' ends a bare word as well as the line: Jump#now gives Jump, and the outer loop
            // then stops at the '#'.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                if (line[i] == '"') {
                    error = "a quote may only open a word";
                    return false;
                }
                word += line[i++];
            }
        }
        // Also reached with an empty word when the line holds "", so an empty argument counts as
        // an argument and is left for the later checks to judge.
        out.push_back(std::move(word));
    }
    return true;
}

// Reads a number that must fill the whole text: 12x fails, and so do a leading blank or plus sign,
// and a value too large for T. For 12x the 12 has already been stored in out, so callers must go
// by the result and not by out.
template <class T>
bool number_of(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    if (ec != std::errc() || p != end) return false;
    // from_chars accepts inf and nan as numbers; they are turned away here, so no stamp, wait or
    // axis value is ever infinite or NaN.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

std::string listed(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out.empty() ? "none" : out;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Reads one line's words into a command; returns an error text, empty when good.
std::string command_of(const std::vector<std::string>& words, const InputNames& names, ScriptCommand& c) {
    // There must be at least one word, which parse ensures by skipping blank lines. The index at
    // moves past the stamp, if there is one, and then past the verb; the rest are arguments.
    std::size_t at = 0;
    const std::string& first = words[0];
    if (first.starts_with('@')) {
        long long frame = 0;
        // A bare @ leaves an empty text, which number_of refuses, so it gets this message too.
        if (!number_of(std::string_view(first).substr(1), frame) || frame < 1)
            return "'" + first + "' is not a frame stamp: @ and a frame number from 1";
        if (frame > kLatestScriptFrame)
            return "the frame stamp " + first + " is past a year of frames (@" + std::to_string(kLatestScriptFrame) +
                   ")";
        c.when = ScriptCommand::When::Frame;
        c.frame = frame;
        ++at;
    } else if (double t = 0.0; number_of(std::string_view(first), t)) {
        // Any first word that reads as a number is taken as a time, so a verb could not be spelled
        // as one. A word like inf fails number_of and is looked up as a verb instead.
        if (t < 0.0) return "the time stamp " + first + " is before the run began";
        if (t > kLongestScriptSeconds) return "the time stamp " + first + " is more than a year into the run";
        c.when = ScriptCommand::When::Time;
        c.time = t;
        ++at;
    }
    if (at >= words.size()) return "a stamp without a verb";

    const std::string& verb = words[at++];
    const auto known =
        std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const auto& v) { return v.second == verb; });
    if (known == std::end(kVerbs)) return "unknown verb '" + verb + "'";
    c.verb = known->first;
    const std::vector<std::string> args(words.begin() + static_cast<std::ptrdiff_t>(at), words.end());

    // This helper and the ones below keep the convention of the function itself: an empty string
    // means good, and a filled one is passed straight up as the error.
    auto arity = [&](std::size_t least, std::size_t most, const char* usage) -> std::string {
        if (args.size() >= least && args.size() <= most) return {};
        return verb + " takes " + usage + ", not " + std::to_string(args.size()) + " word(s)";
    };
    // Stores the name before checking it, so the messages can quote it. A name that belongs to an
    // axis gets a hint about the right verb instead of the list of buttons.
    auto button = [&]() -> std::string {
        c.name = args[0];
        if (contains(names.buttons, c.name)) return {};
        if (contains(names.axes, c.name)) return "'" + c.name + "' is an axis, not a button: use axis";
        return "unknown button '" + c.name + "' (buttons: " + listed(names.buttons) + ")";
    };
    auto path = [&]() -> std::string {
        c.name = args[0];
        if (valid_object_path(c.name)) return {};
        return "'" + c.name + "' is not an object path (names joined by '/', none empty)";
    };
    // Reads into the float c.value, so a number beyond a float's range, such as 1e39, is refused
    // rather than stored as infinity.
    auto finite = [&](const std::string& text, const char* what) -> std::string {
        if (number_of(std::string_view(text), c.value)) return {};
        return "'" + text + "' is not " + what;
    };
    // Waits and time-outs as long as a run may last, and no longer.
    auto seconds = [&](const std::string& text, const char* what) -> std::string {
        // Checks the upper bound alone. Zero and negative numbers pass, because wait and
        // wait-until draw that line differently.
        if (std::string e = finite(text, what); !e.empty()) return e;
        if (c.value > kLongestScriptSeconds) return "'" + text + "' seconds is more than a year";
        return {};
    };

    std::string e;
    switch (c.verb) {
        case ScriptVerb::Press:
        case ScriptVerb::Release:
        case ScriptVerb::Tap:
            // The word count has to be settled first: button() and the other helpers read args[0]
            // without looking at the size.
            if (e = arity(1, 1, "a button name"); !e.empty()) return e;
            return button();
        case ScriptVerb::Axis:
            if (e = arity(2, 2, "an axis name and a value"); !e.empty()) return e;
            c.name = args[0];
            if (!contains(names.axes, c.name)) {
                // The mirror of the hint in button(): a known button is pointed out as such before
                // the list of axes is offered.
                if (contains(names.buttons, c.name)) return "'" + c.name + "' is a button, not an axis";
                return "unknown axis '" + c.name + "' (axes: " + listed(names.axes) + ")";
            }
            return finite(args[1], "an axis value");
        case ScriptVerb::KeyPress:
        case ScriptVerb::KeyRelease:
        case ScriptVerb::KeyTap: {
            if (e = arity(1, 1, "a key name"); !e.empty()) return e;
            const auto key = key_from_name(args[0]);
            if (!key) {
                std::string all;
                for (const auto& [k, n] : kKeyNames) all += (all.empty() ? "" : ", ") + std::string(n);
                return "unknown key '" + args[0] + "' (keys: " + all + ")";
            }
            c.key = *key;
            return {};
        }
        case ScriptVerb::Click:
        case ScriptVerb::Touch:
        case ScriptVerb::Lift:
            if (e = arity(1, 1, "an object path"); !e.empty()) return e;
            return path();
        case ScriptVerb::Slider:
            if (e = arity(2, 2, "an object path and a value"); !e.empty()) return e;
            // The path goes into c.name and the number into c.value or c.index, so the two checks
            // do not overwrite each other.
            if (e = path(); !e.empty()) return e;
            return finite(args[1], "a slider value");
        case ScriptVerb::Dropdown:
            if (e = arity(2, 2, "an object path and an option number"); !e.empty()) return e;
            if (e = path(); !e.empty()) return e;
            // Read as an int, so 1.5 fails because text is left over, and a number too large for
            // an int fails as out of range.
            if (!number_of(std::string_view(args[1]), c.index) || c.index < 0)
                return "'" + args[1] + "' is not an option number (0 for the first)";
            return {};
        case ScriptVerb::Wait:
            if (e = arity(1, 1, "a number of seconds"); !e.empty()) return e;
            if (e = seconds(args[0], "a number of seconds"); !e.empty()) return e;
            // A wait of 0 is allowed.
            if (c.value < 0.0f) return "a wait cannot be negative";
            return {};
        case ScriptVerb::WaitUntil:
            if (e = arity(1, 2, "an object path and an optional time-out in seconds"); !e.empty()) return e;
            if (e = path(); !e.empty()) return e;
            // Set first and overwritten when a second word is given, so the command carries a
            // time-out either way.
            c.value = kDefaultTimeout;
            if (args.size() == 2) {
                if (e = seconds(args[1], "a time-out in seconds"); !e.empty()) return e;
                // Unlike a wait, a time-out of 0 is refused.
                if (c.value <= 0.0f) return "a time-out must be more than 0 seconds";
            }
            return {};
        case ScriptVerb::Step:
            if (e = arity(1, 1, "a frame step in seconds"); !e.empty()) return e;
            if (e = finite(args[0], "a frame step in seconds"); !e.empty()) return e;
            // Both sides are floats, so the text 0.0001 reads to the very value of kShortestStep
            // and is accepted.
            if (!(c.value >= kShortestStep && c.value <= kLongestStep))
                return "a frame step must be from 0.0001 to 10 seconds";
            return {};
        case ScriptVerb::Screen: {
            if (e = arity(2, 2, "a width and a height in pixels"); !e.empty()) return e;
            // Zero is a valid width or height here. Text that is no whole int fails in number_of
            // before the range is looked at.
            auto pixels = [&](const std::string& text, int& out) {
                return number_of(std::string_view(text), out) && out >= 0 && out <= kWidestScreen;
            };
            if (!pixels(args[0], c.width) || !pixels(args[1], c.height))
                return "a screen size is two whole numbers of pixels from 0 to " + std::to_string(kWidestScreen) +
                       ", not '" + args[0] + " " + args[1] + "'";
            return {};
        }
        case ScriptVerb::Desktop:
            // Even @1 is refused, as a stamped line waits for a moment in the run and desktop
            // takes effect before it.
            if (c.when != ScriptCommand::When::Next) return "desktop takes no stamp: it holds from the start";
            return arity(0, 0, "nothing");
        case ScriptVerb::End: return arity(0, 0, "nothing");
    }
    // Each verb in the enum has a case that returns, so this is reached only if a verb gets a row
    // in kVerbs but no case here.
    return "unknown verb '" + verb + "'";
}

}  // namespace

// A bad line is reported and skipped, and reading goes on, so one call lists the bad lines
// together. A skipped line changes neither the stamps nor the commands that later lines are
// checked against.
std::optional<InputScript> InputScript::parse(std::string_view text, std::string file, const InputNames& names,
                                              std::string& error) {
    InputScript script;
    script.file = std::move(file);
    error.clear();
    long long last_frame = 0;
    double last_time = 0.0;
    int end_line = 0;
    int number = 0;
    std::vector<std::string> words;
    std::size_t at = 0;
    // With <= the text after the last newline is read too, even when it is empty. The last round
    // sets at one past the size, which ends the loop; an empty text makes one round and gives an
    // empty script.
    while (at <= text.size()) {
        const std::size_t nl = text.find('\n', at);
        const std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        at = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Counted before anything can skip the line, so blank and comment lines are included and
        // the numbers match what an editor shows.
        ++number;

        auto fail = [&](const std::string& what) {
            error += script.file + ":" + std::to_string(number) + ": " + what + "\n";
        };
        std::string why;
        if (!words_of(line, words, why)) {
            fail(why);
            continue;
        }
        if (words.empty()) continue;
        ScriptCommand c;
        c.line = number;
        if (why = command_of(words, names, c); !why.empty()) {
            fail(why);
            continue;
        }
        // Checked after command_of, so a malformed line after the end is reported for its own
        // fault. Comments and blank lines may still follow, as they were skipped above.
        if (end_line != 0) {
            fail("nothing runs after the end on line " + std::to_string(end_line));
            continue;
        }
        // Frame and time stamps are each compared with the last of their own kind: @5, then 1.5,
        // then @4 fails on @4, while the 1.5 in between is not weighed against either. Equal
        // stamps pass, so several lines may share a frame.
        if (c.when == ScriptCommand::When::Frame) {
            if (c.frame < last_frame) {
                fail("@" + std::to_string(c.frame) + " comes after @" + std::to_string(last_frame));
                continue;
            }
            last_frame = c.frame;
        } else if (c.when == ScriptCommand::When::Time) {
            if (c.time < last_time) {
                fail("time " + words[0] + " comes after a later time");
                continue;
            }
            last_time = c.time;
        }
        if (c.verb == ScriptVerb::Desktop) {
            // Comments above desktop do no harm, as they add no command. The second half catches a
            // repeated desktop, which leaves the command list empty too.
            if (!script.commands.empty() || script.desktop) {
                fail("desktop must be the first line: the device is set up before the game starts");
                continue;
            }
            script.desktop = true;
            continue;
        }
        // The end is kept as a command as well, so the player meets it in order with its stamp.
        if (c.verb == ScriptVerb::End) end_line = number;
        script.commands.push_back(std::move(c));
    }
    if (!error.empty()) return std::nullopt;
    return script;
}

std::optional<InputScript> InputScript::parse_file(const std::filesystem::path& path, const InputNames& names,
                                                   std::string& error) {
    // Opened first and judged by what was opened, so nothing can be swapped in
    // between; without blocking, so a pipe with no writer does not hang the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = path.string() + ": cannot read the script (" + std::generic_category().message(errno) + ")\n";
        return std::nullopt;
    }
    std::string text;
    std::string why;
    struct stat st {};
    // From here on a failure fills why instead of returning, so that each path reaches the close
    // below.
    if (::fstat(fd, &st) != 0) {
        why = std::generic_category().message(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
    } else if (static_cast<std::uintmax_t>(st.st_size) > kLargestScriptBytes) {
        why = "it is larger than " + std::to_string(kLargestScriptBytes >> 20) + " MiB";
    } else {
        // Read to one byte past the limit: a file that grows meanwhile is still refused.
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            // A signal can interrupt a read before any data arrives; the read is simply tried
            // again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::generic_category().message(errno);
                break;
            }
            if (n == 0) break;
            text.append(buf, static_cast<std::size_t>(n));
            if (text.size() > kLargestScriptBytes) {
                why = "it is larger than " + std::to_string(kLargestScriptBytes >> 20) + " MiB";
                break;
            }
        }
    }
    ::close(fd);
    // The reasons were turned into text before the close, which may itself change errno.
    if (!why.empty()) {
        error = path.string() + ": cannot read the script (" + why + ")\n";
        return std::nullopt;
    }
    // The path becomes the script's file name, so parse errors and where() name it. parse clears
    // error before it starts.
    return parse(text, path.string(), names, error);
}

std::string InputScript::where(const ScriptCommand& c) const { return file + ":" + std::to_string(c.line); }

// The view points into the table's string literals, so it stays valid for as long as the program
// runs. The same holds for verb_name.
std::string_view key_name(Key key) {
    for (const auto& [k, n] : kKeyNames)
        if (k == key) return n;
    return {};
}

// The match is exact, including case: Space is found and space is not.
std::optional<Key> key_from_name(std::string_view name) {
    for (const auto& [k, n] : kKeyNames)
        if (n == name) return k;
    return std::nullopt;
}

std::string_view verb_name(ScriptVerb verb) {
    for (const auto& [v, n] : kVerbs)
        if (v == verb) return n;
    return {};
}

// Writes a word so that words_of reads the same word back. Main Menu becomes "Main Menu", a"b
// becomes "a\"b", and an empty word becomes "", which would vanish from the line if it were left
// bare.
std::string script_word(std::string_view word) {
    // A leading @ forces quotes too, although the reader gives it a meaning only at the start of a
    // line. A backslash forces them as well and is then doubled.
    const bool bare =
        !word.empty() && word.find_first_of(" \t\r\n#\"\\") == std::string_view::npos && word.front() != '@';
    if (bare) return std::string(word);
    std::string out = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// For 0.1f this gives 0.1, where printing it as a double would give 0.10000000149011612. The 32
// bytes are more than the shortest form of any float needs.
std::string script_number(float value) {
    // The shortest text that reads back to the same float, whatever the locale.
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace engine
