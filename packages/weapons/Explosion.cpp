#include "packages/weapons/Explosion.hpp"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/Audio.hpp"
#include "engine/EngineServices.hpp"
#include "packages/weapons/DamageReceiver.hpp"
#include "packages/weapons/Health.hpp"

namespace pkg {

void Explosion::start() {
    auto& self = game_object();
    if (auto* bang = self.get_component<engine::AudioSource>()) bang->play();
    const engine::Vec3 centre = self.position();

    struct Target {
        engine::GameObject* object;
        engine::Rigidbody* body;
        engine::Vec3 at;
        float falloff;
    };
    // Gather first: a target's death may create or destroy objects. The
    // physics query hands over only the colliders that reach into the blast,
    // rather than every object of the scene being looked at here.
    std::vector<engine::Collider*> reached;
    engine().physics().overlap_sphere(centre, radius, reached, layers);
    std::vector<Target> targets;
    for (engine::Collider* collider : reached) {
        engine::GameObject& o = collider->game_object();
        if (&o == &self) continue;
        // Range and strength are measured to the collider's middle, not its
        // surface: a long wall whose face the blast only grazes is left alone.
        const engine::Vec3 at = o.position() + o.rotation() * collider->center.get();
        const float d = glm::length(at - centre);
        if (d > radius) continue;
        const float falloff = radius > 0.0f ? 1.0f - d / radius : 1.0f;
        // An object with several colliders is hit once, by the nearest of them.
        auto seen = std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.object == &o; });
        if (seen == targets.end())
            targets.push_back({&o, collider->attached_rigidbody(), at, falloff});
        else if (falloff > seen->falloff)
            *seen = {&o, collider->attached_rigidbody(), at, falloff};
    }

    struct Receiver {
        DamageReceiver* receiver;
        float falloff;
    };
    std::vector<Receiver> receivers;
    for (const auto& t : targets) {
        DamageReceiver* r = find_damage_receiver(*t.object);
        if (!r) continue;
        auto seen =
            std::find_if(receivers.begin(), receivers.end(), [&](const Receiver& x) { return x.receiver == r; });
        if (seen == receivers.end())
            receivers.push_back({r, t.falloff});
        else
            seen->falloff = std::max(seen->falloff, t.falloff);
    }

    std::vector<engine::Rigidbody*> pushed_bodies;
    for (const auto& t : targets) {
        t.object->send_message_upwards(Health::kChangeHealthMessage, -damage * t.falloff);
        ++damaged_;
        if (!t.body || std::find(pushed_bodies.begin(), pushed_bodies.end(), t.body) != pushed_bodies.end()) continue;
        pushed_bodies.push_back(t.body);
        const engine::Vec3 away = t.at - centre;
        const float len = glm::length(away);
        const engine::Vec3 dir = len > 1e-5f ? away / len : engine::Vec3(0.0f, 1.0f, 0.0f);
        t.body->add_force(dir * impulse * t.falloff, engine::ForceMode::Impulse);
        ++pushed_;
    }
    for (const auto& r : receivers)
        if (const float points = damage * r.falloff; points > 0.0f) r.receiver->take_damage(points);
    engine().destroy(self, linger);
}

}  // namespace pkg
