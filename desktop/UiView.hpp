#pragma once

#include <string_view>

#include "desktop/Layout.hpp"

namespace engine {
class Engine;
class Button;
}  // namespace engine

namespace desktop {

// Draws every laid-out widget into the current window of the immediate-mode
// GUI and turns presses into the widgets' own events: a button's click, a
// slider's or drop-down's new value, fired the way game code and tests fire
// them. A widget covered by another (a panel over the HUD) takes no presses.
class UiView {
public:
    void draw(engine::Engine& engine, const Layout& layout, float mouse_x, float mouse_y);
};

// The button a shortcut action stands for: the top-most switched-on,
// interactable button marked with `action`, or nullptr.
engine::Button* shortcut_button(const Layout& layout, std::string_view action);
// Clicks it, writing the click to the log; false when there is none.
bool click_shortcut(engine::Engine& engine, const Layout& layout, std::string_view action);

}  // namespace desktop
