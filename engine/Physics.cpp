#include "engine/Physics.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/EngineAccess.hpp"

namespace engine {

namespace {

constexpr float kEps = 1e-6f;
// Solids this close still count as touching: a body pushed out to the exact
// surface must not lose and regain its contact every step through rounding,
// which would repeat its collision report.
constexpr float kContactSlop = 1e-4f;
constexpr float kInf = std::numeric_limits<float>::infinity();

// A zero or negative mass would turn every force into an infinity.
float safe_mass(float m) { return m > kEps ? m : kEps; }

bool movable(const Rigidbody& b) { return !b.is_kinematic && !b.freeze_all; }

bool body_participating(const Rigidbody& b) {
    const GameObject& o = b.game_object();
    return b.enabled() && o.active_in_hierarchy() && !o.destroyed();
}

void apply(Rigidbody& b, Vec3& pending, Vec3& velocity, const Vec3& amount, ForceMode mode) {
    // A frozen or kinematic body is moved by code alone, so nothing is kept for later either.
    if (!movable(b)) return;
    switch (mode) {
        case ForceMode::Force: pending += amount; break;
        case ForceMode::Acceleration: pending += amount * safe_mass(b.mass); break;
        case ForceMode::Impulse: velocity += amount / safe_mass(b.mass); break;
        case ForceMode::VelocityChange: velocity += amount; break;
    }
}

struct Aabb {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
};

bool overlaps(const Aabb& a, const Aabb& b, float margin) {
    for (int i = 0; i < 3; ++i)
        if (a.min[i] > b.max[i] + margin || b.min[i] > a.max[i] + margin) return false;
    return true;
}

// A collider posed in world space. Spheres are kept as capsules with a
// zero-length segment so every round shape shares one set of tests.
struct Shape {
    bool box = false;
    Vec3 center{0.0f};
    glm::mat3 axes{1.0f};  // the object's world axes, as columns
    Vec3 half{0.0f};       // box half extents
    Vec3 a{0.0f}, b{0.0f}; // round shapes: segment ends
    float radius = 0.0f;
};

Shape world_shape(const Collider& c) {
    const GameObject& o = c.game_object();
    const Quat q = glm::normalize(o.rotation());
    Shape s;
    s.axes = glm::mat3_cast(q);
    s.center = o.position() + q * c.center;
    switch (c.shape()) {
        case ColliderShape::Box:
            s.box = true;
            s.half = glm::abs(static_cast<const BoxCollider&>(c).size) * 0.5f;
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

// How far the shape reaches from its centre at most, whatever its turn.
float reach(const Collider& c) {
    switch (c.shape()) {
        case ColliderShape::Box: return glm::length(static_cast<const BoxCollider&>(c).size) * 0.5f;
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

Vec3 closest_on_segment(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 < kEps * kEps) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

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

// How far a contact goes in: positive when the shapes overlap, negative for a
// gap. The normal points from the first shape toward the second.
struct Contact {
    float depth = -kInf;
    Vec3 normal{0.0f, 1.0f, 0.0f};
};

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

// Signed distance from a point to a box, with the box's outward normal there.
float box_distance(const Shape& box, const Vec3& p, Vec3* normal = nullptr) {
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

// The signed distance to a box is convex, so along a segment it has a single
// valley a ternary search finds: that is the segment point deepest in (or
// nearest to) the box, and the round shape touches the box there.
Contact round_box(const Shape& round, const Shape& box) {
    Vec3 point = round.a;
    if (glm::length(round.b - round.a) > kEps) {
        float lo = 0.0f, hi = 1.0f;
        auto at = [&](float t) { return box_distance(box, round.a + (round.b - round.a) * t); };
        for (int i = 0; i < 60; ++i) {
            const float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
            if (at(m1) <= at(m2))
                hi = m2;
            else
                lo = m1;
        }
        point = round.a + (round.b - round.a) * ((lo + hi) * 0.5f);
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

Contact contact(const Shape& x, const Shape& y) {
    if (x.box && y.box) return box_box(x, y);
    if (!x.box && !y.box) return round_round(x, y);
    if (y.box) return round_box(x, y);
    Contact c = round_box(y, x);
    c.normal = -c.normal;
    return c;
}

struct RayHit {
    float t;
    Vec3 normal;
};

// Ray casts skip a shape that holds the ray's origin: a shot fired from inside
// a trigger zone (or a character's own capsule) must reach what lies beyond.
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

}  // namespace

// ---------------------------------------------------------------- components

void Rigidbody::add_force(const Vec3& force, ForceMode mode) { apply(*this, pending_force, velocity, force, mode); }

void Rigidbody::add_relative_force(const Vec3& force, ForceMode mode) {
    add_force(game_object().rotation() * force, mode);
}

void Rigidbody::add_torque(const Vec3& torque, ForceMode mode) {
    apply(*this, pending_torque, angular_velocity, torque, mode);
}

void Rigidbody::add_relative_torque(const Vec3& torque, ForceMode mode) {
    add_torque(game_object().rotation() * torque, mode);
}

Rigidbody* Collider::attached_rigidbody() const { return game_object().get_component_in_parent<Rigidbody>(); }

bool Collider::participating() const {
    const GameObject& o = game_object();
    return enabled() && o.active_in_hierarchy() && !o.destroyed();
}

// ---------------------------------------------------------------- world

struct Physics::Impl {
    explicit Impl(Engine& e) : engine(e) {}

    Engine& engine;

    // Registration numbers only grow, so appending keeps each list sorted by
    // number and every walk goes in registration order whatever the memory
    // layout. A removed entry is emptied and swept out later, so a scene
    // unloading thousands of colliders shifts the list once, not once per
    // removal. The pointer index is for add and remove only.
    template <class T>
    struct Registered {
        std::uint64_t id;
        T* item;  // null once removed
    };
    template <class T>
    struct Registry {
        std::vector<Registered<T>> list;
        std::size_t removed = 0;

        void add(std::uint64_t id, T* item) { list.push_back({id, item}); }
        T* find(std::uint64_t id) const {
            auto it = std::lower_bound(list.begin(), list.end(), id,
                                       [](const Registered<T>& r, std::uint64_t v) { return r.id < v; });
            return it != list.end() && it->id == id ? it->item : nullptr;
        }
        bool erase(std::uint64_t id) {
            auto it = std::lower_bound(list.begin(), list.end(), id,
                                       [](const Registered<T>& r, std::uint64_t v) { return r.id < v; });
            if (it == list.end() || it->id != id || !it->item) return false;
            it->item = nullptr;
            // No walk of the list calls out to game code, so it may be swept at once.
            if (++removed * 2 > list.size()) sweep();
            return true;
        }
        void sweep() {
            if (removed == 0) return;
            std::erase_if(list, [](const Registered<T>& r) { return r.item == nullptr; });
            removed = 0;
        }
    };

    std::uint64_t next_id = 0;
    Registry<Collider> colliders;
    Registry<Rigidbody> bodies;
    std::map<const Component*, std::uint64_t> ids;

    using Key = std::pair<std::uint64_t, std::uint64_t>;  // lower number first
    struct Pair {
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
    };
    struct Touch {
        Key key;
        Pair pair;
    };
    // The pairs touching after the last step, sorted by key.
    std::vector<Touch> contacts;

    // Reports wait until a step has finished its bookkeeping, since a hook may
    // add colliders, switch objects off or even load a scene.
    struct Event {
        enum Kind { TriggerEnter, TriggerExit, Collide } kind;
        Collider* self;
        Collider* other;
        Collision collision;
    };
    std::vector<Event> events;
    std::size_t next_event = 0;
    bool dispatching = false;

    // Per-step view of a collider.
    struct Proxy {
        Collider* c;
        std::uint64_t id;
        Rigidbody* body;  // the attached body when it takes part, else null
        Shape shape;
        Aabb box;
    };
    struct Candidate {
        Key key;
        std::size_t x, y;  // proxies, lower number first
        bool trigger;
    };
    // What each side of a new solid contact learns.
    struct Began {
        Collision for_a, for_b;
    };

    // The step's working lists. They live here and are only cleared, so a
    // scene whose size has settled steps without touching the heap.
    std::vector<Proxy> proxies;
    std::vector<std::size_t> order;
    std::vector<Candidate> candidates;
    std::vector<std::size_t> solids;  // candidates
    std::vector<Touch> now;
    std::vector<Began> began;  // in key order, one per new solid contact

    static Rigidbody* live_body(const Collider& c) {
        Rigidbody* b = c.attached_rigidbody();
        return b && body_participating(*b) ? b : nullptr;
    }

    // Moves `at` forward to the first entry of a key-sorted list not before
    // `key`, and tells whether that entry is the key's.
    static bool find_from(const std::vector<Touch>& list, std::size_t& at, const Key& key) {
        while (at < list.size() && list[at].key < key) ++at;
        return at < list.size() && list[at].key == key;
    }

    void flush() {
        if (dispatching) return;  // the running loop picks up what was added
        dispatching = true;
        while (next_event < events.size()) {
            const Event ev = events[next_event++];
            if (!ev.self) continue;  // its collider went away meanwhile
            using detail::EngineAccess;
            switch (ev.kind) {
                case Event::TriggerEnter: EngineAccess::dispatch_trigger(engine, *ev.self, *ev.other, true); break;
                case Event::TriggerExit: EngineAccess::dispatch_trigger(engine, *ev.self, *ev.other, false); break;
                case Event::Collide: EngineAccess::dispatch_collision(engine, *ev.self, ev.collision); break;
            }
        }
        events.clear();
        next_event = 0;
        dispatching = false;
    }

    void integrate(float dt, const Vec3& gravity) {
        for (const auto& [id, b] : bodies.list) {
            if (!b) continue;
            if (body_participating(*b) && movable(*b)) {
                if (b->use_gravity) b->velocity += gravity * dt;
                const float mass = safe_mass(b->mass);
                // Torque turns the body as if its inertia were its mass about every axis.
                b->velocity += b->pending_force / mass * dt;
                b->angular_velocity += b->pending_torque / mass * dt;
                b->velocity *= 1.0f / (1.0f + std::max(0.0f, b->drag) * dt);
                b->angular_velocity *= 1.0f / (1.0f + std::max(0.0f, b->angular_drag) * dt);
                GameObject& o = b->game_object();
                o.set_position(o.position() + b->velocity * dt);
                const float speed = glm::length(b->angular_velocity);
                if (speed > kEps)
                    o.set_rotation(glm::angleAxis(speed * dt, b->angular_velocity / speed) * o.rotation());
            }
            // Forces act for one step; what a switched-off body gathered does not wait.
            b->pending_force = Vec3(0.0f);
            b->pending_torque = Vec3(0.0f);
        }
    }

    // Pushes the movable bodies of a solid pair apart along the contact normal
    // and takes away the velocity that carries them into each other.
    static void resolve(const Proxy& x, const Proxy& y) {
        const Contact c = contact(world_shape(*x.c), world_shape(*y.c));
        if (c.depth <= 0.0f) return;
        Rigidbody* bx = x.body;
        Rigidbody* by = y.body;
        const float ix = bx && movable(*bx) ? 1.0f / safe_mass(bx->mass) : 0.0f;
        const float iy = by && movable(*by) ? 1.0f / safe_mass(by->mass) : 0.0f;
        const float sum = ix + iy;
        if (sum <= 0.0f) return;
        if (ix > 0.0f) bx->game_object().set_position(bx->game_object().position() - c.normal * (c.depth * ix / sum));
        if (iy > 0.0f) by->game_object().set_position(by->game_object().position() + c.normal * (c.depth * iy / sum));
        const Vec3 vx = bx ? bx->velocity : Vec3(0.0f);
        const Vec3 vy = by ? by->velocity : Vec3(0.0f);
        const float closing = glm::dot(vy - vx, c.normal);
        if (closing >= 0.0f) return;
        const float j = -closing / sum;
        if (ix > 0.0f) bx->velocity -= c.normal * (j * ix);
        if (iy > 0.0f) by->velocity += c.normal * (j * iy);
    }

    void step(float dt, const Vec3& gravity) {
        colliders.sweep();
        bodies.sweep();
        if (dt > 0.0f) integrate(dt, gravity);

        proxies.clear();
        for (const auto& [id, c] : colliders.list) {
            if (!c || !c->participating()) continue;
            Proxy p{c, id, live_body(*c), world_shape(*c), {}};
            p.box = bounds(p.shape);
            proxies.push_back(p);
        }

        // Sort and sweep along x: only neighbours whose x ranges meet are looked at.
        order.resize(proxies.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
            const float lx = proxies[l].box.min.x, rx = proxies[r].box.min.x;
            return lx != rx ? lx < rx : proxies[l].id < proxies[r].id;
        });
        candidates.clear();
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Proxy& p = proxies[order[i]];
            for (std::size_t k = i + 1; k < order.size(); ++k) {
                const Proxy& q = proxies[order[k]];
                if (q.box.min.x > p.box.max.x + kContactSlop) break;
                if (!overlaps(p.box, q.box, kContactSlop)) continue;
                // Parts of one body never meet each other.
                if (p.body && p.body == q.body) continue;
                const bool trigger = p.c->is_trigger || q.c->is_trigger;
                if (!trigger) {
                    // A solid contact needs something physics moves; a kinematic body
                    // against scenery is the game's own business.
                    const bool dyn_p = p.body && !p.body->is_kinematic;
                    const bool dyn_q = q.body && !q.body->is_kinematic;
                    if (!dyn_p && !dyn_q) continue;
                }
                std::size_t x = order[i], y = order[k];
                if (proxies[x].id > proxies[y].id) std::swap(x, y);
                candidates.push_back({{proxies[x].id, proxies[y].id}, x, y, trigger});
            }
        }
        // Each pair is found once, so the keys are distinct and the touching
        // pairs below come out in key order, ready to be merged with the last step's.
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& l, const Candidate& r) { return l.key < r.key; });

        // Which pairs touch, judged on the poses after integration and before any push.
        now.clear();
        solids.clear();
        began.clear();
        std::size_t before = 0;  // walks `contacts` alongside
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const Candidate& cand = candidates[i];
            const Proxy& x = proxies[cand.x];
            const Proxy& y = proxies[cand.y];
            const float depth = contact(x.shape, y.shape).depth;
            if (cand.trigger ? depth <= 0.0f : depth <= -kContactSlop) continue;
            now.push_back({cand.key, Pair{x.c, y.c, cand.trigger}});
            if (cand.trigger) continue;
            solids.push_back(i);
            if (find_from(contacts, before, cand.key) && !contacts[before].pair.trigger) continue;
            const Vec3 vx = x.body ? x.body->velocity : Vec3(0.0f);
            const Vec3 vy = y.body ? y.body->velocity : Vec3(0.0f);
            began.push_back({Collision{y.c, y.body, vy - vx, vy}, Collision{x.c, x.body, vx - vy, vx}});
        }

        // Push out one pair at a time on fresh poses, so a body resting on two
        // boxes is lifted once rather than once per box.
        for (std::size_t i : solids) resolve(proxies[candidates[i].x], proxies[candidates[i].y]);

        // Ended contacts first, then new ones, each in pair order.
        std::size_t at = 0;
        for (const Touch& t : contacts) {
            const bool ended = !find_from(now, at, t.key) || now[at].pair.trigger != t.pair.trigger;
            if (ended && t.pair.trigger) {
                events.push_back({Event::TriggerExit, t.pair.a, t.pair.b, {}});
                events.push_back({Event::TriggerExit, t.pair.b, t.pair.a, {}});
            }
        }
        at = 0;
        std::size_t next_began = 0;
        for (const Touch& t : now) {
            const bool is_new = !find_from(contacts, at, t.key) || contacts[at].pair.trigger != t.pair.trigger;
            if (!is_new) continue;
            if (t.pair.trigger) {
                events.push_back({Event::TriggerEnter, t.pair.a, t.pair.b, {}});
                events.push_back({Event::TriggerEnter, t.pair.b, t.pair.a, {}});
            } else {
                // The new solid contacts, in the same order they were met above.
                const Began& g = began[next_began++];
                events.push_back({Event::Collide, t.pair.a, nullptr, g.for_a});
                events.push_back({Event::Collide, t.pair.b, nullptr, g.for_b});
            }
        }
        contacts.swap(now);  // the old list keeps its room for the next step
        flush();
    }

    void forget_events_of(const Component& c) {
        for (std::size_t i = next_event; i < events.size(); ++i) {
            Event& ev = events[i];
            if (ev.self == &c || ev.other == &c || ev.collision.collider == &c || ev.collision.rigidbody == &c)
                ev.self = nullptr;
        }
    }

    void remove_collider(Collider& c, std::uint64_t id) {
        colliders.erase(id);
        forget_events_of(c);
        struct Exit {
            Collider* a;
            Collider* b;
            std::uint64_t other_id;
        };
        std::vector<Exit> exits;
        std::erase_if(contacts, [&](const Touch& t) {
            if (t.key.first != id && t.key.second != id) return false;
            if (t.pair.trigger) exits.push_back({t.pair.a, t.pair.b, t.key.first == id ? t.key.second : t.key.first});
            return true;
        });
        // Reported now rather than queued: the collider is freed once its
        // object's removal is over. A side being destroyed hears nothing.
        for (const Exit& e : exits) {
            if (!colliders.find(e.other_id)) continue;  // removed by an earlier report's hook
            detail::EngineAccess::dispatch_trigger(engine, *e.a, *e.b, false);
            detail::EngineAccess::dispatch_trigger(engine, *e.b, *e.a, false);
        }
    }
};

Physics::Physics(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

Physics::~Physics() = default;

void Physics::add(Collider& c) {
    if (!impl_->ids.try_emplace(&c, impl_->next_id).second) return;
    impl_->colliders.add(impl_->next_id++, &c);
}

void Physics::add(Rigidbody& b) {
    if (!impl_->ids.try_emplace(&b, impl_->next_id).second) return;
    impl_->bodies.add(impl_->next_id++, &b);
}

void Physics::remove(Component& c) {
    auto it = impl_->ids.find(&c);
    if (it == impl_->ids.end()) return;
    const std::uint64_t id = it->second;
    impl_->ids.erase(it);
    if (impl_->colliders.find(id)) {
        impl_->remove_collider(static_cast<Collider&>(c), id);
    } else {
        impl_->bodies.erase(id);
        impl_->forget_events_of(c);
    }
}

void Physics::step(float dt) { impl_->step(dt, gravity); }

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float max_distance,
                      LayerMask layers) const {
    const float len = glm::length(direction);
    if (!(len > kEps) || !(max_distance >= 0.0f)) return false;
    const Vec3 d = direction / len;
    bool found = false;
    float best = max_distance;
    for (const auto& [id, c] : impl_->colliders.list) {
        if (!c || !c->participating()) continue;
        const int layer = c->game_object().layer();
        if (layer < 0 || layer > 31 || !((layers >> layer) & 1u)) continue;
        const Shape s = world_shape(*c);
        const std::optional<RayHit> h = s.box ? ray_box(origin, d, s) : ray_round(origin, d, s);
        // Strictly nearer: of two hits at one distance the earlier registered wins.
        if (!h || h->t > best || (found && h->t >= best)) continue;
        found = true;
        best = h->t;
        hit.point = origin + d * h->t;
        hit.normal = h->normal;
        hit.distance = h->t;
        hit.collider = c;
        hit.rigidbody = c->attached_rigidbody();
    }
    return found;
}

std::size_t Physics::overlap_sphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                    LayerMask layers) const {
    out.clear();
    if (!(radius >= 0.0f)) return 0;  // a negative or undefined radius holds nothing
    for (const auto& [id, c] : impl_->colliders.list) {
        if (!c || !c->participating()) continue;
        const GameObject& o = c->game_object();
        const int layer = o.layer();
        if (layer < 0 || layer > 31 || !((layers >> layer) & 1u)) continue;
        // A first look on a sphere around the shape spares posing the far ones;
        // the margin keeps rounding from turning away one that just touches.
        const Vec3 offset = c->center == Vec3(0.0f) ? Vec3(0.0f) : glm::normalize(o.rotation()) * c->center;
        const Vec3 apart = o.position() + offset - center;
        const float far = (radius + reach(*c)) * 1.0001f + 1e-5f;
        if (glm::dot(apart, apart) > far * far) continue;
        const Shape s = world_shape(*c);
        // Touching counts; the distance is negative inside the shape.
        const float gap = s.box ? box_distance(s, center)
                                : glm::length(center - closest_on_segment(s.a, s.b, center)) - s.radius;
        if (gap <= radius) out.push_back(c);
    }
    return out.size();
}

}  // namespace engine
