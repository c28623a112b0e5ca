#include "game/core/SitHelicopter.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Physics.hpp"
#include "engine/Store.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "game/tutorial/LearningMode.hpp"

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

void SitHelicopter::read_out(std::vector<engine::Readout>& out) const {
    if (engine().store().get_int(Keys::Tatorial) != 0) return;
    // The walk to the helicopter: the drive's guide arrows are on and its car has gone.
    const LearningMode* tutorial = LearningMode::Instance;
    if (!tutorial) return;
    const engine::GameObject* arrows = tutorial->aerrows.try_get();
    const engine::GameObject* car = tutorial->Car.try_get();
    if (!arrows || !arrows->active_self() || !car || car->active_self()) return;
    // Only the helicopter the tutorial flies, and not once the player sits in it.
    if (const GameManager* gm = GameManager::Instance) {
        if (gm->gameManager_Helicopter.try_get() != Helicopter.try_get()) return;
        const engine::GameObject* controls = gm->gameManager_Helicopter_Controller.try_get();
        if (controls && controls->active_self()) return;
    }
    out.push_back({"objective", 1.0f});
}

void SitHelicopter::leave() {
    Helicopter->player_inside = false;
    engine::require(GameControl::manager, "GameControl.manager").vehicleCode = 0;
}

}  // namespace game
