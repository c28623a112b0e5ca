// The hitscan shot: rays with accuracy spread, instant damage, bullet holes
// chosen by surface, pooled hit effects and the push on rigid bodies.
#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/EngineServices.hpp"
#include "game/combat/Destroy.hpp"
#include "game/combat/Die.hpp"
#include "game/combat/Weapon.hpp"

namespace game {

namespace {
// The damage every hitting ray or beam contact takes off a person or a
// traffic vehicle, whatever the weapon's power.
constexpr float kDirectDamage = 20.0f;
const engine::Vec3 kUp(0.0f, 1.0f, 0.0f);
}  // namespace

void Weapon::ApplyHitDamage(const engine::RaycastHit& hit, float damage) {
    engine::GameObject& target = hit.game_object();
    if (target.compare_tag("Human")) {
        if (auto* person = target.get_component<Die>()) person->DecreaseHealth(kDirectDamage);
    } else if (target.compare_tag("Car")) {
        if (auto* vehicle = target.get_component<Destroy>()) vehicle->DecreaseHealth(kDirectDamage);
    }
    target.send_message_upwards("ChangeHealth", -damage);
    if (shooterAIEnabled) {
        engine::GameObject& hitTransform = hit.rigidbody ? hit.rigidbody->game_object() : target;
        hitTransform.send_message_upwards("Damage", damage / 100.0f);
    }
}

bool Weapon::SurfaceMatches(const SmartBulletHoleGroup& group, const engine::RaycastHit& hit,
                            const engine::Renderer* renderer) const {
    switch (bhSystem) {
        case BulletHoleSystem::Tag: return group.tag == hit.game_object().tag();
        case BulletHoleSystem::Material: return renderer && renderer->shared_material == group.material;
        case BulletHoleSystem::Physic_Material: return hit.collider->material == group.physicMaterial;
    }
    return false;
}

void Weapon::MakeBulletHole(const engine::RaycastHit& hit, const engine::Quat& rotation) {
    const engine::Renderer* renderer =
        bhSystem == BulletHoleSystem::Material ? FindMeshRenderer(hit.game_object()) : nullptr;
    for (const auto& exception : bulletHoleExceptions)
        if (SurfaceMatches(exception, hit, renderer)) return;
    if (!makeBulletHoles) return;

    auto& candidates = scratch_.holeCandidates;
    candidates.clear();
    for (const auto& group : bulletHoleGroups)
        if (SurfaceMatches(group, hit, renderer)) candidates.push_back(&group.bulletHole);
    // No group for this surface: every default pool is a candidate.
    if (candidates.empty())
        for (const auto& pool : defaultBulletHoles) candidates.push_back(&pool);
    if (candidates.empty()) return;

    const int pick = engine().random().range(0, static_cast<int>(candidates.size()));
    if (auto* pool = candidates[static_cast<std::size_t>(pick)]->try_get())
        pool->place_bullet_hole(hit.point, rotation, &hit.game_object());  // the ray already found the surface
}

void Weapon::Fire() {
    ShotBookkeeping();
    if (currentAmmo < 1) {
        DryFire();
        return;
    }
    if (!infiniteAmmo) --currentAmmo;

    auto& e = engine();
    auto& random = e.random();
    const auto& start = *raycastStartSpot;
    for (int i = 0; i < shotPerRound; ++i) {
        const float spread = (100.0f - currentAccuracy) / 1000.0f;
        const engine::Vec3 forward = start.forward();
        const float x = random.range(-spread, spread);
        const float y = random.range(-spread, spread);
        const float z = random.range(-spread, spread);
        currentAccuracy = std::max(currentAccuracy - accuracyDropPerShot, 0.0f);

        const engine::Vec3 sum = forward + engine::Vec3(x, y, z);
        const float length = glm::length(sum);
        if (length <= 0.00001f) continue;  // no direction: nothing to cast along
        const engine::Vec3 direction = sum / length;

        engine::RaycastHit hit;
        if (!e.physics().raycast(start.position(), direction, hit, range)) continue;

        float damage = power;
        if (warmup) {
            // The charge goes with the first ray that hits.
            damage = power * heat * powerMultiplier;
            heat = 0.0f;
        }
        ApplyHitDamage(hit, damage);

        const engine::Quat onSurface = FromToRotation(kUp, hit.normal);
        MakeBulletHole(hit, onSurface);

        if (makeHitEffects) {
            auto& effect = Handler->GetObjectFromPoolHit(engine::at(hitEffects, 0, "hitEffects"), hit.point, onSurface);
            effect.set_pose(hit.point, onSurface);
        }

        // The push follows the weapon's power, not the charged damage.
        if (hit.rigidbody) hit.rigidbody->add_force(direction * power * forceMultiplier);
    }

    ShotEffects();
}

engine::Routine Weapon::DelayFire() {
    ShotBookkeeping();
    game_object().send_message_upwards("OnFendrixFire");
    co_await engine::wait_seconds(delayBeforeFire);
    Fire();
}

}  // namespace game
