#include "game/tutorial/TotTrigger.hpp"

#include "engine/Engine.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/GameManager.hpp"

namespace game {

void TotTrigger::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Vehicle")) return;
    fade->set_active(true);
    engine::require(GameControl::manager, "GameControl.manager").GetOutVehicle();
    objectivepanal->set_active(false);
    start_coroutine(wait());
}

engine::Routine TotTrigger::wait() {
    co_await engine::wait_seconds(2.0);
    // A car that reaches the mark within 3 s of boarding finds the get-out
    // locked; the player would stay seated in a car about to vanish, with no
    // get-out button in this task. Ask again once the lock has run out, and
    // let the vehicle entry put the player down first.
    if (GameControl::driving) {
        const engine::Ref<GameControl> control(&engine::require(GameControl::manager, "GameControl.manager"));
        while (control->drivingTimer > 0.0f) co_await engine::next_frame();
        control->GetOutVehicle();
        co_await engine::next_frame();
    }
    fade->set_active(false);
    car->set_active(false);
    GameManager& gm = engine::require(GameManager::Instance, "GameManager.Instance");
    engine::at(gm.gameManager_Player_With_Controller, 0, "gameManager_Player_With_Controller")
        ->set_pose(posPlayer->position(), posPlayer->rotation());
}

}  // namespace game
