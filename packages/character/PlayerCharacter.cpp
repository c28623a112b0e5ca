#include "packages/character/PlayerCharacter.hpp"

#include <algorithm>

#include "engine/EngineServices.hpp"
#include "engine/Input.hpp"
#include "packages/vehicles/VehicleInput.hpp"

namespace pkg {

bool PlayerCharacter::check_ground() const {
    // Probe from a little above the feet so standing exactly on a surface counts.
    constexpr float lift = 0.1f;
    const engine::Vec3 down(0.0f, -1.0f, 0.0f);
    engine::Vec3 origin = game_object().position() + engine::Vec3(0.0f, lift, 0.0f);
    float left = lift + ground_check_distance;
    // The character's own colliders do not count as ground: step past them.
    for (int tries = 0; tries < 8 && left > 0.0f; ++tries) {
        engine::RaycastHit hit;
        if (!engine().physics().raycast(origin, down, hit, left, ground_layers)) return false;
        if (!hit.collider) return false;
        if (hit.collider->is_trigger || hit.game_object().part_of(game_object())) {
            const float skip = hit.distance + 0.01f;
            origin += down * skip;
            left -= skip;
            continue;
        }
        return true;
    }
    return false;
}

void PlayerCharacter::start() {
    grounded_ = check_ground();
    air_time_ = 0.0f;
}

void PlayerCharacter::update() {
    const bool now = check_ground();
    // Looked up once a frame: the walk and the jump use the same body.
    engine::Rigidbody* body = game_object().get_component<engine::Rigidbody>();
    if (body && body->is_kinematic) {
        // Held where a script put it (a scripted scene, a seat): off the
        // ground but not falling, so a long hold is no deadly fall; a fall
        // counts from the moment it is let go.
        air_time_ = 0.0f;
    } else if (!now) {
        air_time_ += engine().time().delta_time();
    } else {
        if (!grounded_ && air_time_ > fatal_fall_time && alive) {
            alive = false;
            if (fatal_fall) fatal_fall();
        }
        air_time_ = 0.0f;
    }
    grounded_ = now;
    walk(body);
    jump(body);
    if (grounded_ && fire_weapon && engine().input().get_button("Fire")) fire_weapon();
}

void PlayerCharacter::walk(engine::Rigidbody* body) {
    const engine::Input& in = engine().input();
    engine::Vec3 move(in.get_axis("Horizontal"), 0.0f, in.get_axis("Vertical"));
    const float amount = std::min(1.0f, glm::length(move));
    if (amount < 1e-3f) {
        if (body && !body->is_kinematic) body->velocity = engine::Vec3(0.0f, body->velocity.y, 0.0f);
        return;
    }
    move = glm::normalize(move);
    engine::GameObject& self = game_object();
    self.look_at(self.position() + move);
    const engine::Vec3 velocity = move * (walk_speed * amount);
    if (body && !body->is_kinematic) {
        body->velocity = engine::Vec3(velocity.x, body->velocity.y, velocity.z);
    } else {
        self.translate_world(velocity * engine().time().delta_time());
    }
}

void PlayerCharacter::jump(engine::Rigidbody* body) {
    // Both sources in both modes: the game's jump button (VehicleInput::jump)
    // and the "Jump" button of the input system (Space at a keyboard, the
    // HUD's button on a phone). Reading only one per mode left the other's
    // jump control dead.
    jump_requested_ = VehicleInput::jump || engine().input().get_button_down("Jump");
    VehicleInput::jump = false;
    if (!jump_requested_ || !grounded_) return;
    if (body && !body->is_kinematic) body->velocity.y = jump_speed;
}

}  // namespace pkg
