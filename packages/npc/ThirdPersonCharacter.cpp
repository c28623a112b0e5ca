/*
 * Keeps the latest wanted move and, once per update, turns it into motion and the animator's
 * "Moving" flag.
 */
#include "packages/npc/ThirdPersonCharacter.hpp"

#include "engine/EngineServices.hpp"

namespace pkg {

void ThirdPersonCharacter::move(const engine::Vec3& wanted) { wanted_ = wanted; }

void ThirdPersonCharacter::update() {
    const float dt = engine().time().delta_time();
    const engine::Vec3 step = wanted_ * move_speed_multiplier;
    current_speed_ = glm::length(step);
    if (current_speed_ > 0.0f) game_object().translate_world(step * dt);
    if (auto* a = animator.try_get()) a->set_bool("Moving", current_speed_ > 0.0f);
    // Used up each frame: without a new move() call the character stands still.
    wanted_ = engine::Vec3(0.0f);
}

}  // namespace pkg
