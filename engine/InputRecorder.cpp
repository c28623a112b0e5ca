/*
 * Writes input as script lines while the game is being played, leaving out what would change
 * nothing. The record_ methods for buttons, axes, keys, screen and step compare the new value with
 * the last one kept here and pass a line on if it differs; clicks, sliders, drop-downs and touches
 * are written each time. All of them go through line(), which adds the frame stamp and falls
 * silent after finish(). The engine and the stream are held by reference, so both must outlive the
 * recorder.
 */
#include "engine/InputRecorder.hpp"

#include <bit>

#include "engine/Engine.hpp"
#include "engine/InputScript.hpp"
#include "engine/ObjectPath.hpp"

namespace engine {

InputRecorder::InputRecorder(const Engine& engine, std::ostream& out, std::string_view header)
    : engine_(engine),
      out_(out),
      start_frame_(engine.time().frame_count()),
      screen_width_(engine.device().screen_width),
      screen_height_(engine.device().screen_height) {
    std::size_t at = 0;
    // Each header line gets its own '#', so a header of several lines stays a comment throughout.
    // A newline at the very end adds no empty comment line, and an empty header writes nothing.
    while (at < header.size()) {
        const std::size_t nl = header.find('\n', at);
        const std::string_view text =
            header.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        out_ << "# " << text << '\n';
        at = nl == std::string_view::npos ? header.size() : nl + 1;
    }
    // Scenes built before the first frame already chose their controls by it.
    if (!engine.device().touch_screen) out_ << verb_name(ScriptVerb::Desktop) << '\n';
}

// Flushes what was written but adds no end line; that takes a call to finish().
InputRecorder::~InputRecorder() { out_.flush(); }

// The count has not moved yet right after construction, so the result is 1, matching the first
// stamp a script can carry.
long long InputRecorder::upcoming_frame() const { return engine_.time().frame_count() - start_frame_ + 1; }

void InputRecorder::line(const std::string& text) {
    if (finished_) return;
    out_ << '@' << upcoming_frame() << ' ' << text << '\n';
}

void InputRecorder::record_button(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) {
        // Everything starts let go, so the first release says nothing new.
        if (!held) return;
        // Entered as let go, so the comparison below sees a change and the first press is written.
        it = buttons_.emplace(std::string(name), false).first;
    }
    if (it->second == held) return;
    it->second = held;
    line(std::string(held ? "press " : "release ") + script_word(name));
}

void InputRecorder::record_axis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        // An axis starts at +0, so a first +0 is no news. Negative zero compares equal to it but
        // has other bits, so it is let through and written.
        if (value == 0.0f && !std::signbit(value)) return;
        it = axes_.emplace(std::string(name), 0.0f).first;
    }
    // Bits are compared instead of values: -0 and +0 count as different, and a NaN counts as equal
    // to itself where == would report a change on every call.
    if (std::bit_cast<std::uint32_t>(it->second) == std::bit_cast<std::uint32_t>(value)) return;
    it->second = value;
    line("axis " + script_word(name) + " " + script_number(value));
}

void InputRecorder::record_key(Key key, bool held) {
    const auto i = static_cast<std::size_t>(key);
    if (i >= keys_.size() || keys_[i] == held) return;
    const std::string_view name = key_name(key);
    if (name.empty()) return;  // a key scripts cannot name cannot be replayed either
    keys_[i] = held;
    line(std::string(held ? "key-press " : "key-release ") + std::string(name));
}

void InputRecorder::record_click(std::string_view path) { line("click " + script_word(path)); }

void InputRecorder::record_click(const GameObject& button) { record_click(object_path(button)); }

void InputRecorder::record_slider(std::string_view path, float value) {
    line("slider " + script_word(path) + " " + script_number(value));
}

void InputRecorder::record_dropdown(std::string_view path, int index) {
    line("dropdown " + script_word(path) + " " + std::to_string(index));
}

void InputRecorder::record_touch(std::string_view path, bool down) {
    line((down ? "touch " : "lift ") + script_word(path));
}

void InputRecorder::record_screen(int width, int height) {
    if (width == screen_width_ && height == screen_height_) return;
    screen_width_ = width;
    screen_height_ = height;
    line("screen " + std::to_string(width) + " " + std::to_string(height));
}

void InputRecorder::record_frame(float dt) {
    // Written as a negation so that NaN, which fails every comparison, becomes 0 along with the
    // negative steps.
    if (!(dt >= 0.0f)) dt = 0.0f;  // as the engine plays it
    // step_ starts at 0 without having been written, so stepped_ makes sure the first frame's step
    // goes out whatever it is.
    if (stepped_ && std::bit_cast<std::uint32_t>(dt) == std::bit_cast<std::uint32_t>(step_)) return;
    stepped_ = true;
    step_ = dt;
    line("step " + script_number(dt));
}

void InputRecorder::finish() {
    if (finished_) return;
    // Must come before finished_ is set, as line() drops everything after that. The stamp is that
    // of the frame that will not be played.
    line("end");
    finished_ = true;
    out_.flush();
}

}  // namespace engine
