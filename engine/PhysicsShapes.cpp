#include "engine/PhysicsShapes.hpp"

#include <algorithm>
#include <cmath>

namespace engine::shapes {

namespace {

// Closest points between segments p1-q1 and p2-q2, either possibly a point.
std::pair<Vec3, Vec3> closest_between_segments(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kEps * kEps && e <= kEps * kEps) return {p1, p2};
    if (a <= kEps * kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEps * kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return {p1 + d1 * s, p2 + d2 * t};
}

Vec3 fallback_normal(const Vec3& from, const Vec3& to) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    return len > kEps ? d / len : Vec3(0.0f, 1.0f, 0.0f);
}

Contact round_round(const Shape& x, const Shape& y) {
    const auto [p, q] = closest_between_segments(x.a, x.b, y.a, y.b);
    const float dist = glm::length(q - p);
    Contact c;
    c.depth = x.radius + y.radius - dist;
    c.normal = dist > kEps ? (q - p) / dist : fallback_normal(x.center, y.center);
    return c;
}

constexpr float kInvPhi = 0.618033988f;
constexpr int kNarrowings = 40;

// Golden-section steps keep one of the two inner points for the next step,
// so each narrowing costs one distance instead of two; 40 steps narrow the
// segment below float resolution.
float deepest_by_search(const Shape& round, const Shape& box) {
    float lo = 0.0f, hi = 1.0f;
    auto at = [&](float t) { return box_distance(box, round.a + (round.b - round.a) * t); };
    float m1 = hi - (hi - lo) * kInvPhi, m2 = lo + (hi - lo) * kInvPhi;
    float f1 = at(m1), f2 = at(m2);
    for (int i = 0; i < kNarrowings; ++i) {
        if (f1 <= f2) {
            hi = m2;
            m2 = m1;
            f2 = f1;
            m1 = hi - (hi - lo) * kInvPhi;
            f1 = at(m1);
        } else {
            lo = m1;
            m1 = m2;
            f1 = f2;
            m2 = lo + (hi - lo) * kInvPhi;
            f2 = at(m2);
        }
    }
    return (lo + hi) * 0.5f;
}

// Where the search ends when every comparison finds the nearer point no
// deeper: the narrowing replayed on the numbers alone, with the same
// arithmetic, so the same float. NaN when a step would not keep the two
// inner points in order (it does not happen; the check keeps it certain).
const float kSearchFromTheStart = [] {
    float lo = 0.0f, hi = 1.0f;
    float m1 = hi - (hi - lo) * kInvPhi, m2 = lo + (hi - lo) * kInvPhi;
    for (int i = 0; i < kNarrowings; ++i) {
        if (!(m1 <= m2)) return std::numeric_limits<float>::quiet_NaN();
        hi = m2;
        m2 = m1;
        m1 = hi - (hi - lo) * kInvPhi;
    }
    return (lo + hi) * 0.5f;
}();

// Whether the distance to the box, as box_distance rounds it, cannot fall
// anywhere from the segment's first end to its second: true for a capsule
// standing on a box, the commonest contact by far. Each local coordinate is
// a sum of terms each moving one way with t; when all of a coordinate's terms
// move the same way and its size grows (or stays) from the start, so does
// the distance. Rounded sums, products and roots never turn against their
// exact direction, so what holds exactly holds for the floats too.
bool never_falls(const Shape& round, const Shape& box) {
    const Vec3 d = round.b - round.a;
    const Vec3 start = glm::transpose(box.axes) * ((round.a + d * 0.0f) - box.center);
    for (int r = 0; r < 3; ++r) {
        if (!std::isfinite(start[r]) || !std::isfinite(d[r])) return false;
        int way = 0;
        for (int c = 0; c < 3; ++c) {
            const float k = box.axes[r][c];
            if (k == 0.0f || d[c] == 0.0f) continue;
            const int w = (k > 0.0f) == (d[c] > 0.0f) ? 1 : -1;
            if (way != 0 && w != way) return false;
            way = w;
        }
        if (way > 0 && start[r] < 0.0f) return false;
        if (way < 0 && start[r] > 0.0f) return false;
    }
    return true;
}

// The signed distance to a box is convex, so along a segment it has a single
// valley a ternary search finds: that is the segment point deepest in (or
// nearest to) the box, and the round shape touches the box there.
Contact round_box(const Shape& round, const Shape& box, bool shortcut) {
    Vec3 point = round.a;
    if (glm::length(round.b - round.a) > kEps) {
        // A distance that never falls along the segment has every comparison
        // of the search go one way: its end is known without measuring.
        const float t = shortcut && !std::isnan(kSearchFromTheStart) && never_falls(round, box)
                            ? kSearchFromTheStart
                            : deepest_by_search(round, box);
        point = round.a + (round.b - round.a) * t;
    }
    Vec3 outward;
    const float dist = box_distance(box, point, &outward);
    Contact c;
    c.depth = round.radius - dist;
    c.normal = -outward;  // from the round shape into the box
    return c;
}

// Separating axis test; the axis of least overlap is the way out.
Contact box_box(const Shape& x, const Shape& y) {
    const Vec3 d = y.center - x.center;
    Contact best;
    best.depth = kInf;
    auto test = [&](Vec3 axis) {
        const float len = glm::length(axis);
        if (len < 1e-5f) return;  // parallel edges give no axis of their own
        axis /= len;
        float rx = 0.0f, ry = 0.0f;
        for (int i = 0; i < 3; ++i) {
            rx += std::abs(glm::dot(x.axes[i], axis)) * x.half[i];
            ry += std::abs(glm::dot(y.axes[i], axis)) * y.half[i];
        }
        const float along = glm::dot(d, axis);
        const float overlap = rx + ry - std::abs(along);
        if (overlap < best.depth) {
            best.depth = overlap;
            best.normal = along >= 0.0f ? axis : -axis;
        }
    };
    // Face axes first: on a tie they win, which keeps resting boxes pushed straight up.
    for (int i = 0; i < 3; ++i) test(x.axes[i]);
    for (int i = 0; i < 3; ++i) test(y.axes[i]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) test(glm::cross(x.axes[i], y.axes[j]));
    return best;
}

std::optional<RayHit> ray_sphere(const Vec3& o, const Vec3& d, const Vec3& c, float r) {
    const Vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    if (cc < 0.0f) return std::nullopt;  // inside
    if (b > 0.0f) return std::nullopt;   // outside and pointing away
    const float disc = b * b - cc;
    if (disc < 0.0f) return std::nullopt;
    const float t = std::max(0.0f, -b - std::sqrt(disc));
    return RayHit{t, fallback_normal(c, o + d * t)};
}

}  // namespace

