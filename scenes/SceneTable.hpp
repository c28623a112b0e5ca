#pragma once

#include <vector>

#include "engine/SceneEntry.hpp"

namespace scenes {

// The build table of scenes, by index and name.
std::vector<engine::SceneEntry> scene_table();
// The built-in resources the game loads by name.
std::vector<engine::ResourceEntry> resource_table();

}  // namespace scenes
