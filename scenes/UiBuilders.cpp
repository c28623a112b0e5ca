/*
 * Creates front-end widgets on the UI layer and, in a second group of functions, gives existing
 * objects their rect and colour. The placing functions take pointers and skip null, so the result
 * of at() can be passed straight on: a missing object costs one logged error and the rest of the
 * layout still runs. The callbacks made here hold engine references to their objects, not raw
 * pointers.
 */
#include "scenes/UiBuilders.hpp"

#include "engine/EngineServices.hpp"
#include "engine/ObjectPath.hpp"

namespace scenes::ui {

using engine::GameObject;

engine::GameObject& panel(engine::EngineServices& e, engine::GameObject* parent, const char* name, bool active) {
    engine::GameObject& p = e.create(name, parent);
    p.set_layer(e.layers().index("UI"));
    p.add_component<engine::Image>();
    p.set_active(active);
    return p;
}

GameObject& dialog(engine::EngineServices& e, GameObject* parent, const char* name, bool active) {
    GameObject& d = panel(e, parent, name, active);
    panel(e, &d, "Card");
    return d;
}

engine::Text& label(engine::EngineServices& e, engine::GameObject& parent, const char* name, std::string text) {
    engine::GameObject& o = e.create(name, &parent);
    o.set_layer(e.layers().index("UI"));
    auto& t = o.add_component<engine::Text>();
    t.text = std::move(text);
    return t;
}

engine::Button& button(engine::EngineServices& e, engine::GameObject& parent, const char* name, std::string caption,
                       std::function<void()> on_click) {
    engine::GameObject& o = e.create(name, &parent);
    o.set_layer(e.layers().index("UI"));
    o.add_component<engine::Image>();
    auto& b = o.add_component<engine::Button>();
    // An empty function is not registered, so a button built without a handler starts with no
    // listener.
    if (on_click) b.on_click.add_persistent_listener(std::move(on_click));
    // An empty caption creates no child, so a path ending in "Caption" exists just for buttons
    // given a text.
    if (!caption.empty()) label(e, o, "Caption", std::move(caption));
    return b;
}

engine::Slider& slider(engine::EngineServices& e, engine::GameObject& parent, const char* name, float min, float max,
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
    // Off comes before on, so if both arguments are the same object it ends up active.
    return [off = engine::Ref<engine::GameObject>(&off), on = engine::Ref<engine::GameObject>(&on)] {
        off->set_active(false);
        on->set_active(true);
    };
}

std::function<void()> show(engine::GameObject& object, bool active) {
    // The state is fixed when the callback is made: pressing again repeats it and does not toggle.
    return [o = engine::Ref<engine::GameObject>(&object), active] { o->set_active(active); };
}

GameObject* at(GameObject& root, std::string_view path) {
    // Below the root only: a name may come again elsewhere ("Main/Settings" beside "Settings").
    GameObject* o = engine::find_object_path(root, path, engine::PathRule::any);
    if (!o) root.engine().log().error("layout: no object '" + root.name() + "/" + std::string(path) + "' to place");
    return o;
}

void place(GameObject* o, engine::Anchor anchor, float x, float y, float w, float h) {
    if (!o) return;
    auto* r = o->get_component<engine::UiRect>();
    // An existing rect is reused, so placing an object again overwrites its earlier values.
    if (!r) r = &o->add_component<engine::UiRect>();
    r->anchor = anchor;
    r->offset_x = x;
    r->offset_y = y;
    r->width = w;
    r->height = h;
}

void tint(GameObject* o, engine::Color c) {
    if (!o) return;
    auto* image = o->get_component<engine::Image>();
    if (!image) image = &o->add_component<engine::Image>();
    image->color = c;
}

void ink(GameObject* o, engine::Color c) {
    if (!o) return;
    // Overwrites nested texts too, so a text that needs its own colour must be inked after its
    // ancestor.
    for (auto* t : o->get_components_in_children<engine::Text>(true)) t->color = c;
}

void face(GameObject* o, engine::Color c) {
    if (!o) return;
    tint(o, c);
    // Weighted brightness, ignoring alpha. kButton gives about 0.39 and keeps light text; kBuy
    // gives about 0.60, above 0.55, and gets dark text.
    const float light = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    ink(o, light > 0.55f ? engine::Color{0.08f, 0.08f, 0.08f, 1.0f} : look::kLight);
}

void place_dialog(GameObject* dialog, float w, float h) {
    if (!dialog) return;
    place(dialog, engine::Anchor::Center, 0, 0, 0, 0);
    tint(dialog, look::kDim);
    // Without a "Card" child, at() logs the error and the two calls below do nothing.
    GameObject* card = at(*dialog, "Card");
    place(card, engine::Anchor::Center, 0, 0, w, h);
    tint(card, look::kDialog);
}

engine::Text& caption_at(engine::EngineServices& e, GameObject& parent, const char* name, std::string text,
                         engine::Anchor anchor, float x, float y, float w, float h, engine::Color c) {
    // Creates a new text on each call, so laying out the same parent twice would leave two of
    // them.
    engine::Text& t = label(e, parent, name, std::move(text));
    t.color = c;
    place(&t.game_object(), anchor, x, y, w, h);
    return t;
}

}  // namespace scenes::ui
