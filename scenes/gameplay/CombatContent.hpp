#pragma once

#include <vector>

#include "engine/Object.hpp"
#include "scenes/gameplay/GameplayScene.hpp"

namespace engine {
class Button;
class EngineServices;
class GameObject;
}  // namespace engine

namespace pkg {
class PlayerCharacter;
class TrafficAiController;
}  // namespace pkg

namespace game {
class Die;
class Destroy;
class Weapon;
class WeaponHandler;
}  // namespace game

namespace scenes {

// What the combat content added to the gameplay scene.
struct CombatObjects {
    game::WeaponHandler* inventory = nullptr;
    std::vector<game::Weapon*> guns;               // the player's guns, by index
    std::vector<engine::GameObject*> icons;        // their HUD icons
    std::vector<engine::GameObject*> gun_pickups;  // one pickup volume per gun (GameManager::GunTriggers)
    engine::GameObject* pools_parent = nullptr;
    engine::GameObject* shell = nullptr;  // effect templates of the pools
    engine::GameObject* muzzle_flash = nullptr;
    engine::GameObject* hit_effect = nullptr;
    engine::Button* unlock_button = nullptr;  // on the gun prompt: watch an ad for the gun
    pkg::PlayerCharacter* player_character = nullptr;
    pkg::TrafficAiController* traffic = nullptr;
    std::vector<game::Die*> npcs;          // the city's walking traffic
    std::vector<game::Destroy*> vehicles;  // the city's driving traffic
};

// Makes `npc` a walking person of the city: body, animator, capsule, agent
// and AI steering toward `waypoint` (may be null), death sound, blood, two cash
// pickups and the delayed removal; `traffic` says whether the traffic counts
// include it.
game::Die& make_person(engine::EngineServices& e, engine::GameObject& npc, engine::Vec3 at,
                       engine::GameObject* waypoint, bool traffic);

// Adds the player's guns, the inventory with its effect pools, the gun
// pickups, the player character's firing and fall, and the city's people and
// traffic with their health to a gameplay scene built by `build_gameplay`.
CombatObjects add_combat_content(engine::EngineServices& e, const GameplayObjects& objects);

}  // namespace scenes
