#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

enum class Key { Q, F, W, A, S, D, E, R, Space, Escape, Return, LeftShift, Tab, Count };

// Virtual buttons and axes by name, and keyboard keys. Tests, scripts and the
// desktop window set the held state; the runtime latches pressed and released
// once per frame, at the start of the frame.
class Input {
public:
    void set_button(std::string_view name, bool held);
    void set_axis(std::string_view name, float value);
    void set_key(Key key, bool held);

    bool get_button(std::string_view name) const;       // held
    bool get_button_down(std::string_view name) const;  // pressed this frame
    bool get_button_up(std::string_view name) const;    // released this frame
    float get_axis(std::string_view name) const;
    bool get_key(Key key) const;
    bool get_key_down(Key key) const;
    bool get_key_up(Key key) const;

    // Start of frame: works out what was pressed and released since the last frame.
    void latch();

private:
    struct State {
        bool wanted = false;   // what the source says now
        bool pressed = false;  // went down since the last latch, even if already let go
        bool held = false;     // latched for this frame
        bool down = false;
        bool up = false;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    const State* find(std::string_view name) const;
    static void want(State& s, bool held);
    static void latch(State& s);

    std::unordered_map<std::string, State, Hash, std::equal_to<>> buttons_;
    std::unordered_map<std::string, float, Hash, std::equal_to<>> axes_;
    State keys_[static_cast<int>(Key::Count)];
};

}  // namespace engine
