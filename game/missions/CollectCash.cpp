#include "game/missions/CollectCash.hpp"

#include "game/core/GameManager.hpp"

namespace game {

void CollectCash::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& o = other.game_object();
    // Already taken by an earlier contact of the same step.
    if (!o.compare_tag("Money") || !o.active_in_hierarchy()) return;
    engine::require(GameManager::Instance, "GameManager.Instance").GameManager_Add_Money(100);
    o.set_active(false);
}

}  // namespace game
