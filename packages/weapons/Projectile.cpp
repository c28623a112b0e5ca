/*
 * Carries a round from launch to a single end. start() turns initial_force into motion,
 * fixed_update() ages the round and searches the path ahead, and on_collision_enter() takes
 * contacts reported by physics; a hit from either goes to explode(). Each ending sets exploded_,
 * which both callbacks check first, so later steps or contacts do nothing.
 */
#include "packages/weapons/Projectile.hpp"

#include <glm/geometric.hpp>

#include "engine/EngineServices.hpp"
#include "packages/weapons/DamageReceiver.hpp"
#include "packages/weapons/Health.hpp"

namespace pkg {

void Projectile::on_message(std::string_view name, std::optional<float> arg) {
    if (!arg) return;
    // Force is read once, in start(), so its multiplier counts only before then; damage is read at
    // the hit.
    if (name == kMultiplyDamageMessage)
        damage *= *arg;
    else if (name == kMultiplyInitialForceMessage)
        initial_force *= *arg;
}

void Projectile::start() {
    auto& self = game_object();
    const engine::Vec3 push = self.forward() * initial_force;
    if (auto* body = self.get_component<engine::Rigidbody>())
        body->add_force(push, engine::ForceMode::Impulse);
    else
        velocity_ = push;
    launched_ = true;
}

engine::Vec3 Projectile::velocity() const {
    if (auto* body = game_object().get_component<engine::Rigidbody>()) return body->velocity;
    return velocity_;
}

void Projectile::fixed_update() {
    if (exploded_ || !launched_) return;
    auto& self = game_object();
    const float dt = engine().time().delta_time();
    age_ += dt;
    if (age_ >= life_time) {
        if (explode_on_timeout)
            explode(self.position(), nullptr);
        else {
            exploded_ = true;
            engine().destroy(self);
        }
        return;
    }

    auto* body = self.get_component<engine::Rigidbody>();
    // Speed changes before the path is measured, so the ray and the move below use the same
    // velocity.
    if (!body) velocity_ += engine().physics().gravity * gravity_scale * dt;
    const engine::Vec3 v = body ? body->velocity : velocity_;
    const float distance = glm::length(v) * dt;

    // Look along the path this step will cover, so a fast round cannot pass
    // through a thin wall between two steps. Its own colliders are skipped.
    if (distance > 0.0f) {
        const engine::Vec3 dir = v / glm::length(v);
        engine::Vec3 from = self.position();
        float left = distance;
        engine::RaycastHit hit;
        for (int tries = 0; tries < 4 && left > 0.0f; ++tries) {
            if (!engine().physics().raycast(from, dir, hit, left, hit_layers)) break;
            if (!hit.game_object().part_of(game_object())) {
                explode(hit.point, &hit.game_object());
                return;
            }
            // The extra 0.001 moves the next cast past the surface just met. With 0.8 left and an
            // own collider at 0.1, the next ray has 0.699 to cover.
            const float skip = hit.distance + 0.001f;
            from += dir * skip;
            left -= skip;
        }
    }
    // Physics moves a round that has a body; moving it here too would count the step twice.
    if (!body) self.set_position(self.position() + v * dt);
}

void Projectile::on_collision_enter(const engine::Collision& collision) {
    if (exploded_ || !collision.collider || collision.game_object().part_of(game_object())) return;
    explode(game_object().position(), &collision.game_object());
}

void Projectile::explode(const engine::Vec3& point, engine::GameObject* target) {
    exploded_ = true;
    if (target) {
        target->send_message_upwards(Health::kChangeHealthMessage, -damage);
        // The message carries damage as a negative change, the receiver as a positive amount, so
        // zero or negative damage is kept from the receiver.
        if (auto* receiver = find_damage_receiver(*target); receiver && damage > 0.0f) receiver->take_damage(damage);
    }
    if (auto* tmpl = explosion.try_get()) engine().instantiate(*tmpl, point, game_object().rotation());
    engine().destroy(game_object());
}

}  // namespace pkg
