/*
 * Plays a script of input lines into a running engine, choosing before each frame which lines to
 * apply. run() loops over before_frame(), which lets go of the last frame's taps, then walks the
 * lines from next_ and hands input lines to feed(), while waits, steps and the end are settled in
 * the loop itself. A line that cannot run goes through fail(), which stores the error and ends the
 * run. Input also goes to the recorder, if one is set, before the frame is played.
 */
#include "engine/InputScriptPlayer.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/Engine.hpp"
#include "engine/InputRecorder.hpp"
#include "engine/ObjectPath.hpp"
#include "engine/Ui.hpp"

namespace engine {

namespace {
// Unscaled time is a sum of float steps; a stamp at 10 s must not miss the
// frame that starts at 9.9999999 s.
constexpr double kTimeSlack = 1e-6;

std::string seconds_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", s);
    return buf;
}
}  // namespace

// The engine and script are held by reference, so both must outlive the player. Frame count and
// time are noted here, so stamps count from this moment even if the engine has already run.
InputScriptPlayer::InputScriptPlayer(Engine& engine, const InputScript& script, float step)
    : engine_(engine),
      script_(script),
      step_(step),
      start_frame_(engine.time().frame_count()),
      start_time_(engine.time().unscaled_time()) {}

// Before the first frame the count difference is 0, so this gives 1: a line stamped frame 1 is fed
// ahead of the first frame.
long long InputScriptPlayer::upcoming_frame() const { return engine_.time().frame_count() - start_frame_ + 1; }

double InputScriptPlayer::elapsed() const { return engine_.time().unscaled_time() - start_time_; }

bool InputScriptPlayer::due(const ScriptCommand& c) const {
    switch (c.when) {
        case ScriptCommand::When::Next: return true;
        case ScriptCommand::When::Frame: return upcoming_frame() >= c.frame;
        case ScriptCommand::When::Time: return elapsed() + kTimeSlack >= c.time;
    }
    return true;
}

// Leaves next_ on the failing line, so lines_run() does not count it. Key verbs are reported by
// key, the rest by name where there is one.
void InputScriptPlayer::fail(const ScriptCommand& c, const std::string& what) {
    std::string line = std::string(verb_name(c.verb));
    if (c.verb == ScriptVerb::KeyPress || c.verb == ScriptVerb::KeyRelease || c.verb == ScriptVerb::KeyTap)
        line += " " + std::string(key_name(c.key));
    else if (!c.name.empty())
        line += " " + script_word(c.name);
    error_ = script_.where(c) + ": " + line + ": " + what;
    over_ = true;
}

// Any change to a button drops its pending tap release, so a press after a tap in the same frame
// stays held instead of being let go before the next one.
void InputScriptPlayer::set_button(const std::string& name, bool held) {
    std::erase(tapped_buttons_, name);
    engine_.input().set_button(name, held);
    if (recorder_) recorder_->record_button(name, held);
}

void InputScriptPlayer::set_key(Key key, bool held) {
    std::erase(tapped_keys_, key);
    engine_.input().set_key(key, held);
    if (recorder_) recorder_->record_key(key, held);
}

// A finger lifted from a control that was switched off meanwhile still ends its hold.
bool InputScriptPlayer::lift(const ScriptCommand& c, GameObject& object) {
    Component* control = pointer_control(object);
    if (!control) {
        fail(c, "the object has no control a finger holds");
        return false;
    }
    if (recorder_) recorder_->record_touch(c.name, false);
    control->pointer_up();
    return true;
}

