#pragma once

#include <SDL2/SDL_events.h>

#include <span>
#include <string_view>
#include <vector>

#include "engine/Input.hpp"

namespace engine {
class InputRecorder;
}

namespace desktop {

// What a keyboard key or mouse button does in the game.
enum class Action {
    AxisPositive,  // pushes `name` to +1 while held
    AxisNegative,  // pushes `name` to -1 while held
    Button,        // holds the virtual button `name`
    KeyOnly,       // only the engine key
    Shortcut,      // clicks the top-most reachable button marked `name`
};

struct Binding {
    SDL_Scancode scancode;  // SDL_SCANCODE_UNKNOWN for a mouse binding
    Uint8 mouse_button;     // 0 for a key binding
    const char* control;    // as the README's controls table names it
    Action action;
    const char* name;
    engine::Key key;  // the engine key it also holds, Key::Count for none
};

// The one table of controls; the README lists the same.
extern const std::span<const Binding> kBindings;

// Turns window events into the engine's input: virtual buttons, axes, keys,
// and the shortcut actions the window then clicks. With a recorder, every
// button, axis and key it hands the engine is also told to the recorder.
class InputMap {
public:
    explicit InputMap(engine::InputRecorder* recorder = nullptr) : recorder_(recorder) {}

    // Feeds one event. `pointer_over_ui` says whether a mouse press lands on a
    // widget, in which case it belongs to the widget, not to the game. Returns
    // the shortcut action a key press asks for, or an empty view.
    std::string_view handle(const SDL_Event& event, engine::Input& input, bool pointer_over_ui);
    // Lets go of everything held (the window lost focus).
    void release_all(engine::Input& input);

private:
    void set(const Binding& b, bool held, engine::Input& input);
    void refresh_axis(const char* axis, engine::Input& input);

    engine::InputRecorder* recorder_;
    std::vector<const Binding*> held_;
};

}  // namespace desktop
