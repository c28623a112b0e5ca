#include "desktop/SceneDraw.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Color.hpp"
#include "engine/Engine.hpp"
#include "engine/Particles.hpp"
#include "engine/Physics.hpp"
#include "engine/Renderer.hpp"

namespace desktop {

namespace {

using engine::GameObject;
using engine::Vec3;

glm::vec4 quat(const engine::Quat& q) { return {q.x, q.y, q.z, q.w}; }

// Flat painted slabs lie this far above the ground, sidewalks a kerb higher,
// so neither flickers into the ground's top face.
constexpr float kPaint = 0.03f;
constexpr float kKerb = 0.12f;

bool collider_stands_for(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->get_component<engine::Collider>()) return true;
    return false;
}

// A volume to be seen through, one not to be seen at all, or a solid.
enum class Look { Solid, Clear, Hidden };

Look look_of(const engine::Collider& c, const Category& category) {
    if (&category == &palette::kCheckpoint || &category == &palette::kFinish) return Look::Clear;
    if (!c.is_trigger) return Look::Solid;
    // Trigger volumes are invisible in play; only those standing for something to pick up or wade into show.
    if (&category == &palette::kMoney || &category == &palette::kPickup || &category == &palette::kWater)
        return Look::Solid;
    return Look::Hidden;
}

const Category& category_of_collider(const GameObject& o, const engine::Collider& c) {
    const Category& category = category_of(o);
    if (&category == &palette::kOther && !c.is_trigger && c.shape() == engine::ColliderShape::Box) {
        const Vec3 size = static_cast<const engine::BoxCollider&>(c).size.get();
        if (size.x >= palette::kGroundSide && size.z >= palette::kGroundSide) return palette::kGround;
    }
    return category;
}

// The radius of a sphere holding a collider, for telling whether it is in view.
float reach(const engine::Collider& c) {
    switch (c.shape()) {
        case engine::ColliderShape::Box:
            return glm::length(static_cast<const engine::BoxCollider&>(c).size.get()) * 0.5f;
        case engine::ColliderShape::Sphere: return static_cast<const engine::SphereCollider&>(c).radius;
        case engine::ColliderShape::Capsule: {
            const auto& capsule = static_cast<const engine::CapsuleCollider&>(c);
            return std::max(capsule.radius.get(), capsule.height.get() * 0.5f);
        }
    }
    return 0.0f;
}

}  // namespace

bool SceneCull::keeps(const Vec3& centre, float radius) const {
    if (!view) return true;
    // Less than about a pixel across: nothing a player could make out.
    const float d = glm::length(centre - view->eye);
    if (radius < d * smallest) return false;
    return view->sees(centre, radius);
}

namespace {

void add_collider(SceneDraw& out, const GameObject& o, const engine::Collider& c, const SceneCull& cull) {
    Vec3 position;
    engine::Quat rotation;
    o.world_pose(position, rotation);
    const Vec3 centre = position + rotation * c.center.get();
    if (!cull.keeps(centre, reach(c))) return;
    const Category& category = category_of_collider(o, c);
    const Look look = look_of(c, category);
    if (look == Look::Hidden) return;
    auto& into = look == Look::Clear ? out.clear : out.solid;
    if (&category == &palette::kGround && c.shape() == engine::ColliderShape::Box) {
        out.ground.push_back(
            {centre, quat(rotation), static_cast<const engine::BoxCollider&>(c).size.get(), rgba(category.color)});
        return;
    }
    const glm::vec4 colour = rgba(category.color, look == Look::Clear ? 0.35f : 1.0f);
    switch (c.shape()) {
        case engine::ColliderShape::Box: {
            const Vec3 size = static_cast<const engine::BoxCollider&>(c).size.get();
            into[SceneDraw::Box].push_back({centre, quat(rotation), glm::max(size, Vec3(0.02f)), colour});
            break;
        }
        case engine::ColliderShape::Sphere: {
            const float r = static_cast<const engine::SphereCollider&>(c).radius;
            into[SceneDraw::Sphere].push_back({centre, quat(rotation), Vec3(std::max(r, 0.01f)), colour});
            break;
        }
        case engine::ColliderShape::Capsule: {
            const auto& capsule = static_cast<const engine::CapsuleCollider&>(c);
            const float r = std::max(capsule.radius.get(), 0.01f);
            const float middle = std::max(capsule.height.get() - 2.0f * r, 0.0f);
            into[SceneDraw::Capsule].push_back({centre, quat(rotation), Vec3(r), colour, middle * 0.5f});
            break;
        }
    }
}

}  // namespace

