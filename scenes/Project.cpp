#include "scenes/Project.hpp"

#include <vector>

#include "engine/Engine.hpp"
#include "scenes/SceneTable.hpp"

namespace scenes {

void configure(engine::Engine& engine) {
    // Body parts the weapons tell apart from the body they belong to.
    engine.layers().add("Limb");
    engine.set_resource_table(resource_table());
    engine.set_scene_table(scene_table());
}

}  // namespace scenes
