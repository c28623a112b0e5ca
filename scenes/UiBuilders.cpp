#include "scenes/UiBuilders.hpp"

namespace scenes::ui {

engine::GameObject& panel(engine::Engine& e, engine::GameObject* parent, const char* name, bool active) {
    engine::GameObject& p = e.create(name, parent);
    p.set_layer(e.layers().index("UI"));
    p.add_component<engine::Image>();
    p.set_active(active);
    return p;
}

engine::Text& label(engine::Engine& e, engine::GameObject& parent, const char* name, std::string text) {
    engine::GameObject& o = e.create(name, &parent);
    o.set_layer(e.layers().index("UI"));
    auto& t = o.add_component<engine::Text>();
    t.text = std::move(text);
    return t;
}

engine::Button& button(engine::Engine& e, engine::GameObject& parent, const char* name, std::string caption,
                       std::function<void()> on_click) {
    engine::GameObject& o = e.create(name, &parent);
    o.set_layer(e.layers().index("UI"));
    o.add_component<engine::Image>();
    auto& b = o.add_component<engine::Button>();
    if (on_click) b.on_click.add_persistent_listener(std::move(on_click));
    if (!caption.empty()) label(e, o, "Caption", std::move(caption));
    return b;
}

engine::Slider& slider(engine::Engine& e, engine::GameObject& parent, const char* name, float min, float max,
                       float value) {
    engine::GameObject& o = e.create(name, &parent);
    o.set_layer(e.layers().index("UI"));
    auto& s = o.add_component<engine::Slider>();
    s.min_value = min;
    s.max_value = max;
    s.set_value_without_notify(value);
    return s;
}

std::function<void()> swap(engine::GameObject& off, engine::GameObject& on) {
    return [off = engine::Ref<engine::GameObject>(&off), on = engine::Ref<engine::GameObject>(&on)] {
        off->set_active(false);
        on->set_active(true);
    };
}

std::function<void()> show(engine::GameObject& object, bool active) {
    return [o = engine::Ref<engine::GameObject>(&object), active] { o->set_active(active); };
}

}  // namespace scenes::ui