std::size_t SceneDraw::size() const {
    std::size_t n = ground.size();
    for (int m = 0; m < kMeshes; ++m) n += solid[m].size() + clear[m].size() + glow[m].size();
    return n;
}

void SceneDraw::clear_all() {
    ground.clear();
    for (int m = 0; m < kMeshes; ++m) {
        solid[m].clear();
        clear[m].clear();
        glow[m].clear();
    }
}

glm::vec4 rgba(Rgb c, float alpha) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha}; }

Instance segment(const Vec3& a, const Vec3& b, float width, glm::vec4 colour) {
    const Vec3 d = b - a;
    const float length = glm::length(d);
    engine::Quat q(1.0f, 0.0f, 0.0f, 0.0f);
    if (length > 1e-5f) q = engine::Quat(Vec3(0, 0, 1), d / length);
    return {(a + b) * 0.5f, quat(q), Vec3(width, width, std::max(length, 0.01f)), colour};
}

double SceneGatherer::age(const GameObject& o, bool& fresh) {
    auto [it, added] = effects_.try_emplace(&o, Seen{now_, true});
    // Switched off and on again (pooled effects are reused): a new effect.
    if (!added && !it->second.now) it->second.since = now_;
    it->second.now = true;
    fresh = added || it->second.since == now_;
    return now_ - it->second.since;
}

