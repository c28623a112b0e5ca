#include "packages/weapons/Explosion.hpp"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/Engine.hpp"
#include "packages/weapons/Health.hpp"

namespace pkg {

void Explosion::start() {
    auto& self = game_object();
    const engine::Vec3 centre = self.position();

    struct Target {
        engine::GameObject* object;
        engine::Rigidbody* body;
        engine::Vec3 at;
        float falloff;
    };
    // Gather first: a target's death may create or destroy objects.
    std::vector<Target> targets;
    for (const auto& o : engine().objects()) {
        if (o.get() == &self || o->destroyed() || !o->active_in_hierarchy()) continue;
        if (o->layer() < 0 || o->layer() > 31 || !((layers >> o->layer()) & 1u)) continue;
        auto* collider = o->get_component<engine::Collider>();
        if (!collider || !collider->participating()) continue;
        const engine::Vec3 at = o->position() + o->rotation() * collider->center;
        const float d = glm::length(at - centre);
        if (d > radius) continue;
        const float falloff = radius > 0.0f ? 1.0f - d / radius : 1.0f;
        targets.push_back({o.get(), collider->attached_rigidbody(), at, falloff});
    }

    std::vector<engine::Rigidbody*> pushed_bodies;
    for (const auto& t : targets) {
        t.object->send_message_upwards(Health::kChangeHealthMessage, -damage * t.falloff);
        ++damaged_;
        if (!t.body || std::find(pushed_bodies.begin(), pushed_bodies.end(), t.body) != pushed_bodies.end())
            continue;
        pushed_bodies.push_back(t.body);
        const engine::Vec3 away = t.at - centre;
        const float len = glm::length(away);
        const engine::Vec3 dir = len > 1e-5f ? away / len : engine::Vec3(0.0f, 1.0f, 0.0f);
        t.body->add_force(dir * impulse * t.falloff, engine::ForceMode::Impulse);
        ++pushed_;
    }
    engine().destroy(self, linger);
}

}  // namespace pkg
