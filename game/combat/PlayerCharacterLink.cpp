#include "game/combat/PlayerCharacterLink.hpp"

#include "engine/Ref.hpp"
#include "game/combat/Weapon.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "game/core/GameManager.hpp"
#include "packages/character/PlayerCharacter.hpp"

namespace game {

void LinkPlayerCharacter(pkg::PlayerCharacter& character) {
    // Both go through the singletons at call time, so the actions stay right
    // when the character is copied or the inventory is rebuilt with a scene.
    character.fire_weapon = [] {
        auto& handler = engine::require(WeaponHandler::instance, "WeaponHandler.instance");
        engine::at(handler.weapon_Weapons, handler.weapon_Id, "weapon_Weapons")->CheckForUserInput();
    };
    character.fatal_fall = [] {
        engine::require(GameManager::Instance, "GameManager.Instance").GameManger_Player_Die();
    };
}

}  // namespace game