void SceneGatherer::gather(const engine::Engine& engine, SceneDraw& out, const SceneCull& cull) {
    out.clear_all();
    now_ = engine.time().unscaled_time();
    for (auto& [o, seen] : effects_) seen.now = false;
    std::vector<const GameObject*> new_muzzles;
    std::vector<Vec3> new_hits;

    for (const auto& holder : engine.objects()) {
        const GameObject& o = *holder;
        if (o.destroyed() || !o.active_in_hierarchy()) continue;
        // One walk over the components: the city has tens of thousands.
        const engine::LineRenderer* line = nullptr;
        const engine::ParticleSystem* particles = nullptr;
        const engine::Renderer* renderer = nullptr;
        bool collider = false;
        bool body = false;
        for (const auto& component : o.components()) {
            const engine::Component* k = component.get();
            // Behaviours (most components) are none of the kinds drawn: one virtual call rules them out.
            if (k->is_behaviour()) continue;
            if (const auto* c = dynamic_cast<const engine::Collider*>(k)) {
                collider = true;
                if (c->participating()) add_collider(out, o, *c, cull);
            } else if (const auto* r = dynamic_cast<const engine::Renderer*>(k)) {
                if (!renderer) renderer = r;
            } else if (const auto* p = dynamic_cast<const engine::ParticleSystem*>(k)) {
                if (!particles) particles = p;
            } else if (const auto* l = dynamic_cast<const engine::LineRenderer*>(k)) {
                if (!line) line = l;
            } else if (dynamic_cast<const engine::Rigidbody*>(k)) {
                body = true;
            }
        }

        if (line && line->enabled())
            for (std::size_t i = 1; i < line->positions.size(); ++i)
                out.glow[SceneDraw::Box].push_back(segment(line->positions[i - 1], line->positions[i],
                                                           std::max(line->start_width, 0.05f), rgba(kBeam, 0.9f)));

        if (particles && !renderer) {
            if (!particles->playing) continue;
            // A blast: a ball of fire swelling and fading over its first second.
            bool fresh = false;
            const float t = static_cast<float>(age(o, fresh)) / kBlastSeconds;
            if (t < 1.0f)
                out.glow[SceneDraw::Sphere].push_back({o.position(),
                                                       {0, 0, 0, 1},
                                                       Vec3(kBlastRadius * (0.3f + 0.7f * t)),
                                                       rgba(kFlash, 0.8f * (1.0f - t))});
            continue;
        }
        if (!renderer || !renderer->enabled() || collider || collider_stands_for(o)) continue;
        Vec3 position;
        engine::Quat rotation;
        o.world_pose(position, rotation);
        const Vec3 centre = position + rotation * renderer->bounds_center;
        const float r =
            renderer->bounds_size != Vec3(0.0f) ? glm::length(renderer->bounds_size) * 0.5f : renderer->bounds_radius;
        if (!cull.keeps(centre, r)) continue;
        // A material of its own colour says what it looks like (the showroom's pedestal).
        const bool painted = renderer->shared_material && renderer->shared_material->color != engine::Color::white();
        if (renderer->bounds_size != Vec3(0.0f)) {
            // A slab: streets and sidewalks painted on the ground, a pedestal, a drone.
            const bool kerb = o.tag() == "Sidewalk";
            Vec3 size = glm::max(renderer->bounds_size, Vec3(0.02f));
            if (size.y <= 0.02f) size.y = kerb ? kKerb * 2.0f : kPaint * 2.0f;
            const engine::Color& c = painted ? renderer->shared_material->color : engine::Color::white();
            out.ground.push_back({centre, quat(rotation), size,
                                  painted ? glm::vec4(c.r, c.g, c.b, 1.0f) : rgba(kerb ? kSidewalk : kStreet)});
            continue;
        }
        if (renderer->kind == engine::RendererKind::Particle) {
            bool fresh = false;
            const double a = age(o, fresh);
            const float fade = std::max(0.0f, 1.0f - static_cast<float>(a) / 0.15f);
            if (o.name() == "MuzzleFlash" && fresh) new_muzzles.push_back(&o);
            if (o.name() == "HitEffect" && fresh) new_hits.push_back(position);
            if (fade > 0.0f)
                out.glow[SceneDraw::Sphere].push_back(
                    {centre, {0, 0, 0, 1}, Vec3(std::min(renderer->bounds_radius, 0.18f)), rgba(kFlash, fade)});
            continue;
        }
        const glm::vec4 colour = painted
                                     ? glm::vec4(renderer->shared_material->color.r, renderer->shared_material->color.g,
                                                 renderer->shared_material->color.b, 1.0f)
                                     : rgba(category_of(o).color);
        if (renderer->kind == engine::RendererKind::SkinnedMesh) {
            // A body: standing on its object's position as tall as its bounds, a
            // darker band across the chest on the side it faces, so it is seen turning.
            const float tall = std::max(2.0f * r * 0.9f, 0.5f);
            const float girth = tall * 0.17f;
            const glm::vec4 skin = painted ? colour : rgba(palette::kPeople.color);
            out.solid[SceneDraw::Capsule].push_back(
                {position + rotation * Vec3(0, tall / 2, 0), quat(rotation), Vec3(girth), skin, tall / 2 - girth});
            out.solid[SceneDraw::Box].push_back({position + rotation * Vec3(0, tall * 0.72f, girth * 0.7f),
                                                 quat(rotation), Vec3(girth * 1.6f, girth * 0.5f, girth * 0.8f),
                                                 glm::vec4(glm::vec3(skin) * 0.45f, 1.0f)});
            continue;
        }
        // Small loose things (shells, rockets) are far smaller than a renderer's default bounds.
        out.solid[SceneDraw::Sphere].push_back({centre, quat(rotation), Vec3(body ? std::min(r, 0.12f) : r), colour});
    }

    // A shot's streak runs from the muzzle that flashed to where it hit, or
    // on along the muzzle's aim when it hit nothing near.
    for (const GameObject* muzzle : new_muzzles) {
        const Vec3 from = muzzle->position();
        if (new_hits.empty()) tracers_.push_back({from, from + muzzle->forward() * kTracerReach, now_});
        for (const Vec3& hit : new_hits) tracers_.push_back({from, hit, now_});
    }
    std::erase_if(tracers_, [&](const Tracer& t) { return now_ - t.since > kTracerSeconds; });
    for (const Tracer& t : tracers_) {
        const float fade = 1.0f - static_cast<float>(now_ - t.since) / kTracerSeconds;
        out.glow[SceneDraw::Box].push_back(segment(t.from, t.to, 0.1f, rgba(kTracer, 0.4f + 0.6f * fade)));
    }
    std::erase_if(effects_, [](const auto& e) { return !e.second.now; });
}

}  // namespace desktop
