#include "engine/Input.hpp"

namespace engine {

void Input::set_button(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), State{}).first;
    it->second.wanted = held;
}

void Input::set_axis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), 0.0f).first;
    it->second = value;
}

void Input::set_key(Key key, bool held) { keys_[static_cast<int>(key)].wanted = held; }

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

void Input::latch(State& s) {
    s.down = s.wanted && !s.held;
    s.up = !s.wanted && s.held;
    s.held = s.wanted;
}

void Input::latch() {
    for (auto& [name, s] : buttons_) latch(s);
    for (auto& s : keys_) latch(s);
}

}  // namespace engine
