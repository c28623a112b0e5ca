#pragma once

#include <memory>
#include <vector>

#include "engine/Object.hpp"
#include "scenes/gameplay/City.hpp"

namespace engine {
class EngineServices;
class GameObject;
}  // namespace engine

namespace pkg {
class FollowCamera;
class HelicopterController;
class VehicleCamera;
class VehicleEntry;
}  // namespace pkg

namespace game {
class AdManager;
class GameControl;
class GameManager;
}  // namespace game

namespace scenes {

// The important objects of the "Gameplay" scene, for whoever adds more
// content to it (weapons, people, missions) after the core is built:
//   auto objects = build_gameplay(e);
//   auto& gun = e.create("Pistol", objects.player);
struct GameplayObjects {
    game::GameManager* manager = nullptr;
    game::GameControl* control = nullptr;
    // The facade created for this run, or null when one already existed.
    game::AdManager* ads = nullptr;

    // The player rig: 0 the player character, 1 the crosshair, 2 the on-foot
    // camera, 3 the minimap.
    std::vector<engine::GameObject*> rig;
    engine::GameObject* player = nullptr;  // rig[0], tagged "Player"
    pkg::FollowCamera* follow_camera = nullptr;
    engine::GameObject* player_controls = nullptr;  // the on-foot control overlay

    pkg::HelicopterController* game_helicopter = nullptr;
    pkg::HelicopterController* tutorial_helicopter = nullptr;
    std::vector<engine::GameObject*> vehicles;  // the resettable vehicles, by index
    engine::GameObject* tank = nullptr;
    engine::GameObject* traffic = nullptr;  // switched on at a normal start

    // The player's vehicle entry component (on `player`) and the chase camera
    // that shows the vehicle the player drives.
    pkg::VehicleEntry* vehicle_entry = nullptr;
    pkg::VehicleCamera* vehicle_camera = nullptr;
    engine::GameObject* tank_handle = nullptr;  // the tank's handle volume
    engine::GameObject* locked_car = nullptr;   // the car unlocked by a rewarded ad
    engine::GameObject* locked_car_handle = nullptr;

    // The driving HUD: get in (shown by the entry component), get out, and
    // the rewarded unlock of the locked vehicle at hand.
    engine::GameObject* get_in_button = nullptr;
    engine::GameObject* get_out_button = nullptr;
    engine::GameObject* rewarded_get_in_button = nullptr;
    engine::GameObject* tank_offer = nullptr;        // the tank's ad and coin purchase, shown at the tank
    engine::GameObject* driving_controls = nullptr;  // accelerator, reverse, steering, brake, boost, camera

    // The city: street crossings (on the road surface, y = 0) where courses,
    // marks and pickups can stand, and a free spot beside the player's start.
    std::vector<engine::Vec3> crossings;
    engine::Vec3 player_start{0.0f};

    // The on-foot and flying HUD the tutorial points at.
    engine::GameObject* pause_button = nullptr;
    engine::GameObject* jump_button = nullptr;
    engine::GameObject* fire_button = nullptr;
    engine::GameObject* weapon_button = nullptr;  // set once the combat content exists
    engine::GameObject* minimap = nullptr;        // rig[3]
    engine::GameObject* map2 = nullptr;           // the big map
    engine::GameObject* nav_markers = nullptr;
    engine::GameObject* gamepad = nullptr;            // the walking pad among the on-foot controls
    engine::GameObject* car_getout_button = nullptr;  // = get_out_button
    engine::GameObject* heli_getout_button = nullptr;

    // The whole city: lanes, sidewalks, straight runs for courses, the pad,
    // the yard and the park (see City.hpp).
    std::shared_ptr<City> city;

    engine::GameObject* canvas = nullptr;  // parent of every screen and HUD element
    engine::GameObject* gun_select_panel = nullptr;
    engine::GameObject* reward_granted = nullptr;
};

// Builds the gameplay scene's city, player, vehicles, manager and screens into
// `e` and returns its important objects; `plan` sets the city's size.
GameplayObjects build_gameplay(engine::EngineServices& e, const CityPlan& plan = {});

// The whole "Gameplay" scene: the core above, then the combat, mission and
// tutorial content, the city's traffic on its lanes and sidewalks, and the
// buildings taken away wherever something else was put.
void build_gameplay_scene(engine::EngineServices& e, const CityPlan& plan = {});

}  // namespace scenes
