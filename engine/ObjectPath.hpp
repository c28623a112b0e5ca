#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class GameObject;

// Scene objects named by their place in the hierarchy: the names from a root
// object down, joined by '/', as in "Canvas/PauseScreen/Resume". Scripts and
// recordings name buttons this way, so a path must mean the same object in
// every run of the same scene: roots are tried in creation order and children
// in child order, and the first object whose whole path matches (and passes
// the rule) wins. Destroyed objects never match.
//
// Two objects may share a path (a screen built anew, one copy switched off),
// so every caller says which of them it means:
enum class PathRule {
    any,          // the first match, switched on or off: scripts, replays, layouts
    switched_on,  // the first match whose own flag is on, whatever its parents
    showing,      // the first match that is on with all its parents: what a player sees
};

// The object at `path` under `rule`; nullptr when none matches or the path is
// malformed (empty, or with an empty part).
GameObject* find_object_path(const Engine& engine, std::string_view path, PathRule rule);
// The same below `root`: `path` names a child of `root`, its child, and so on.
GameObject* find_object_path(GameObject& root, std::string_view path, PathRule rule);

// Calls `seen` with every object at `path` that passes `rule`, in the order
// above, until it returns true; true when it did.
bool each_object_path(const Engine& engine, std::string_view path, PathRule rule,
                      const std::function<bool(GameObject&)>& seen);

// The path that names `object`.
std::string object_path(const GameObject& object);

// Whether `path` is well formed: non-empty parts between single slashes.
bool valid_object_path(std::string_view path);

}  // namespace engine
