/*
 * Finds objects by path and acts on them under a player's limits: presses and drags are refused,
 * with a reason, unless the object shows. All of it goes through find_path, which prefers a
 * showing object but may return a hidden one.
 */
#include "support/Screen.hpp"

#include <string>

#include "engine/ObjectPath.hpp"

namespace testing_support {

// Where two objects share a path, the one that shows; a hidden one still
// answers, so a test can read its text or say that it does not show.
engine::GameObject* find_path(engine::Engine& e, std::string_view path) {
    if (engine::GameObject* on = engine::find_object_path(e, path, engine::PathRule::showing)) return on;
    return engine::find_object_path(e, path, engine::PathRule::any);
}

bool shows(engine::Engine& e, std::string_view path) {
    // Finding the object is not enough, since find_path falls back to hidden ones.
    engine::GameObject* o = find_path(e, path);
    return o && o->active_in_hierarchy();
}

::testing::AssertionResult press_button(engine::Engine& e, std::string_view path) {
    // The checks run from missing to hidden to wrong kind, so the message names the first thing
    // that stops the press.
    engine::GameObject* o = find_path(e, path);
    if (!o) return ::testing::AssertionFailure() << "no object at " << path;
    if (!o->active_in_hierarchy()) return ::testing::AssertionFailure() << path << " does not show";
    auto* b = o->get_component<engine::Button>();
    if (!b) return ::testing::AssertionFailure() << path << " is not a button";
    b->click();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult drag_slider(engine::Engine& e, std::string_view path, float value) {
    engine::GameObject* o = find_path(e, path);
    if (!o || !o->active_in_hierarchy()) return ::testing::AssertionFailure() << path << " does not show";
    auto* s = o->get_component<engine::Slider>();
    if (!s) return ::testing::AssertionFailure() << path << " is not a slider";
    s->set_value(value);
    return ::testing::AssertionSuccess();
}

std::string text_at(engine::Engine& e, std::string_view path) {
    engine::GameObject* o = find_path(e, path);
    // A missing object and an object without a Text both give \"<missing>\", while an empty label
    // gives an empty string.
    auto* t = o ? o->get_component<engine::Text>() : nullptr;
    return t ? t->text : "<missing>";
}

}  // namespace testing_support
