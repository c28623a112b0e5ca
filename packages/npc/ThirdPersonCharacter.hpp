#pragma once

#include "engine/Animator.hpp"
#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// The walking body of an NPC: turns the wanted move into motion of its object
// and drives the animator's forward parameter. A higher multiplier makes the
// same wanted move cover more ground.
class ThirdPersonCharacter : public engine::Behaviour {
public:
    float move_speed_multiplier = 1.0f;
    float anim_speed_multiplier = 1.0f;
    engine::Ref<engine::Animator> animator{"animator"};

    // The wanted move for this frame, in world units per second (before the multiplier).
    void move(const engine::Vec3& wanted);
    // Last applied speed in world units per second, for the animator and tests.
    float current_speed() const { return current_speed_; }

    void update() override;

private:
    engine::Vec3 wanted_{0.0f};
    float current_speed_ = 0.0f;
};

}  // namespace pkg