Shape world_shape(const Collider& c) {
    Vec3 at;
    Quat turn;
    c.game_object().world_pose(at, turn);
    const Quat q = glm::normalize(turn);
    Shape s;
    s.axes = glm::mat3_cast(q);
    s.center = at + q * c.center.get();
    switch (c.shape()) {
        case ColliderShape::Box:
            s.box = true;
            s.half = glm::abs(static_cast<const BoxCollider&>(c).size.get()) * 0.5f;
            break;
        case ColliderShape::Sphere:
            s.radius = std::abs(static_cast<const SphereCollider&>(c).radius);
            s.a = s.b = s.center;
            break;
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            s.radius = std::abs(cap.radius);
            // The height includes both caps; a capsule shorter than its width is a sphere.
            const float half_segment = std::max(0.0f, std::abs(cap.height) * 0.5f - s.radius);
            s.a = s.center - s.axes[1] * half_segment;
            s.b = s.center + s.axes[1] * half_segment;
            break;
        }
    }
    return s;
}

float reach(const Collider& c) {
    switch (c.shape()) {
        case ColliderShape::Box: return glm::length(static_cast<const BoxCollider&>(c).size.get()) * 0.5f;
        case ColliderShape::Sphere: return std::abs(static_cast<const SphereCollider&>(c).radius);
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            return std::max(std::abs(cap.radius), std::abs(cap.height) * 0.5f);
        }
    }
    return kInf;
}

Aabb bounds(const Shape& s) {
    if (s.box) {
        Vec3 ext{0.0f};
        for (int j = 0; j < 3; ++j) ext += glm::abs(s.axes[j]) * s.half[j];
        return {s.center - ext, s.center + ext};
    }
    return {glm::min(s.a, s.b) - Vec3(s.radius), glm::max(s.a, s.b) + Vec3(s.radius)};
}

