#include "game/missions/CollisionHandler.hpp"

#include "engine/Engine.hpp"
#include "game/core/GameManager.hpp"

namespace game {

void CollisionHandler::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    GameManager& gm = engine::require(GameManager::Instance, "GameManager.Instance");
    gm.GunSelectPanelsprite->sprite = engine::at(sprite, id, "CollisionHandler.sprite");
    gm.GunSelectPanel->set_active(true);
    gm.reqGun = id;
}

void CollisionHandler::on_trigger_exit(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    GameManager& gm = engine::require(GameManager::Instance, "GameManager.Instance");
    gm.GunSelectPanel->set_active(false);
    gm.reqGun = -1;
}

}  // namespace game
