#include "packages/npc/AiCharacterControl.hpp"

namespace pkg {

void AiCharacterControl::update() {
    auto* a = agent.try_get();
    auto* c = character.try_get();
    if (!a || !c) return;
    // Without a target or a route the NPC stands where it is.
    if (auto* t = target.try_get()) {
        a->destination = t->position();
    } else if (!route.empty()) {
        next_point %= route.size();
        engine::Vec3 to = route[next_point] - game_object().position();
        to.y = 0.0f;
        if (glm::length(to) < 1.0f) next_point = (next_point + 1) % route.size();
        a->destination = route[next_point];
    } else {
        return;
    }
    if (a->is_stopped) return;
    engine::Vec3 to = a->destination - game_object().position();
    to.y = 0.0f;
    const float distance = glm::length(to);
    // Close enough: stand still rather than jitter around the mark.
    if (distance < 0.5f) return;
    c->move(to / distance * a->speed);
}

void AiCharacterControl::on_collision_enter(const engine::Collision& collision) {
    if (!collision.collider || !collision.rigidbody) return;
    if (!collision.collider->game_object().compare_tag("Vehicle")) return;
    if (glm::length(collision.other_velocity) <= run_over_speed) return;
    game_object().send_message(kDeathMessage);
}

}  // namespace pkg
