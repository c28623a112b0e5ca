#include "scenes/SceneTable.hpp"

namespace scenes {

std::vector<engine::SceneEntry> scene_table() { return {}; }

std::vector<engine::ResourceEntry> resource_table() { return {}; }

}  // namespace scenes
