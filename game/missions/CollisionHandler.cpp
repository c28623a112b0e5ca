#include "game/missions/CollisionHandler.hpp"

#include "game/core/GameManager.hpp"

namespace game {

void CollisionHandler::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    GameManager& gm = engine::require(GameManager::Instance, "GameManager.Instance");
    gm.GunSelectPanelsprite->sprite = engine::at(sprite, id, "CollisionHandler.sprite");
    gm.GunSelectPanel->set_active(true);
    gm.reqGun = id;
    player_inside_ = true;
}

void CollisionHandler::on_trigger_exit(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    GameManager& gm = engine::require(GameManager::Instance, "GameManager.Instance");
    close_prompt(gm);
}

void CollisionHandler::on_disable() {
    // A pickup switched off with the player in it (its gun just unlocked)
    // hears no exit: its prompt closes here instead. While the scene unloads
    // the manager may be gone, and there is no prompt left to close.
    if (!player_inside_) return;
    if (GameManager* gm = GameManager::Instance) close_prompt(*gm);
    player_inside_ = false;
}

void CollisionHandler::close_prompt(GameManager& gm) {
    player_inside_ = false;
    if (auto* panel = gm.GunSelectPanel.try_get()) panel->set_active(false);
    gm.reqGun = -1;
}

}  // namespace game
