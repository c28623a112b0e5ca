// The beam: one frame of a continuous line from the muzzle that reflects off
// surfaces, damages what it touches and heats the weapon; and its stop.
#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/EngineServices.hpp"
#include "game/combat/Weapon.hpp"

namespace game {

namespace {
// A length near zero would give infinite or NaN components, so a vector of length 0.00001 or less
// comes back as zero.
engine::Vec3 NormalisedOrZero(const engine::Vec3& v) {
    const float len = glm::length(v);
    return len > 0.00001f ? v / len : engine::Vec3(0.0f);
}
}  // namespace

// Expects one call per frame while firing: beamHeat grows by the frame's time, so it counts
// seconds of beam, and StopBeam takes it off at the same rate.
void Weapon::Beam() {
    auto& e = engine();
    auto& self = game_object();
    const float dt = e.time().delta_time();

    self.send_message_upwards("OnFendrixBeaming");
    beaming = true;
    if (!infiniteBeam) beamHeat += dt;

    // The line object is kept between frames; beamGO is empty before the first beam and again
    // after StopBeam.
    if (!beamGO) {
        auto& line = e.create(beamTypeName, &self);
        line.add_component<engine::LineRenderer>();
        beamGO = line;
    }
    auto& line = *beamGO->get_component<engine::LineRenderer>();

    // The line draws with its own copy of the beam material, tinted; the
    // shared material stays as the scene made it.
    if (!scratch_.beamMaterialInstance || scratch_.beamMaterialSource != beamMaterial) {
        // Remembering the source lets later frames reuse the copy, while assigning another
        // beamMaterial brings a fresh one.
        scratch_.beamMaterialSource = beamMaterial;
        scratch_.beamMaterialInstance =
            std::make_shared<engine::Material>(beamMaterial ? *beamMaterial : engine::Material{});
        scratch_.beamMaterialInstance->name += " (Instance)";
    }
    line.material = scratch_.beamMaterialInstance;
    scratch_.beamMaterialInstance->set_color("_TintColor", beamColor);
    line.start_width = startBeamWidth;
    line.end_width = endBeamWidth;

    const auto& start = *raycastStartSpot;
    auto& points = scratch_.beamPoints;
    points.clear();
    points.push_back(start.position());
    engine::Vec3 from = start.position();
    engine::Vec3 direction = NormalisedOrZero(start.forward());
    int hits = 0;
    // Each pass casts one segment of up to range, so a reflected beam can be longer than range in
    // total. With reflect on, no reflectionMaterial and maxReflections 2, a second hit ends the
    // loop and leaves three points: the muzzle and both hits.
    for (;;) {
        engine::RaycastHit hit;
        const bool hitSomething = e.physics().raycast(from, direction, hit, range);
        if (!hitSomething) {
            points.push_back(from + direction * range);
            break;
        }
        const engine::Vec3 incoming = hit.point - from;
        // Mirrors the path about the surface: incoming (1, -1, 0) on a normal of (0, 1, 0) has a
        // dot product of -1 and becomes (1, 1, 0) before normalising.
        const engine::Vec3 reflected = NormalisedOrZero(incoming - 2.0f * glm::dot(incoming, hit.normal) * hit.normal);
        if (makeHitEffects) {
            const engine::Quat onSurface = FromToRotation(engine::Vec3(0.0f, 1.0f, 0.0f), hit.normal);
            for (const auto& effect : hitEffects)
                if (auto* tmpl = effect.try_get()) e.instantiate(*tmpl, hit.point, onSurface);
        }
        ApplyHitDamage(hit, beamPower);
        points.push_back(hit.point);
        ++hits;
        from = hit.point;
        direction = reflected;

        if (hits >= maxReflections || !reflect) break;
        // With a reflectionMaterial set, a surface that does not share it ends the beam, though it
        // has already taken its damage.
        if (reflectionMaterial) {
            const auto* renderer = FindMeshRenderer(hit.game_object());
            if (!renderer || renderer->shared_material != reflectionMaterial) break;
        }
    }

    line.set_position_count(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) line.set_position(i, points[i]);

    if (makeMuzzleEffects && !muzzleEffects.empty()) {
        auto& random = e.random();
        const auto& muzzle = *muzzleEffectsPosition;
        const engine::Quat muzzleRotation = muzzle.rotation();
        const int count = static_cast<int>(muzzleEffects.size());
        // Point 0 is the muzzle, which gets its own flash below; the end of a beam that hit
        // nothing gets an effect too.
        for (std::size_t i = 1; i < points.size(); ++i)
            if (auto* tmpl = muzzleEffects[static_cast<std::size_t>(random.range(0, count))].try_get())
                e.instantiate(*tmpl, points[i], muzzleRotation);
        if (auto* tmpl = muzzleEffects[static_cast<std::size_t>(random.range(0, count))].try_get()) {
            auto& flash = e.instantiate(*tmpl, muzzle.position(), muzzleRotation);
            flash.set_parent(&raycastStartSpot.get(), true);
        }
    }

    // Starting the clip only when silent lets it play on instead of restarting every frame.
    if (auto* audio = Audio(); audio && !audio->is_playing()) {
        audio->clip = fireSound;
        audio->play();
    }
}

// Can be called on every idle frame: with no line left it just cools the weapon, down to 0 at the
// lowest, stops the sound and sends the message.
void Weapon::StopBeam() {
    beamHeat = std::max(beamHeat - engine().time().delta_time(), 0.0f);
    if (auto* audio = Audio()) audio->stop();
    if (auto* line = beamGO.try_get()) {
        engine().destroy(*line);
        beamGO = nullptr;
    }
    game_object().send_message_upwards("OnFendrixStopBeaming");
}

}  // namespace game
