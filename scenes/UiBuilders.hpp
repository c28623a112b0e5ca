#pragma once

#include <functional>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Ref.hpp"
#include "engine/Ui.hpp"

// Small makers for the widgets the front-end scenes are built from. Every
// object gets a plain name, so a path such as "Canvas/MainMenu/Play" names
// what a player sees; tests and bots press buttons by those paths.
namespace scenes::ui {

// An image panel on the UI layer.
engine::GameObject& panel(engine::Engine& e, engine::GameObject* parent, const char* name, bool active = true);
engine::Text& label(engine::Engine& e, engine::GameObject& parent, const char* name, std::string text);
// A button with a caption, wired as a scene editor would bind it.
engine::Button& button(engine::Engine& e, engine::GameObject& parent, const char* name, std::string caption,
                       std::function<void()> on_click = {});
engine::Slider& slider(engine::Engine& e, engine::GameObject& parent, const char* name, float min, float max,
                       float value);

// A call on a behaviour that holds it weakly, as an editor binding does: a
// behaviour gone reads as a missing reference at the control, not a dangling call.
template <class T, class F>
std::function<void()> bind(T& behaviour, F op) {
    return [target = engine::Ref<T>(&behaviour), op] { op(target.get()); };
}

// Switches `off` off and `on` on: the wiring of back and next buttons.
std::function<void()> swap(engine::GameObject& off, engine::GameObject& on);
std::function<void()> show(engine::GameObject& object, bool active);

}  // namespace scenes::ui
