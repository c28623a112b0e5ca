/*
 * A collider tagged "Vehicle" starts the hand-over: fade up, GetOutVehicle, panel off, then wait()
 * removes the car and moves the player.
 */
#include "game/tutorial/TotTrigger.hpp"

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
    for (DriveEndGetOut get_out; get_out.pending();) co_await engine::next_frame();
    fade->set_active(false);
    // With the car inactive, read_out stops reporting "objective".
    car->set_active(false);
    GameManager& gm = engine::require(GameManager::Instance, "GameManager.Instance");
    // Entry 0 takes both position and rotation from posPlayer, after get_out is no longer pending.
    engine::at(gm.gameManager_Player_With_Controller, 0, "gameManager_Player_With_Controller")
        ->set_pose(posPlayer->position(), posPlayer->rotation());
}

}  // namespace game
