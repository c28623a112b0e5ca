#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "engine/PhysicsWorld.hpp"

namespace engine {

// The queries: ray casts and sphere overlaps on the query grid, brought up
// to date with every move first. A query changes no pose: only the grid's
// filing and its marks, which is why the queries are const to their callers.
using namespace shapes;

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float max_distance,
                      LayerMask layers) const {
    const float len = glm::length(direction);
    if (!(len > kEps) || !(max_distance >= 0.0f)) return false;
    const Vec3 d = direction / len;
    Impl& w = *impl_;
    w.qgrid.sync(w.extent_writes);
    const std::uint32_t stamp = w.qgrid.next_stamp();
    const Impl::Slot* best_slot = nullptr;
    float best = max_distance;
    const Vec3 inv(1.0f / d.x, 1.0f / d.y, 1.0f / d.z);
    RayHit best_hit{0.0f, Vec3(0.0f)};
    auto test = [&](std::int32_t k) {
        Impl::Slot& slot = w.qgrid.slot(k);
        if (slot.seen == stamp) return;
        slot.seen = stamp;
        // The box kept in the grid holds the shape with room to spare: a ray
        // missing it, or meeting it only beyond the nearest hit, misses the shape.
        float lo = 0.0f, hi = best;
        for (int i = 0; i < 3; ++i) {
            if (d[i] == 0.0f) {
                if (origin[i] < slot.box.min[i] || origin[i] > slot.box.max[i]) return;
                continue;
            }
            float a = (slot.box.min[i] - origin[i]) * inv[i], b = (slot.box.max[i] - origin[i]) * inv[i];
            if (a > b) std::swap(a, b);
            lo = std::max(lo, a);
            hi = std::min(hi, b);
        }
        if (lo > hi * 1.0001f + 1e-4f) return;
        const Collider& c = *slot.c;
        if (!Impl::queryable(c, layers)) return;
        // A first look on a sphere around the shape spares posing the ones the
        // ray passes far from; the margin keeps rounding from turning away a graze.
        const Vec3 to = world_center(c) - origin;
        const float along = glm::dot(to, d);
        const float far = reach(c) * 1.0001f + 1e-4f;
        if (along > best + far) return;  // beyond the nearest hit so far
        const Vec3 off_ray = to - d * std::max(along, 0.0f);
        if (glm::dot(off_ray, off_ray) > far * far) return;
        const Shape s = world_shape(c);
        const std::optional<RayHit> h = s.box ? ray_box(origin, d, s) : ray_round(origin, d, s);
        // Nearest first; of two hits at one distance the earlier registered wins.
        if (!h || h->t > best) return;
        if (best_slot && h->t == best && slot.id > best_slot->id) return;
        best = h->t;
        best_slot = &slot;
        best_hit = *h;
    };
    for (std::int32_t k : w.qgrid.wide) test(k);

    // Through the cells the ray crosses, nearest first, until a cell starts
    // beyond the nearest hit: whatever the ray meets sooner lies in a cell
    // already crossed (the boxes' margin covers rounding at the edges).
    const Impl::QueryGrid& q = w.qgrid;
    const PhysicsGrid& g = q.grid;
    if (g.nx > 0) {
        const float size_x = float(g.nx) * g.size, size_z = float(g.nz) * g.size;
        float t0 = 0.0f, t1 = best;
        auto clip = [&](float o, float dir, float lo, float hi) {
            if (std::abs(dir) < 1e-12f) return o >= lo && o <= hi;
            float a = (lo - o) / dir, b = (hi - o) / dir;
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            return t0 <= t1;
        };
        if (clip(origin.x, d.x, g.min_x, g.min_x + size_x) && clip(origin.z, d.z, g.min_z, g.min_z + size_z)) {
            const Vec3 start = origin + d * t0;
            const float fx = std::floor((start.x - g.min_x) / g.size), fz = std::floor((start.z - g.min_z) / g.size);
            // An origin that is not finite meets nothing in the cells.
            if (!std::isfinite(fx) || !std::isfinite(fz)) t1 = -1.0f;
            int ix = static_cast<int>(std::clamp(std::isfinite(fx) ? fx : 0.0f, 0.0f, float(g.nx - 1)));
            int iz = static_cast<int>(std::clamp(std::isfinite(fz) ? fz : 0.0f, 0.0f, float(g.nz - 1)));
            const int sx = d.x > 0.0f ? 1 : -1, sz = d.z > 0.0f ? 1 : -1;
            const bool along_x = std::abs(d.x) >= 1e-12f, along_z = std::abs(d.z) >= 1e-12f;
            while (t1 >= 0.0f) {
                q.for_each_in(g.cell(ix, iz), test);
                // Where the ray leaves this cell, measured from the cell's own
                // edges so no error builds up along a long ray.
                const float tx = along_x ? (g.min_x + float(ix + (sx > 0 ? 1 : 0)) * g.size - origin.x) / d.x : kInf;
                const float tz = along_z ? (g.min_z + float(iz + (sz > 0 ? 1 : 0)) * g.size - origin.z) / d.z : kInf;
                const float leave = std::min(tx, tz);
                if (!(leave < best) || !(leave < t1)) break;
                if (tx <= tz)
                    ix += sx;
                else
                    iz += sz;
                if (ix < 0 || iz < 0 || ix >= g.nx || iz >= g.nz) break;
            }
        }
    }
    if (!best_slot) return false;
    hit.point = origin + d * best;
    hit.normal = best_hit.normal;
    hit.distance = best;
    hit.collider = best_slot->c;
    hit.rigidbody = best_slot->c->attached_rigidbody();
    return true;
}

