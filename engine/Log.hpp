#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The game's log. Lines go to stderr when echoing is on (the game) and are
// kept in memory when capturing is on (tests read them back).
// `text` in double quotes as one unambiguous, readable token, for log and
// digest lines: printable ASCII stays as it is; every other byte, the quote
// and the backslash become \xNN, so no byte can end the token or the line.
void append_quoted(std::string& out, std::string_view text);
inline std::string quoted(std::string_view text) {
    std::string out;
    append_quoted(out, text);
    return out;
}

class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    void set_echo(bool on) { echo_ = on; }
    void set_capture(bool on) { capture_ = on; }

    const std::vector<LogLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // True when a captured line of that level contains the text.
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    std::size_t count(std::string_view text) const;

private:
    bool echo_ = true;
    bool capture_ = false;
    std::vector<LogLine> lines_;
};

}  // namespace engine
