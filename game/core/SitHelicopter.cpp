#include "game/core/SitHelicopter.hpp"

#include "engine/Physics.hpp"
#include "game/core/GameControl.hpp"

namespace game {

void SitHelicopter::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    away_ = nullptr;
    engine::require(GameControl::manager, "GameControl.manager").vehicleCode = 1;
}

void SitHelicopter::on_trigger_exit(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    // Boarding switches the player off, and physics then reports it gone from
    // the volume; the player is in the helicopter, not away from it. Only a
    // player who walks (or is put) out of the volume has left it: once it is
    // switched back on, it is either reported entering again or, put down
    // clear of the volume (the helicopter got out of in the air), it left.
    if (!other.participating()) {
        away_ = &other;
        back_ = false;
        return;
    }
    away_ = nullptr;
    leave();
}

void SitHelicopter::fixed_update() {
    engine::Collider* player = away_.try_get();
    if (!player || !player->participating()) return;
    // One physics step has had the chance to report it inside again.
    if (back_) {
        away_ = nullptr;
        leave();
    }
    back_ = true;
}

void SitHelicopter::leave() {
    Helicopter->player_inside = false;
    engine::require(GameControl::manager, "GameControl.manager").vehicleCode = 0;
}

}  // namespace game