std::size_t Physics::overlap_sphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                    LayerMask layers) const {
    out.clear();
    if (!(radius >= 0.0f)) return 0;  // a negative or undefined radius holds nothing
    Impl& w = *impl_;
    w.qgrid.sync(w.extent_writes);
    const std::uint32_t stamp = w.qgrid.next_stamp();
    auto& found = w.qgrid.found;
    found.clear();
    auto test = [&](std::int32_t k) {
        Impl::Slot& slot = w.qgrid.slot(k);
        if (slot.seen == stamp) return;
        slot.seen = stamp;
        // The box kept in the grid holds the shape with room to spare.
        const Vec3 nearest = glm::clamp(center, slot.box.min, slot.box.max) - center;
        if (glm::dot(nearest, nearest) > radius * radius * 1.0002f + 1e-6f) return;
        Collider& c = *slot.c;
        if (!Impl::queryable(c, layers)) return;
        // A first look on a sphere around the shape spares posing the far ones;
        // the margin keeps rounding from turning away one that just touches.
        const Vec3 apart = world_center(c) - center;
        const float far = (radius + reach(c)) * 1.0001f + 1e-5f;
        if (glm::dot(apart, apart) > far * far) return;
        const Shape s = world_shape(c);
        // Touching counts; the distance is negative inside the shape.
        const float gap =
            s.box ? box_distance(s, center) : glm::length(center - closest_on_segment(s.a, s.b, center)) - s.radius;
        if (gap <= radius) found.emplace_back(slot.id, &c);
    };
    for (std::int32_t k : w.qgrid.wide) test(k);
    const Impl::QueryGrid& q = w.qgrid;
    PhysicsGrid::Span span;
    if (q.grid.touched(Aabb{center - Vec3(radius), center + Vec3(radius)}, q.margin, span))
        for (int z = span.z0; z <= span.z1; ++z)
            for (int x = span.x0; x <= span.x1; ++x) q.for_each_in(q.grid.cell(x, z), test);
    std::sort(found.begin(), found.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& f : found) out.push_back(f.second);
    return out.size();
}

}  // namespace engine
