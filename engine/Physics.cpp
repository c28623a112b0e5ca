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
#include "engine/PhysicsShapes.hpp"

namespace engine {

// The world: registration, the step (integrate, pairs, push-out, reports)
// and the queries. The geometry they stand on is in PhysicsShapes.
using namespace shapes;

namespace {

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
        Aabb box;      // covers the sweep as well as the pose
        Vec3 swept;    // how far this step's integration carried it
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
    std::vector<std::size_t> order;   // the moving proxies, by the low x of their box
    std::vector<std::size_t> statics; // the proxies without a body, in registration order

    // Scenery never meets scenery, so colliders without a body stay out of the
    // sweep: they sit in a grid over the ground plane, rebuilt only when one of
    // them appears, goes or changes its box. A collider spanning many cells
    // (the ground slab) is kept aside and looked at by every moving one.
    struct StaticGrid {
        std::vector<std::pair<std::uint64_t, Aabb>> built_from;  // what the grid holds, to notice a change
        float min_x = 0.0f, min_z = 0.0f, cell = 1.0f;
        int nx = 0, nz = 0;
        std::vector<std::uint32_t> starts;  // per cell, into `items`; one more than cells
        std::vector<std::uint32_t> items;   // positions in `statics`
        std::vector<std::uint32_t> large;   // positions in `statics`
        std::vector<std::uint32_t> fill;
        std::vector<std::uint32_t> seen;    // per static, the last moving proxy that looked at it
        std::uint32_t stamp = 0;
    } grid;
    std::vector<Candidate> candidates;
    std::vector<std::size_t> solids;  // candidates
    std::vector<Touch> now;
    std::vector<Began> began;  // in key order, one per new solid contact
    // How far this step's integration moved each body that moved, sorted by
    // body for lookup.
    std::vector<std::pair<const Rigidbody*, Vec3>> moved;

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
        moved.clear();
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
                const Vec3 step = b->velocity * dt;
                o.set_position(o.position() + step);
                if (step != Vec3(0.0f)) moved.emplace_back(b, step);
                const float speed = glm::length(b->angular_velocity);
                if (speed > kEps)
                    o.set_rotation(glm::angleAxis(speed * dt, b->angular_velocity / speed) * o.rotation());
            }
            // Forces act for one step; what a switched-off body gathered does not wait.
            b->pending_force = Vec3(0.0f);
            b->pending_torque = Vec3(0.0f);
        }
        std::sort(moved.begin(), moved.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    }

    Vec3 swept_by(const Rigidbody* b) const {
        if (!b) return Vec3(0.0f);
        auto it = std::lower_bound(moved.begin(), moved.end(), b,
                                   [](const auto& m, const Rigidbody* key) { return m.first < key; });
        return it != moved.end() && it->first == b ? it->second : Vec3(0.0f);
    }

    // Whether two shapes met anywhere along this step's integration, each
    // moving in a straight line from where it was to where it is. A body much
    // faster than it is thick would otherwise pass through a thin volume
    // between two steps unseen. Samples lie closer than the two shapes' thin
    // sides together, so a pass straight through cannot fall between them.
    static bool met_on_the_way(const Proxy& x, const Proxy& y) {
        const Vec3 relative = x.swept - y.swept;
        const float distance = glm::length(relative);
        const float spacing = std::max(0.5f * (thinnest(x.shape) + thinnest(y.shape)), 1e-3f);
        if (!(distance > spacing)) return false;  // the end pose alone says it
        constexpr int kMostSamples = 1024;
        const int samples = static_cast<int>(std::min(std::ceil(distance / spacing), float(kMostSamples)));
        // The start is where the last step left it, already judged then.
        for (int i = 1; i < samples; ++i) {
            const float back = 1.0f - static_cast<float>(i) / static_cast<float>(samples);
            if (contact(moved_by(x.shape, -x.swept * back), moved_by(y.shape, -y.swept * back)).depth > 0.0f)
                return true;
        }
        return false;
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

    // Records a pair whose boxes meet if it can report or be pushed apart.
    void consider(std::size_t a, std::size_t b) {
        const Proxy& p = proxies[a];
        const Proxy& q = proxies[b];
        if (!overlaps(p.box, q.box, kContactSlop)) return;
        // Parts of one body never meet each other.
        if (p.body && p.body == q.body) return;
        const bool trigger = p.c->is_trigger || q.c->is_trigger;
        // Reports are for things that move into each other: a volume
        // resting on the road or against a wall says nothing, and a
        // body (kinematic ones too, as the player's) is what moves.
        if (trigger && !p.body && !q.body) return;
        if (!trigger) {
            // A solid contact needs something physics moves; a kinematic body
            // against scenery is the game's own business.
            const bool dyn_p = p.body && !p.body->is_kinematic;
            const bool dyn_q = q.body && !q.body->is_kinematic;
            if (!dyn_p && !dyn_q) return;
        }
        std::size_t x = a, y = b;
        if (proxies[x].id > proxies[y].id) std::swap(x, y);
        candidates.push_back({{proxies[x].id, proxies[y].id}, x, y, trigger});
    }

    // The cells a box covers, clamped to the grid; false when it misses the grid.
    bool cells_of(const Aabb& box, int& x0, int& x1, int& z0, int& z1) const {
        if (grid.nx == 0) return false;
        const float m = kContactSlop;
        const float fx0 = (box.min.x - m - grid.min_x) / grid.cell, fx1 = (box.max.x + m - grid.min_x) / grid.cell;
        const float fz0 = (box.min.z - m - grid.min_z) / grid.cell, fz1 = (box.max.z + m - grid.min_z) / grid.cell;
        if (!(fx1 >= 0.0f && fz1 >= 0.0f && fx0 < float(grid.nx) && fz0 < float(grid.nz))) return false;
        x0 = std::max(0, static_cast<int>(fx0));
        z0 = std::max(0, static_cast<int>(fz0));
        x1 = std::min(grid.nx - 1, static_cast<int>(fx1));
        z1 = std::min(grid.nz - 1, static_cast<int>(fz1));
        return true;
    }

    static bool same_box(const Aabb& a, const Aabb& b) { return a.min == b.min && a.max == b.max; }

    // Rebuilds the scenery grid when the scenery differs from what it holds.
    void refresh_grid() {
        bool same = grid.built_from.size() == statics.size();
        for (std::size_t k = 0; same && k < statics.size(); ++k) {
            const Proxy& p = proxies[statics[k]];
            same = grid.built_from[k].first == p.id && same_box(grid.built_from[k].second, p.box);
        }
        if (same) return;
        grid.built_from.clear();
        Aabb all{Vec3(kInf), Vec3(-kInf)};
        for (std::size_t s : statics) {
            const Proxy& p = proxies[s];
            grid.built_from.emplace_back(p.id, p.box);
            all = {glm::min(all.min, p.box.min), glm::max(all.max, p.box.max)};
        }
        grid.seen.assign(statics.size(), 0);
        grid.stamp = 0;
        grid.items.clear();
        grid.large.clear();
        grid.nx = grid.nz = 0;
        // A box that is not finite (a collider posed far out) cannot be placed in cells.
        const bool finite = std::isfinite(all.min.x) && std::isfinite(all.max.x) && std::isfinite(all.min.z) &&
                            std::isfinite(all.max.z);
        if (statics.empty() || !finite) {
            for (std::size_t k = 0; k < statics.size(); ++k) grid.large.push_back(static_cast<std::uint32_t>(k));
            return;
        }
        // About two colliders per cell, at most 256 cells a side.
        const float w = std::max(all.max.x - all.min.x, 1e-3f), d = std::max(all.max.z - all.min.z, 1e-3f);
        const float per = std::sqrt(w * d / std::max(1.0f, float(statics.size()) * 0.5f));
        grid.cell = std::max({per, w / 256.0f, d / 256.0f, 1e-3f});
        grid.min_x = all.min.x;
        grid.min_z = all.min.z;
        grid.nx = std::clamp(static_cast<int>(w / grid.cell) + 1, 1, 257);
        grid.nz = std::clamp(static_cast<int>(d / grid.cell) + 1, 1, 257);
        const std::size_t cells = static_cast<std::size_t>(grid.nx) * grid.nz;
        grid.starts.assign(cells + 1, 0);
        constexpr int kLargeCells = 16;
        // Two passes, counting then placing, keep each cell's list contiguous.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                for (std::size_t c = 0; c < cells; ++c) grid.starts[c + 1] += grid.starts[c];
                grid.fill.assign(grid.starts.begin(), grid.starts.end() - 1);
                grid.items.resize(grid.starts[cells]);
            }
            for (std::size_t k = 0; k < statics.size(); ++k) {
                int x0, x1, z0, z1;
                // A box the cells cannot hold (an undefined pose) is looked at by everyone, as before.
                const bool placed = cells_of(proxies[statics[k]].box, x0, x1, z0, z1);
                if (!placed || (x1 - x0 + 1) * (z1 - z0 + 1) > kLargeCells) {
                    if (pass == 0) grid.large.push_back(static_cast<std::uint32_t>(k));
                    continue;
                }
                for (int z = z0; z <= z1; ++z)
                    for (int x = x0; x <= x1; ++x) {
                        const std::size_t cell = static_cast<std::size_t>(z) * grid.nx + x;
                        if (pass == 0)
                            ++grid.starts[cell + 1];
                        else
                            grid.items[grid.fill[cell]++] = static_cast<std::uint32_t>(k);
                    }
            }
        }
    }

    void step(float dt, const Vec3& gravity) {
        colliders.sweep();
        bodies.sweep();
        if (dt > 0.0f) integrate(dt, gravity);

        proxies.clear();
        for (const auto& [id, c] : colliders.list) {
            if (!c || !c->participating()) continue;
            Rigidbody* body = live_body(*c);
            Proxy p{c, id, body, world_shape(*c), {}, swept_by(body)};
            p.box = bounds(p.shape);
            if (p.swept != Vec3(0.0f)) {
                const Aabb before = bounds(moved_by(p.shape, -p.swept));
                p.box = {glm::min(p.box.min, before.min), glm::max(p.box.max, before.max)};
            }
            proxies.push_back(p);
        }

        order.clear();
        statics.clear();
        for (std::size_t i = 0; i < proxies.size(); ++i) (proxies[i].body ? order : statics).push_back(i);
        refresh_grid();

        // Moving against moving: sort and sweep along x, so only neighbours
        // whose x ranges meet are looked at.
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
                consider(order[i], order[k]);
            }
            // Moving against scenery: the grid cells its box covers.
            if (++grid.stamp == 0) {  // wrapped: start the marks over
                std::fill(grid.seen.begin(), grid.seen.end(), 0u);
                grid.stamp = 1;
            }
            const std::uint32_t stamp = grid.stamp;
            auto look = [&](std::uint32_t s) {
                if (grid.seen[s] == stamp) return;
                grid.seen[s] = stamp;
                consider(order[i], statics[s]);
            };
            for (std::uint32_t s : grid.large) look(s);
            int x0, x1, z0, z1;
            if (cells_of(p.box, x0, x1, z0, z1))
                for (int z = z0; z <= z1; ++z)
                    for (int x = x0; x <= x1; ++x) {
                        const std::size_t cell = static_cast<std::size_t>(z) * grid.nx + x;
                        for (std::uint32_t k = grid.starts[cell]; k < grid.starts[cell + 1]; ++k) look(grid.items[k]);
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
            // A volume passed through within the step counts as touched in it;
            // the next step, clear of it, reports the exit.
            if (cand.trigger ? depth <= 0.0f && !met_on_the_way(x, y) : depth <= -kContactSlop) continue;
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
        // A first look on a sphere around the shape spares posing the ones the
        // ray passes far from; the margin keeps rounding from turning away a graze.
        const GameObject& o = c->game_object();
        const Vec3 offset = c->center == Vec3(0.0f) ? Vec3(0.0f) : glm::normalize(o.rotation()) * c->center;
        const Vec3 to = o.position() + offset - origin;
        const float along = glm::dot(to, d);
        const float far = reach(*c) * 1.0001f + 1e-4f;
        if (along > best + far) continue;  // beyond the nearest hit so far
        const Vec3 off_ray = to - d * std::max(along, 0.0f);
        if (glm::dot(off_ray, off_ray) > far * far) continue;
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
