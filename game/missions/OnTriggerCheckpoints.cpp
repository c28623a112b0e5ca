#include "game/missions/OnTriggerCheckpoints.hpp"

#include "game/core/GameManager.hpp"
#include "game/missions/CheckPointTask.hpp"

namespace game {

CheckPointTask& OnTriggerCheckpoints::MissionTask() const {
    engine::GameObject& holder = Task.get();
    auto* task = holder.get_component<CheckPointTask>();
    if (!task) throw engine::MissingReference("no CheckPointTask on 'Task' (" + holder.name() + ")");
    return *task;
}

void OnTriggerCheckpoints::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& o = other.game_object();
    // A volume switched off by an earlier contact of the same step is no longer there to pass.
    if (!o.active_in_hierarchy()) return;
    auto manager = []() -> GameManager& { return engine::require(GameManager::Instance, "GameManager.Instance"); };
    // One tag per object, so at most one case applies.
    if (o.compare_tag("CheckPoint")) {
        o.set_active(false);
        GameManager& gm = manager();
        gm.start_coroutine(gm.EnableRandomSmileEmoji());
    }
    if (o.compare_tag("Finish")) MissionTask().GameComplete();
    if (o.compare_tag("Limit")) MissionTask().GameOver();
    if (o.compare_tag("Cash")) {
        manager().GameManager_Add_Money(10);
        o.set_active(false);
    }
}

}  // namespace game
