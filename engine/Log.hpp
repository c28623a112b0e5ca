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
