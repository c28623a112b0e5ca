/*
 * Turns input that arrives at any moment between frames into state that holds still for a whole
 * frame. The button and key setters go through want(), which notes the wish and a pressed mark;
 * their getters read what latch() last worked out, so a set shows after the next latch. Axes skip
 * this step: a new value reads back at once.
 */
#include "engine/Input.hpp"

namespace engine {

void Input::set_button(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), State{}).first;
    want(it->second, held);
}

void Input::set_axis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), 0.0f).first;
    it->second = value;
}

void Input::set_key(Key key, bool held) { want(keys_[static_cast<int>(key)], held); }

void Input::want(State& s, bool held) {
    // The mark stays until the next latch, so a release that follows cannot erase the press.
    // Setting a button that is already wanted is no new press.
    if (held && !s.wanted) s.pressed = true;
    s.wanted = held;
}

const Input::State* Input::find(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

bool Input::get_button(std::string_view name) const {
    const State* s = find(name);
    return s && s->held;
}
bool Input::get_button_down(std::string_view name) const {
    const State* s = find(name);
    return s && s->down;
}
bool Input::get_button_up(std::string_view name) const {
    const State* s = find(name);
    return s && s->up;
}
float Input::get_axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}
bool Input::get_key(Key key) const { return keys_[static_cast<int>(key)].held; }
bool Input::get_key_down(Key key) const { return keys_[static_cast<int>(key)].down; }
bool Input::get_key_up(Key key) const { return keys_[static_cast<int>(key)].up; }

// A key pressed and let go between two frames (a quick tap, or both events
// arriving in one batch) still counts: held for one frame, released the next.
void Input::latch(State& s) {
    // A tap has wanted false and pressed true: with held false it turns on, and the next latch,
    // the mark now cleared, turns it off and sets up. For a button already held the mark is
    // ignored, so its release is not put off by a frame.
    const bool on = s.wanted || (s.pressed && !s.held);
    s.down = on && !s.held;
    s.up = !on && s.held;
    s.held = on;
    s.pressed = false;
}

void Input::latch() {
    for (auto& [name, s] : buttons_) latch(s);
    for (auto& s : keys_) latch(s);
}

}  // namespace engine
