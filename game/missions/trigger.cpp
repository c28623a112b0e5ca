/*
 * A collider tagged "Vehicle" raises the fade, calls GetOutVehicle and starts wait(), which swaps
 * the objects once 2 s have passed.
 */
#include "game/missions/trigger.hpp"

#include "game/core/GameControl.hpp"

namespace game {

void trigger::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Vehicle")) return;
    fade->set_active(true);
    engine::require(GameControl::manager, "GameControl.manager").GetOutVehicle();
    start_coroutine(wait());
}

engine::Routine trigger::wait() {
    co_await engine::wait_seconds(2.0);
    // The 2 s are a minimum: the fade stays up frame by frame while get_out is pending.
    for (DriveEndGetOut get_out; get_out.pending();) co_await engine::next_frame();
    fade->set_active(false);
    car->set_active(false);
    colliders->set_active(false);
    task4->set_active(true);
}

}  // namespace game