bool InputScriptPlayer::feed(const ScriptCommand& c) {
    switch (c.verb) {
        case ScriptVerb::Press: set_button(c.name, true); return true;
        case ScriptVerb::Release: set_button(c.name, false); return true;
        case ScriptVerb::Tap:
            // The name is noted after set_button(), which erases it from the list; noted first, it
            // would be lost and the button would stay down.
            set_button(c.name, true);
            tapped_buttons_.push_back(c.name);
            return true;
        case ScriptVerb::Axis:
            engine_.input().set_axis(c.name, c.value);
            if (recorder_) recorder_->record_axis(c.name, c.value);
            return true;
        case ScriptVerb::KeyPress: set_key(c.key, true); return true;
        case ScriptVerb::KeyRelease: set_key(c.key, false); return true;
        case ScriptVerb::KeyTap:
            set_key(c.key, true);
            tapped_keys_.push_back(c.key);
            return true;
        case ScriptVerb::Screen:
            engine_.device().screen_width = c.width;
            engine_.device().screen_height = c.height;
            if (recorder_) recorder_->record_screen(c.width, c.height);
            return true;
        default: break;
    }

    // The rest act on a widget a player would see on screen.
    GameObject* object = find_object_path(engine_, c.name, PathRule::any);
    if (!object) {
        fail(c, "no object at that path");
        return false;
    }
    if (c.verb == ScriptVerb::Lift) return lift(c, *object);
    if (!object->active_in_hierarchy()) {
        fail(c, "the object is switched off, so no player could reach it");
        return false;
    }
    switch (c.verb) {
        case ScriptVerb::Click:
            if (auto* button = object->get_component<Button>()) {
                // Like the cases below, this records only once its checks have passed, so a
                // refused line leaves no trace in the recording.
                if (recorder_) recorder_->record_click(c.name);
                button->click();
                return true;
            }
            fail(c, "the object has no button");
            return false;
        case ScriptVerb::Slider:
            if (auto* slider = object->get_component<Slider>()) {
                if (!slider->interactable) {
                    fail(c, "the slider only shows a value; no player can move it");
                    return false;
                }
                if (recorder_) recorder_->record_slider(c.name, c.value);
                slider->set_value(c.value);
                return true;
            }
            fail(c, "the object has no slider");
            return false;
        case ScriptVerb::Dropdown:
            if (auto* dropdown = object->get_component<Dropdown>()) {
                // With 3 options, index 2 passes and 3 fails. A negative index turns into a huge
                // unsigned value and fails the same test.
                if (static_cast<std::size_t>(c.index) >= dropdown->options.size()) {
                    fail(c, "option " + std::to_string(c.index) + " is past the last of its " +
                                std::to_string(dropdown->options.size()) + " option(s)");
                    return false;
                }
                if (recorder_) recorder_->record_dropdown(c.name, c.index);
                dropdown->set_value(c.index);
                return true;
            }
            fail(c, "the object has no drop-down");
            return false;
        case ScriptVerb::Touch:
            if (Component* control = pointer_control(*object)) {
                if (recorder_) recorder_->record_touch(c.name, true);
                control->pointer_down();
                return true;
            }
            fail(c, "the object has no control a finger holds");
            return false;
        default: break;
    }
    fail(c, "cannot be fed");
    return false;
}

bool InputScriptPlayer::before_frame() {
    if (over_) return false;
    const auto& commands = script_.commands;
    if (engine_.device().quit_requested) {
        over_ = true;
        // Quitting is a success only when no line is left or the next one is `end`; otherwise the
        // line that did not run becomes the error.
        if (next_ < commands.size() && commands[next_].verb != ScriptVerb::End)
            fail(commands[next_], "the game quit before this line ran");
        return false;
    }

    bool fed = false;
    // Last frame's taps are let go first; a line below may press again.
    for (const auto& name : std::exchange(tapped_buttons_, {})) {
        engine_.input().set_button(name, false);
        if (recorder_) recorder_->record_button(name, false);
        // A release counts as fed input, so the game gets a frame with the button up even when no
        // line is left.
        fed = true;
    }
    for (const Key key : std::exchange(tapped_keys_, {})) {
        engine_.input().set_key(key, false);
        if (recorder_) recorder_->record_key(key, false);
        fed = true;
    }

    while (next_ < commands.size()) {
        const ScriptCommand& c = commands[next_];
        // The first line that is not due stops the walk, even if later ones are, so lines run in
        // script order.
        if (!due(c)) break;
        if (c.verb == ScriptVerb::Wait || c.verb == ScriptVerb::WaitUntil) {
            // The clock starts when the wait is first reached, not when the script starts. A wait
            // of 0.5 s from time 0 with steps of 0.1 holds for five frames and is met before the
            // sixth.
            if (!waiting_) {
                waiting_ = true;
                wait_began_ = elapsed();
            }
            const double waited = elapsed() - wait_began_ + kTimeSlack;
            bool met = false;
            if (c.verb == ScriptVerb::Wait) {
                met = waited >= c.value;
            } else {
                const GameObject* object = find_object_path(engine_, c.name, PathRule::any);
                // Tested before the time limit, so an object that comes on just as the limit is
                // reached still counts.
                met = object && object->active_in_hierarchy();
                if (!met && waited >= c.value) {
                    fail(c, "not switched on after " + seconds_text(c.value) +
                                (object ? " (the object is there, switched off)" : " (no object at that path)"));
                    return false;
                }
            }
            if (!met) break;
            waiting_ = false;
            ++next_;
            continue;
        }
        if (c.verb == ScriptVerb::End) {
            over_ = true;
            return false;
        }
        if (c.verb == ScriptVerb::Step) {
            step_ = c.value;
            ++next_;
            continue;
        }
        if (!feed(c)) return false;
        fed = true;
        ++next_;
    }
    // Once the lines are used up, frames go on only while something was fed. A script of a single
    // tap plays two frames, one with the button down and one with it up, and the third call ends
    // the run.
    if (next_ == commands.size() && !fed) {
        over_ = true;
        return false;
    }
    return true;
}

bool InputScriptPlayer::run() {
    while (before_frame()) {
        // Stamped after the frame's input, with the step that before_frame() may just have
        // changed.
        if (recorder_) recorder_->record_frame(step_);
        engine_.frame(step_);
    }
    if (recorder_) recorder_->finish();
    return !failed();
}

}  // namespace engine
