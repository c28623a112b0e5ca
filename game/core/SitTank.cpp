/*
 * Tells the shared GameControl that the tank is the vehicle to board, code 2, while the player
 * stands in the volume.
 */
#include "game/core/SitTank.hpp"

#include "engine/Physics.hpp"
#include "game/core/GameControl.hpp"

namespace game {

void SitTank::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    engine::require(GameControl::manager, "GameControl.manager").vehicleCode = 2;
}

void SitTank::on_trigger_exit(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    // Zero overwrites whatever code is there, even the helicopter's 1.
    engine::require(GameControl::manager, "GameControl.manager").vehicleCode = 0;
}

}  // namespace game
