#include "engine/ObjectPath.hpp"

#include <vector>

#include "engine/Engine.hpp"

namespace engine {

namespace {

// Splits at '/'; false for an empty path or an empty part.
bool split(std::string_view path, std::vector<std::string_view>& parts) {
    parts.clear();
    if (path.empty()) return false;
    std::size_t at = 0;
    for (;;) {
        const std::size_t slash = path.find('/', at);
        const std::string_view part =
            path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        if (part.empty()) return false;
        parts.push_back(part);
        if (slash == std::string_view::npos) return true;
        at = slash + 1;
    }
}

bool passes(const GameObject& o, PathRule rule) {
    switch (rule) {
        case PathRule::any: return true;
        case PathRule::switched_on: return o.active_self();
        case PathRule::showing: return o.active_in_hierarchy();
    }
    return false;
}

// Visits the matches of parts[depth..] below `from` until `seen` returns true.
bool descend(GameObject& from, const std::vector<std::string_view>& parts, std::size_t depth, PathRule rule,
             const std::function<bool(GameObject&)>& seen) {
    if (depth == parts.size()) return passes(from, rule) && seen(from);
    for (GameObject* child : from.children()) {
        if (child->destroyed() || child->name() != parts[depth]) continue;
        if (descend(*child, parts, depth + 1, rule, seen)) return true;
    }
    return false;
}

GameObject* first(const std::function<bool(const std::function<bool(GameObject&)>&)>& visit) {
    GameObject* found = nullptr;
    visit([&](GameObject& o) {
        found = &o;
        return true;
    });
    return found;
}

}  // namespace

bool valid_object_path(std::string_view path) {
    std::vector<std::string_view> parts;
    return split(path, parts);
}

bool each_object_path(const Engine& engine, std::string_view path, PathRule rule,
                      const std::function<bool(GameObject&)>& seen) {
    std::vector<std::string_view> parts;
    if (!split(path, parts)) return false;
    for (const auto& object : engine.objects()) {
        if (object->parent() || object->destroyed() || object->name() != parts.front()) continue;
        if (descend(*object, parts, 1, rule, seen)) return true;
    }
    return false;
}

GameObject* find_object_path(const Engine& engine, std::string_view path, PathRule rule) {
    return first([&](const auto& seen) { return each_object_path(engine, path, rule, seen); });
}

GameObject* find_object_path(GameObject& root, std::string_view path, PathRule rule) {
    std::vector<std::string_view> parts;
    if (!split(path, parts)) return nullptr;
    return first([&](const auto& seen) { return descend(root, parts, 0, rule, seen); });
}

std::string object_path(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->parent()) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name();
    }
    return path;
}

}  // namespace engine
