/*
 * Answers the first collider with a CarController on its object or above it by clearing the held
 * buttons and loading the active scene again by name.
 */
#include "packages/vehicles/WaterVolume.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Physics.hpp"
#include "packages/traffic/CarController.hpp"
#include "packages/vehicles/VehicleInput.hpp"

namespace pkg {

void WaterVolume::on_trigger_enter(engine::Collider& other) {
    if (reloading_ || !other.game_object().get_component_in_parent<CarController>()) return;
    // Set before the load is requested, so further colliders entering cannot request another.
    reloading_ = true;
    VehicleInput::shift = false;
    VehicleInput::brake = false;
    VehicleInput::driving = false;
    VehicleInput::jump = false;
    engine().log().info("vehicle in the water: reloading " + engine().active_scene_name());
    engine().load_scene(engine().active_scene_name());
}

}  // namespace pkg
