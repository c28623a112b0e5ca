#include "engine/ObjectPath.hpp"

#include <vector>

#include "engine/Engine.hpp"

namespace engine {

namespace {

// The first part of `path` and what follows its slash; `rest` is empty after the last part.
std::string_view head(std::string_view path, std::string_view& rest) {
    const std::size_t slash = path.find('/');
    rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    return path.substr(0, slash);
}

bool passes(const GameObject& o, PathRule rule) {
    switch (rule) {
        case PathRule::any: return true;
        case PathRule::switched_on: return o.active_self();
        case PathRule::showing: return o.active_in_hierarchy();
    }
    return false;
}

// Visits the matches of `rest` below `from` (all of `from` when it is
// empty) until `seen` returns true. The path is walked in place: bots and
// tests look paths up every frame, and a lookup allocates nothing.
template <class Seen>
bool descend(GameObject& from, std::string_view rest, PathRule rule, Seen& seen) {
    if (rest.empty()) return passes(from, rule) && seen(from);
    std::string_view after;
    const std::string_view name = head(rest, after);
    for (GameObject* child : from.children()) {
        if (child->destroyed() || child->name() != name) continue;
        if (descend(*child, after, rule, seen)) return true;
    }
    return false;
}

template <class Seen>
bool each_match(const Engine& engine, std::string_view path, PathRule rule, Seen& seen) {
    if (!valid_object_path(path)) return false;
    std::string_view after;
    const std::string_view name = head(path, after);
    for (const auto& object : engine.objects()) {
        if (object->parent() || object->destroyed() || object->name() != name) continue;
        if (descend(*object, after, rule, seen)) return true;
    }
    return false;
}

struct First {
    GameObject* found = nullptr;
    bool operator()(GameObject& o) {
        found = &o;
        return true;
    }
};

}  // namespace

bool valid_object_path(std::string_view path) {
    if (path.empty()) return false;
    for (std::size_t at = 0;;) {
        const std::size_t slash = path.find('/', at);
        if (slash == at || at == path.size()) return false;  // an empty part
        if (slash == std::string_view::npos) return true;
        at = slash + 1;
    }
}

bool each_object_path(const Engine& engine, std::string_view path, PathRule rule,
                      const std::function<bool(GameObject&)>& seen) {
    return each_match(engine, path, rule, seen);
}

GameObject* find_object_path(const Engine& engine, std::string_view path, PathRule rule) {
    First first;
    each_match(engine, path, rule, first);
    return first.found;
}

GameObject* find_object_path(GameObject& root, std::string_view path, PathRule rule) {
    if (!valid_object_path(path)) return nullptr;
    First first;
    descend(root, path, rule, first);
    return first.found;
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
