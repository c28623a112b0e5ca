/*
 * Maps keyboard and mouse events onto the engine's axes, buttons and keys through one table.
 * InputMap::handle finds the rows an event matches and passes each to set, which updates held_,
 * the list of rows now down, before it works out keys and axes from that list. Whatever is sent to
 * the input also goes to the recorder if there is one. Shortcuts are not acted on here; their name
 * is returned to the caller.
 */
#include "desktop/InputMap.hpp"

#include <algorithm>
#include <cstring>

#include "engine/InputRecorder.hpp"

namespace desktop {

using engine::Key;

namespace {

// One event acts on every row it matches, so the left mouse button holds both "Fire" and "Fire1".
// Rows with Key::Count drive their axis or button without holding an engine key.
constexpr Binding kTable[] = {
    {SDL_SCANCODE_W, 0, "W", Action::AxisPositive, "Vertical", Key::W},
    {SDL_SCANCODE_UP, 0, "Up arrow", Action::AxisPositive, "Vertical", Key::Count},
    {SDL_SCANCODE_S, 0, "S", Action::AxisNegative, "Vertical", Key::S},
    {SDL_SCANCODE_DOWN, 0, "Down arrow", Action::AxisNegative, "Vertical", Key::Count},
    {SDL_SCANCODE_D, 0, "D", Action::AxisPositive, "Horizontal", Key::D},
    {SDL_SCANCODE_RIGHT, 0, "Right arrow", Action::AxisPositive, "Horizontal", Key::Count},
    {SDL_SCANCODE_A, 0, "A", Action::AxisNegative, "Horizontal", Key::A},
    {SDL_SCANCODE_LEFT, 0, "Left arrow", Action::AxisNegative, "Horizontal", Key::Count},
    {SDL_SCANCODE_SPACE, 0, "Space", Action::Button, "Jump", Key::Space},
    {SDL_SCANCODE_C, 0, "C", Action::Button, "Descend", Key::Count},
    {SDL_SCANCODE_UNKNOWN, SDL_BUTTON_LEFT, "Left mouse button", Action::Button, "Fire", Key::Count},
    // Projectile and beam guns read "Fire1": the same finger fires them.
    {SDL_SCANCODE_UNKNOWN, SDL_BUTTON_LEFT, "Left mouse button", Action::Button, "Fire1", Key::Count},
    {SDL_SCANCODE_R, 0, "R", Action::Button, "Reload", Key::R},
    {SDL_SCANCODE_F, 0, "F", Action::KeyOnly, "F", Key::F},
    {SDL_SCANCODE_Q, 0, "Q", Action::KeyOnly, "Q", Key::Q},
    {SDL_SCANCODE_E, 0, "E", Action::KeyOnly, "E", Key::E},
    {SDL_SCANCODE_LSHIFT, 0, "Left Shift", Action::KeyOnly, "LeftShift", Key::LeftShift},
    {SDL_SCANCODE_ESCAPE, 0, "Esc", Action::Shortcut, "Back", Key::Escape},
    {SDL_SCANCODE_TAB, 0, "Tab", Action::Shortcut, "NextWeapon", Key::Tab},
};

}  // namespace

// held_ keeps the addresses of these rows and finds them again by address, so the table must stay
// in place while an InputMap is in use.
const std::span<const Binding> kBindings{kTable};

// Works the axis out anew from what is held, so letting go of Up while W is down leaves "Vertical"
// at 1, and W with S gives 0.
void InputMap::refresh_axis(const char* axis, engine::Input& input) {
    bool plus = false, minus = false;
    for (const Binding* b : held_) {
        if (std::strcmp(b->name, axis) != 0) continue;
        plus = plus || b->action == Action::AxisPositive;
        minus = minus || b->action == Action::AxisNegative;
    }
    const float value = (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f);
    input.set_axis(axis, value);
    if (recorder_) recorder_->record_axis(axis, value);
}

// A repeated press adds no second entry, so one release is enough to let go, though the state is
// sent and recorded again.
void InputMap::set(const Binding& b, bool held, engine::Input& input) {
    const auto it = std::find(held_.begin(), held_.end(), &b);
    if (held && it == held_.end()) held_.push_back(&b);
    if (!held && it != held_.end()) held_.erase(it);
    if (b.key != Key::Count) {
        // Another binding may hold the same key.
        const bool any = std::any_of(held_.begin(), held_.end(), [&](const Binding* h) { return h->key == b.key; });
        input.set_key(b.key, any);
        if (recorder_) recorder_->record_key(b.key, any);
    }
    switch (b.action) {
        case Action::AxisPositive:
        case Action::AxisNegative: refresh_axis(b.name, input); break;
        case Action::Button:
            // Sent as it comes, without a look through held_. This relies on each button name
            // having a single row: with two, releasing one would let go of the button while the
            // other is still down.
            input.set_button(b.name, held);
            if (recorder_) recorder_->record_button(b.name, held);
            break;
        case Action::KeyOnly:
        case Action::Shortcut: break;
    }
}

std::string_view InputMap::handle(const SDL_Event& event, engine::Input& input, bool pointer_over_ui) {
    std::string_view shortcut;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            for (const Binding& b : kBindings) {
                // Mouse rows carry SDL_SCANCODE_UNKNOWN, so without the first test a key SDL
                // cannot identify would fire the gun.
                if (b.mouse_button != 0 || b.scancode != event.key.keysym.scancode) continue;
                set(b, down, input);
                // A key held down sends further key-down events marked as repeats; skipping those
                // makes Tab ask for the next weapon once per press.
                if (down && !event.key.repeat && b.action == Action::Shortcut) shortcut = b.name;
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            for (const Binding& b : kBindings) {
                if (b.mouse_button != event.button.button) continue;
                const bool held = std::find(held_.begin(), held_.end(), &b) != held_.end();
                // A press on a widget is the widget's; a release always lets go.
                if (down && pointer_over_ui) continue;
                // A press that went to a widget was never held, so its release is not passed on. A
                // press on the game that ends over a widget still lets go.
                if (!down && !held) continue;
                set(b, down, input);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            // Key releases may go to another window from here on, which would leave the player
            // walking or firing.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_all(input);
            break;
        default: break;
    }
    return shortcut;
}

// Each call removes the last entry, which ends the loop. Going through set also brings axes back
// to 0 and tells the recorder of every release.
void InputMap::release_all(engine::Input& input) {
    while (!held_.empty()) set(*held_.back(), false, input);
}

}  // namespace desktop
