#pragma once

#include <functional>

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// The player's character on foot: finds out every frame whether it stands on
// the ground, walks by the "Horizontal" and "Vertical" axes (the joystick:
// x and z of the world, facing the way it walks), jumps, fires the held weapon
// while "Fire" is held on the ground, and reports a landing after too long a
// fall while it is alive. Time its body is held kinematic is not a fall.
//
// Jumping: a set VehicleInput::jump (the game's jump button) becomes one jump
// request and is cleared at once; a press of the "Jump" button is one too, in
// either mode. A jump only leaves the ground.
//
// The package knows nothing of the game; the game hands it what firing and a
// fatal fall mean through the two actions below.
class PlayerCharacter : public engine::Behaviour {
public:
    // Called every frame while "Fire" is held and the character is grounded.
    std::function<void()> fire_weapon;
    // Called once when the character lands after more than `fatal_fall_time`
    // seconds in the air while alive; the character then counts as dead.
    std::function<void()> fatal_fall;

    float fatal_fall_time = 1.5f;        // seconds of scaled time in the air
    float ground_check_distance = 0.2f;  // below the feet (the object's position)
    engine::LayerMask ground_layers = engine::kDefaultRaycastLayers;
    bool alive = true;
    float walk_speed = 4.0f;  // m/s at a full joystick
    float jump_speed = 4.5f;  // m/s upward at take-off

    // The jump request taken this frame, whether or not it left the ground.
    bool jump_requested() const { return jump_requested_; }

    bool grounded() const { return grounded_; }
    float air_time() const { return air_time_; }

    void start() override;
    void update() override;

private:
    bool check_ground() const;
    // `body`: the character's own, or nullptr for none.
    void walk(engine::Rigidbody* body);
    void jump(engine::Rigidbody* body);
    bool jump_requested_ = false;
    bool grounded_ = true;
    float air_time_ = 0.0f;
};

}  // namespace pkg
