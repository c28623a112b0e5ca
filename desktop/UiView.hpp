#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "desktop/Layout.hpp"

namespace engine {
class Engine;
class Button;
class Component;
class InputRecorder;
}  // namespace engine

namespace desktop {

// Draws every laid-out widget into the current window of the immediate-mode
// GUI and turns presses into the widgets' own events: a button's click, a
// slider's or drop-down's new value, fired the way game code and tests fire
// them; a control a finger holds (a pedal) is held while the mouse button is
// down on it and lets go when it comes up. A widget covered by another (a panel over the HUD) takes no presses.
// With a recorder, every click and new value is also told to the recorder,
// before the game hears it, so a replay feeds them in the same order.
class UiView {
public:
    explicit UiView(engine::InputRecorder* recorder = nullptr) : recorder_(recorder) {}

    // `interactive` false draws the widgets without letting them take presses
    // (the last picture of a run that is over).
    void draw(engine::Engine& engine, const Layout& layout, float mouse_x, float mouse_y, bool interactive = true);

    // Lifts every held control (the window lost focus, or the run is over).
    void lift_all(engine::Engine& engine);

private:
    void hold(engine::Engine& engine, engine::Component& control, bool held);
    void lift(engine::Engine& engine, const std::string& path);

    engine::InputRecorder* recorder_;
    // The held controls by object path: one may be switched off or gone by the time the mouse comes up.
    std::vector<std::string> held_;
};

// The button a shortcut action stands for: the top-most switched-on,
// interactable button marked with `action` that nothing covers (a press at
// its centre would reach it), or nullptr.
engine::Button* shortcut_button(const Layout& layout, std::string_view action);
// Clicks it, writing the click to the log and to `recorder` when there is
// one; false when there is no such button.
bool click_shortcut(engine::Engine& engine, const Layout& layout, std::string_view action,
                    engine::InputRecorder* recorder = nullptr);

}  // namespace desktop
