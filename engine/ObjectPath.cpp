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
        const std::string_view part = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        if (part.empty()) return false;
        parts.push_back(part);
        if (slash == std::string_view::npos) return true;
        at = slash + 1;
    }
}

GameObject* descend(GameObject& from, const std::vector<std::string_view>& parts, std::size_t depth) {
    if (depth == parts.size()) return &from;
    for (GameObject* child : from.children()) {
        if (child->destroyed() || child->name() != parts[depth]) continue;
        if (GameObject* found = descend(*child, parts, depth + 1)) return found;
    }
    return nullptr;
}

}  // namespace

bool valid_object_path(std::string_view path) {
    std::vector<std::string_view> parts;
    return split(path, parts);
}

GameObject* find_object_path(const Engine& engine, std::string_view path) {
    std::vector<std::string_view> parts;
    if (!split(path, parts)) return nullptr;
    for (const auto& object : engine.objects()) {
        if (object->parent() || object->destroyed() || object->name() != parts.front()) continue;
        if (GameObject* found = descend(*object, parts, 1)) return found;
    }
    return nullptr;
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
