#pragma once

#include <string>
#include <string_view>

namespace engine {

class Engine;
class GameObject;

// Scene objects named by their place in the hierarchy: the names from a root
// object down, joined by '/', as in "Canvas/PauseScreen/Resume". Scripts and
// recordings name buttons this way, so a path must mean the same object in
// every run of the same scene: roots are tried in creation order and children
// in child order, and the first object whose whole path matches wins.

// The object at `path`, switched on or off; nullptr when none matches or the
// path is malformed (empty, or with an empty part).
GameObject* find_object_path(const Engine& engine, std::string_view path);

// The path that names `object`.
std::string object_path(const GameObject& object);

// Whether `path` is well formed: non-empty parts between single slashes.
bool valid_object_path(std::string_view path);

}  // namespace engine
