#pragma once

// The geometry under the physics step and its queries: colliders posed in
// world space, their bounds, how deep two shapes meet and where a ray enters
// one. Only engine/Physics*.cpp (and the physics tests) use it.

#include <limits>
#include <optional>
#include <utility>

#include "engine/Physics.hpp"

namespace engine::shapes {

constexpr float kEps = 1e-6f;
// Solids this close still count as touching: a body pushed out to the exact
// surface must not lose and regain its contact every step through rounding,
// which would repeat its collision report.
constexpr float kContactSlop = 1e-4f;
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Aabb {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
};

// Inline: the pair search asks it of every neighbour of every mover.
inline bool overlaps(const Aabb& a, const Aabb& b, float margin) {
    for (int i = 0; i < 3; ++i)
        if (a.min[i] > b.max[i] + margin || b.min[i] > a.max[i] + margin) return false;
    return true;
}

// A collider posed in world space. Spheres are kept as capsules with a
// zero-length segment so every round shape shares one set of tests.
struct Shape {
    bool box = false;
    Vec3 center{0.0f};
    glm::mat3 axes{1.0f};   // the object's world axes, as columns
    Vec3 half{0.0f};        // box half extents
    Vec3 a{0.0f}, b{0.0f};  // round shapes: segment ends
    float radius = 0.0f;
};

Shape world_shape(const Collider& c);
// Where a collider's centre stands in the world, for the queries' first look
// (cheaper than its whole shape; an offset of zero skips the rotation).
// Inline: it runs for every candidate of every query.
inline Vec3 world_center(const Collider& c) {
    Vec3 at;
    Quat turn;
    c.game_object().world_pose(at, turn);
    const Vec3 local = c.center;
    const Vec3 offset = local == Vec3(0.0f) ? Vec3(0.0f) : glm::normalize(turn) * local;
    return at + offset;
}

// How far the shape reaches from its centre at most, whatever its turn.
float reach(const Collider& c);

Aabb bounds(const Shape& s);

// The same shape moved by `offset`.
Shape moved_by(const Shape& s, const Vec3& offset);

// Its thinnest width: what a straight pass through it crosses at least.
float thinnest(const Shape& s);

Vec3 closest_on_segment(const Vec3& a, const Vec3& b, const Vec3& p);

// How far a contact goes in: positive when the shapes overlap, negative for a
// gap. The normal points from the first shape toward the second.
struct Contact {
    float depth = -kInf;
    Vec3 normal{0.0f, 1.0f, 0.0f};
};

// Signed distance from a point to a box, with the box's outward normal there.
float box_distance(const Shape& box, const Vec3& p, Vec3* normal = nullptr);

Contact contact(const Shape& x, const Shape& y);

// How a round shape meets a box, always found by the full search along its
// segment: what contact() must give bit for bit, however it gets there.
Contact round_box_by_search(const Shape& round, const Shape& box);

struct RayHit {
    float t;
    Vec3 normal;
};

// Where a ray first enters the shape. A shape holding the ray's origin is not
// hit: a shot fired from inside a trigger zone (or a character's own capsule)
// must reach what lies beyond.
std::optional<RayHit> ray_round(const Vec3& o, const Vec3& d, const Shape& s);

std::optional<RayHit> ray_box(const Vec3& o, const Vec3& d, const Shape& s);

}  // namespace engine::shapes
