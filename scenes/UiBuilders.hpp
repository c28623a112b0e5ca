#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Fwd.hpp"
#include "engine/Ref.hpp"
#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"

// Small makers for the widgets the front-end scenes are built from. Every
// object gets a plain name, so a path such as "Canvas/MainMenu/Play" names
// what a player sees; tests and bots press buttons by those paths.
namespace scenes::ui {

// An image panel on the UI layer.
engine::GameObject& panel(engine::EngineServices& e, engine::GameObject* parent, const char* name, bool active = true);
// A dialog: a panel over the whole screen that dims what is behind it, with a
// "Card" as its first child, drawn under the texts and buttons that follow.
engine::GameObject& dialog(engine::EngineServices& e, engine::GameObject* parent, const char* name, bool active = true);
engine::Text& label(engine::EngineServices& e, engine::GameObject& parent, const char* name, std::string text);
// A button with a caption, wired as a scene editor would bind it.
engine::Button& button(engine::EngineServices& e, engine::GameObject& parent, const char* name, std::string caption,
                       std::function<void()> on_click = {});
engine::Slider& slider(engine::EngineServices& e, engine::GameObject& parent, const char* name, float min, float max,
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

// ---- placing and colouring, for the layout file of each scene

// The colours the front-end screens share.
namespace look {
inline constexpr engine::Color kBackdrop{0.06f, 0.08f, 0.14f, 1.0f};
inline constexpr engine::Color kDialog{0.20f, 0.24f, 0.36f, 1.0f};
inline constexpr engine::Color kCard{0.13f, 0.16f, 0.26f, 1.0f};
inline constexpr engine::Color kDim{0.0f, 0.0f, 0.0f, 0.62f};
inline constexpr engine::Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr engine::Color kButton{0.16f, 0.42f, 0.86f, 1.0f};
inline constexpr engine::Color kGo{0.20f, 0.62f, 0.30f, 1.0f};
inline constexpr engine::Color kBuy{0.86f, 0.56f, 0.16f, 1.0f};
inline constexpr engine::Color kAd{0.50f, 0.32f, 0.80f, 1.0f};
inline constexpr engine::Color kDanger{0.72f, 0.22f, 0.22f, 1.0f};
inline constexpr engine::Color kLight{0.95f, 0.95f, 0.95f, 1.0f};
inline constexpr engine::Color kGold{1.0f, 0.86f, 0.2f, 1.0f};
}  // namespace look

// The object at `path` below `root` (names joined by '/'); nullptr, and an
// error line naming the path, when there is none: a layout that misses a
// widget says so instead of leaving it stacked somewhere.
engine::GameObject* at(engine::GameObject& root, std::string_view path);
// Gives the object its rect on the reference canvas (see engine/UiRect.hpp).
void place(engine::GameObject* o, engine::Anchor anchor, float x, float y, float w, float h);
// The object's picture colour; an object without a picture gets one (a card behind a group).
void tint(engine::GameObject* o, engine::Color c);
// Every text at and below the object.
void ink(engine::GameObject* o, engine::Color c);
// A button's face and, in black or white as reads best on it, its caption.
void face(engine::GameObject* o, engine::Color c);
// A dialog of ui::dialog over the whole screen, dimming it, with its card of
// w x h in the middle.
void place_dialog(engine::GameObject* dialog, float w, float h);
// A new text under `parent` in its rect, for a title or the name beside a control.
engine::Text& caption_at(engine::EngineServices& e, engine::GameObject& parent, const char* name, std::string text,
                         engine::Anchor anchor, float x, float y, float w, float h, engine::Color c = look::kLight);

}  // namespace scenes::ui
