#include "game/core/SitHelicopter.hpp"

#include "engine/Physics.hpp"
#include "game/core/GameControl.hpp"

namespace game {

void SitHelicopter::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    engine::require(GameControl::manager, "GameControl.manager").vehicleCode = 1;
}

void SitHelicopter::on_trigger_exit(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    // Boarding switches the player off, and physics then reports it gone from
    // the volume; the player is in the helicopter, not away from it. Only a
    // player who walks (or is put) out of the volume has left it; one switched
    // back on at the exit point is reported entering again.
    if (!other.participating()) return;
    Helicopter->player_inside = false;
    engine::require(GameControl::manager, "GameControl.manager").vehicleCode = 0;
}

}  // namespace game
