#pragma once

#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace pkg {
class FollowCamera;
class HelicopterController;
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

    engine::GameObject* canvas = nullptr;  // parent of every screen and HUD element
    engine::GameObject* gun_select_panel = nullptr;
    engine::GameObject* reward_granted = nullptr;
};

// Builds the gameplay scene into `e` and returns its important objects.
GameplayObjects build_gameplay(engine::Engine& e);

}  // namespace scenes
