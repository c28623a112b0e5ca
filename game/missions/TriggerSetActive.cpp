/*
 * When the tagged player enters, another object takes over from the camera and controls, and the
 * player is held at this volume's pose.
 */
#include "game/missions/TriggerSetActive.hpp"

namespace game {

engine::Rigidbody& TriggerSetActive::PlayerBody() const {
    engine::GameObject& p = player.get();
    auto* body = p.get_component<engine::Rigidbody>();
    if (!body) throw engine::MissingReference("no rigid body on 'player' (" + p.name() + ")");
    return *body;
}

void TriggerSetActive::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player") || !setActiveOnEnter) return;
    objectToActivate->set_active(true);
    MainCamera->set_active(false);
    PlayerControls->set_active(false);
    TargetPoint->set_active(false);
    engine::Rigidbody& body = PlayerBody();
    // A kinematic body ignores forces and gravity, so the player stays where it is put below.
    body.is_kinematic = true;
    body.velocity = engine::Vec3(0.0f);
    player->set_pose(game_object().position(), game_object().rotation());
}

// Gives the body back to physics only; the objects switched on entry stay as they are.
void TriggerSetActive::Iskinatick() { PlayerBody().is_kinematic = false; }

}  // namespace game
