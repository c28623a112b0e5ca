#include "packages/vehicles/ExitSpot.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/EngineServices.hpp"
#include "engine/Physics.hpp"

namespace pkg {

namespace {

using engine::Collider;
using engine::GameObject;
using engine::Vec3;

bool part_of(const GameObject& o, const GameObject& root) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// The player's body as the overlap query sees it: a capsule along y.
struct Body {
    Vec3 centre{0.0f, 1.0f, 0.0f};  // from the feet
    float radius = 0.4f;
    float half_segment = 0.5f;  // centre to each end sphere
};

Body body_of(const GameObject& player) {
    Body b;
    if (const auto* c = player.get_component<engine::CapsuleCollider>()) {
        b.centre = c->center;
        b.radius = c->radius;
        b.half_segment = std::max(0.0f, c->height * 0.5f - c->radius);
    } else if (const auto* s = player.get_component<engine::SphereCollider>()) {
        b.centre = s->center;
        b.radius = s->radius;
        b.half_segment = 0.0f;
    }
    return b;
}

constexpr engine::LayerMask kEveryLayer = ~engine::LayerMask{0};
// Feet this far above the ground do not count as touching it.
constexpr float kLift = 0.02f;
// How far under the feet solid ground may lie.
constexpr float kGroundBelow = 1.0f;

class Spots {
public:
    Spots(const GameObject& vehicle, const GameObject& player)
        : vehicle_(vehicle), player_(player), physics_(vehicle.engine().physics()), body_(body_of(player)) {}

    bool free(const Vec3& feet) {
        // Spheres along the capsule, spaced closer than half a radius so no post slips between them.
        const float step = std::max(body_.radius * 0.5f, 0.05f);
        const int n = static_cast<int>(std::ceil(2.0f * body_.half_segment / step));
        for (int i = 0; i <= n; ++i) {
            const float y = n == 0 ? 0.0f : -body_.half_segment + 2.0f * body_.half_segment * i / n;
            const Vec3 at = feet + Vec3(0.0f, kLift, 0.0f) + body_.centre + Vec3(0.0f, y, 0.0f);
            physics_.overlap_sphere(at, body_.radius, found_, kEveryLayer);
            for (const Collider* c : found_)
                if (!c->is_trigger && !part_of(c->game_object(), player_) && !part_of(c->game_object(), vehicle_))
                    return false;
        }
        return on_ground(feet);
    }

private:
    bool on_ground(const Vec3& feet) const {
        Vec3 from = feet + Vec3(0.0f, 0.5f, 0.0f);
        float left = 0.5f + kGroundBelow;
        // Trigger volumes and the player are looked through.
        for (int tries = 0; tries < 8 && left > 0.0f; ++tries) {
            engine::RaycastHit hit;
            if (!physics_.raycast(from, Vec3(0.0f, -1.0f, 0.0f), hit, left, kEveryLayer) || !hit.collider) return false;
            if (!hit.collider->is_trigger && !part_of(hit.game_object(), player_)) return true;
            const float skip = hit.distance + 0.01f;
            from.y -= skip;
            left -= skip;
        }
        return false;
    }

    const GameObject& vehicle_;
    const GameObject& player_;
    const engine::Physics& physics_;
    Body body_;
    std::vector<Collider*> found_;
};

}  // namespace

std::optional<Vec3> free_exit_spot(const GameObject& vehicle, const GameObject& player, Vec3 door) {
    Vec3 half(0.0f);
    Vec3 offset(0.0f);
    if (const auto* box = vehicle.get_component<engine::BoxCollider>()) {
        half = box->size.get() * 0.5f;
        offset = box->center;
    }
    const float beyond = std::max(std::abs(door.x - offset.x) - half.x, body_of(player).radius);
    Spots spots(vehicle, player);
    for (const float out : {beyond, beyond * 2.5f + body_of(player).radius}) {
        const float side = door.x < offset.x ? -1.0f : 1.0f;
        const Vec3 around[] = {
            {offset.x + side * (half.x + out), door.y, door.z},  // the door
            {offset.x - side * (half.x + out), door.y, door.z},  // the other side
            {offset.x, door.y, offset.z - (half.z + out)},       // behind
            {offset.x, door.y, offset.z + (half.z + out)},       // in front
        };
        for (const Vec3& local : around) {
            const Vec3 feet = vehicle.transform_point(local);
            if (spots.free(feet)) return feet;
        }
    }
    return std::nullopt;
}

}  // namespace pkg
