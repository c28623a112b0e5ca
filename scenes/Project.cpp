#include "scenes/Project.hpp"

#include <vector>

#include "engine/Engine.hpp"
#include "packages/vehicles/VehicleInput.hpp"
#include "scenes/SceneTable.hpp"

namespace scenes {

void configure(engine::Engine& engine) {
    // Body parts the weapons tell apart from the body they belong to.
    engine.layers().add("Limb");
    engine.set_resource_table(resource_table());
    engine.set_scene_table(scene_table());
    // The driving input lives for the whole program, as there is one player;
    // a game launched on a fresh engine starts with it at rest.
    pkg::VehicleInput::reset();
}

}  // namespace scenes
