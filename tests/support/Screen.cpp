#include "support/Screen.hpp"

#include <string>

namespace testing_support {

namespace {

engine::GameObject* walk(engine::GameObject& from, std::string_view rest) {
    if (rest.empty()) return &from;
    const auto slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    const std::string_view after = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    engine::GameObject* off_match = nullptr;
    for (engine::GameObject* child : from.children()) {
        if (child->name() != name || child->destroyed()) continue;
        if (engine::GameObject* found = walk(*child, after)) {
            if (found->active_in_hierarchy()) return found;
            if (!off_match) off_match = found;
        }
    }
    return off_match;
}

}  // namespace

engine::GameObject* find_path(engine::Engine& e, std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    engine::GameObject* off_match = nullptr;
    for (const auto& o : e.objects()) {
        if (o->parent() || o->destroyed() || o->name() != root) continue;
        if (engine::GameObject* found = walk(*o, rest)) {
            if (found->active_in_hierarchy()) return found;
            if (!off_match) off_match = found;
        }
    }
    return off_match;
}

bool shows(engine::Engine& e, std::string_view path) {
    engine::GameObject* o = find_path(e, path);
    return o && o->active_in_hierarchy();
}

::testing::AssertionResult press_button(engine::Engine& e, std::string_view path) {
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
    auto* t = o ? o->get_component<engine::Text>() : nullptr;
    return t ? t->text : "<missing>";
}

}  // namespace testing_support