Shape moved_by(const Shape& s, const Vec3& offset) {
    Shape out = s;
    out.center += offset;
    out.a += offset;
    out.b += offset;
    return out;
}

float thinnest(const Shape& s) {
    if (s.box) return 2.0f * std::min({s.half.x, s.half.y, s.half.z});
    return 2.0f * s.radius;
}

Vec3 closest_on_segment(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 < kEps * kEps) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

float box_distance(const Shape& box, const Vec3& p, Vec3* normal) {
    const Vec3 local = glm::transpose(box.axes) * (p - box.center);
    const Vec3 q = glm::abs(local) - box.half;
    const Vec3 out = glm::max(q, Vec3(0.0f));
    const float out_len = glm::length(out);
    float dist;
    Vec3 n{0.0f};
    if (out_len > 0.0f) {
        dist = out_len;
        for (int i = 0; i < 3; ++i) n[i] = out[i] * (local[i] >= 0.0f ? 1.0f : -1.0f) / out_len;
    } else {
        int axis = 0;
        for (int i = 1; i < 3; ++i)
            if (q[i] > q[axis]) axis = i;
        dist = q[axis];
        n[axis] = local[axis] >= 0.0f ? 1.0f : -1.0f;
    }
    if (normal) *normal = box.axes * n;
    return dist;
}

Contact contact(const Shape& x, const Shape& y) {
    if (x.box && y.box) return box_box(x, y);
    if (!x.box && !y.box) return round_round(x, y);
    if (y.box) return round_box(x, y, true);
    Contact c = round_box(y, x, true);
    c.normal = -c.normal;
    return c;
}

Contact round_box_by_search(const Shape& round, const Shape& box) { return round_box(round, box, false); }

std::optional<RayHit> ray_round(const Vec3& o, const Vec3& d, const Shape& s) {
    if (s.radius <= 0.0f) return std::nullopt;
    if (glm::length(o - closest_on_segment(s.a, s.b, o)) < s.radius) return std::nullopt;
    std::optional<RayHit> best = ray_sphere(o, d, s.a, s.radius);
    auto keep = [&](std::optional<RayHit> h) {
        if (h && (!best || h->t < best->t)) best = h;
    };
    const Vec3 ab = s.b - s.a;
    const float len = glm::length(ab);
    if (len > kEps) {
        keep(ray_sphere(o, d, s.b, s.radius));
        // The side: points whose distance from the axis line is the radius.
        const Vec3 axis = ab / len;
        const Vec3 m = o - s.a;
        const float md = glm::dot(m, axis), dd = glm::dot(d, axis);
        const Vec3 mp = m - axis * md, dp = d - axis * dd;
        const float A = glm::dot(dp, dp), B = glm::dot(mp, dp), C = glm::dot(mp, mp) - s.radius * s.radius;
        const float disc = B * B - A * C;
        if (A > 1e-12f && disc >= 0.0f) {
            const float t = (-B - std::sqrt(disc)) / A;
            const float along = md + t * dd;
            if (t >= 0.0f && along >= 0.0f && along <= len) {
                const Vec3 p = o + d * t;
                keep(RayHit{t, fallback_normal(closest_on_segment(s.a, s.b, p), p)});
            }
        }
    }
    return best;
}

std::optional<RayHit> ray_box(const Vec3& o, const Vec3& d, const Shape& s) {
    const glm::mat3 to_local = glm::transpose(s.axes);
    const Vec3 lo = to_local * (o - s.center), ld = to_local * d;
    float t_near = -kInf, t_far = kInf;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(ld[i]) < 1e-12f) {
            if (std::abs(lo[i]) > s.half[i]) return std::nullopt;
            continue;
        }
        float t1 = (-s.half[i] - lo[i]) / ld[i], t2 = (s.half[i] - lo[i]) / ld[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > t_near) {
            t_near = t1;
            axis = i;
        }
        t_far = std::min(t_far, t2);
        if (t_near > t_far) return std::nullopt;
    }
    // Entering behind the origin means the origin is inside (or leaving the surface).
    if (axis < 0 || t_near < -1e-6f || t_far < 0.0f) return std::nullopt;
    Vec3 n{0.0f};
    n[axis] = ld[axis] > 0.0f ? -1.0f : 1.0f;
    return RayHit{std::max(0.0f, t_near), s.axes * n};
}

}  // namespace engine::shapes
