#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/EngineServices.hpp"
#include "engine/Input.hpp"
#include "engine/Ref.hpp"
#include "engine/Ui.hpp"
#include "game/core/GameManager.hpp"
#include "packages/touch/TouchButton.hpp"

namespace scenes {

// The gameplay scene's small widget makers, shared by its builders.

inline engine::GameObject& panel(engine::EngineServices& e, engine::GameObject& canvas, const char* name,
                                 bool active = false) {
    engine::GameObject& p = e.create(name, &canvas);
    p.set_layer(e.layers().index("UI"));
    p.add_component<engine::Image>();
    p.set_active(active);
    return p;
}

// A switched-off panel over the world with one line of white text (prompts,
// results, task instructions).
inline engine::GameObject& text_panel(engine::EngineServices& e, engine::GameObject& canvas, const char* name,
                                      const char* text, float shade = 0.7f) {
    engine::GameObject& p = e.create(name, &canvas);
    p.set_layer(e.layers().index("UI"));
    p.add_component<engine::Image>().color = engine::Color{0.0f, 0.0f, 0.0f, shade};
    engine::GameObject& t = e.create("Text", &p);
    auto& label = t.add_component<engine::Text>();
    label.text = text;
    label.color = engine::Color::white();
    p.set_active(false);
    return p;
}

inline engine::Text& label(engine::EngineServices& e, engine::GameObject& parent, const char* name, std::string text) {
    engine::GameObject& o = e.create(name, &parent);
    auto& t = o.add_component<engine::Text>();
    t.text = std::move(text);
    return t;
}

// A button wired to a manager operation, as the scene editor binds it.
template <class F>
engine::Button& button(engine::EngineServices& e, engine::GameObject& parent, const char* name, game::GameManager& gm,
                       F op) {
    engine::GameObject& o = e.create(name, &parent);
    o.add_component<engine::Image>();
    auto& b = o.add_component<engine::Button>();
    b.on_click.add_persistent_listener([m = engine::Ref<game::GameManager>(&gm), op] { op(m.get()); });
    return b;
}

// An on-screen control held down: `down` on the press, `up` on the release.
template <class Down, class Up>
engine::GameObject& hold_control(engine::EngineServices& e, engine::GameObject& parent, const char* name, Down down,
                                 Up up) {
    engine::GameObject& o = e.create(name, &parent);
    o.add_component<engine::Image>();
    auto& t = o.add_component<pkg::TouchButton>();
    t.on_down.add_persistent_listener(down);
    t.on_up.add_persistent_listener(up);
    return o;
}

// An on-screen control that holds the virtual buttons `names` while a finger is on it.
inline engine::GameObject& virtual_buttons_control(engine::EngineServices& e, engine::GameObject& parent,
                                                   const char* name, std::initializer_list<const char*> names) {
    std::vector<std::string> held(names.begin(), names.end());
    engine::Input* input = &e.input();
    return hold_control(
        e, parent, name,
        [input, held] {
            for (const auto& n : held) input->set_button(n, true);
        },
        [input, held] {
            for (const auto& n : held) input->set_button(n, false);
        });
}

// A button that only switches its screen off again.
inline engine::Button& close_button(engine::EngineServices& e, engine::GameObject& screen) {
    engine::GameObject& o = e.create("Close", &screen);
    auto& b = o.add_component<engine::Button>();
    b.on_click.add_persistent_listener([s = engine::Ref<engine::GameObject>(&screen)] { s->set_active(false); });
    return b;
}

}  // namespace scenes
