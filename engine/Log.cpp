/*
 * Writes log lines to stderr, to memory or to both, searches the kept ones, and turns arbitrary
 * bytes into a quoted token that stays on one line.
 */
#include "engine/Log.hpp"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

bool plain(unsigned char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; }
}  // namespace

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    // Most names and keys need no escaping: append them whole.
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return plain(c); })) {
        out += text;
    } else {
        // Unsigned, so byte 0xe9 prints as e9 and not as a sign-extended ffffffe9.
        for (const unsigned char c : text) {
            if (plain(c)) {
                out += static_cast<char>(c);
            } else {
                // Room for four characters and the terminator: a tab becomes \x09.
                char buf[5];
                std::snprintf(buf, sizeof buf, "\\x%02x", c);
                out += buf;
            }
        }
    }
    out += '"';
}

void Log::write(LogLevel level, std::string_view text) {
    if (echo_) {
        // A string_view need not end in a null byte, so the length is passed along.
        std::fprintf(stderr, "[%s] %.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (capture_) lines_.push_back({level, std::string(text)});
}

bool Log::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

bool Log::contains(LogLevel level, std::string_view text) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

// Counts lines equal to the whole text, where contains() accepts a part of one.
std::size_t Log::count(std::string_view text) const {
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

}  // namespace engine
