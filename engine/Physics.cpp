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
    std::vector<std::size_t> order;   // the moving proxies, in registration order
    std::vector<std::size_t> statics; // the proxies without a body, in registration order

    // Scenery never meets scenery, so colliders without a body stay out of the
    // movers' grid: they sit in a grid of their own over the ground plane,
    // rebuilt only when one of them appears, goes or changes its box. A collider spanning many cells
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

    // Every registered collider, moving or not, in a grid over the ground
    // plane for the queries. Each keeps a box a little larger than its shape,
    // so rounding at cell edges cannot lose it. A pose written through the
    // object marks its colliders stale and a write to any collider's extent
    // marks them all; stale ones are placed again before the next query or
    // step, and one that keeps to its cells only updates its box. A collider
    // spanning many cells, or standing outside the grid, sits in a list every
    // query looks at. Which ones hold enabled, active objects on which layer
    // is read at query time, and the answers come out in registration order
    // or closest first, whatever order the cells hold them in.
    struct Slot {
        Collider* c = nullptr;  // null while free
        std::uint64_t id = 0;
        // Posed as it stands, while it takes part: the step reads these too
        // rather than posing every collider again.
        Shape shape;
        Aabb tight;
        Aabb box;  // `tight` with the margin
        Rigidbody* attached = nullptr;  // as of `attached_epoch`
        std::uint64_t attached_epoch = ~std::uint64_t{0};
        // Cells: in the cells from x0, z0 to x1, z1. Outside, Big: in `wide`.
        // Parked: it takes no part, so it is nowhere until switched on again.
        enum Where : std::uint8_t { Nowhere, Cells, Outside, Big, Parked } where = Nowhere;
        int x0 = 0, x1 = 0, z0 = 0, z1 = 0;  // the cells held
        std::int32_t next_on_object = -1;
        std::uint32_t seen = 0;
        bool stale = false;
    };
    struct QueryGrid {
        std::vector<Slot> slots;
        std::vector<std::int32_t> free;
        std::vector<std::int32_t> stale;
        std::vector<std::vector<std::int32_t>> cells;
        std::vector<std::int32_t> wide;
        float min_x = 0.0f, min_z = 0.0f, cell = 1.0f, margin = 0.01f;
        int nx = 0, nz = 0;
        std::size_t live = 0, live_at_layout = 0, outside = 0;
        std::uint64_t extent_writes = ~std::uint64_t{0};
        std::uint32_t stamp = 0;
        // What a sphere query gathers before putting it in registration order.
        std::vector<std::pair<std::uint64_t, Collider*>> found;
    };
    mutable QueryGrid qgrid;

    static constexpr int kWideCells = 16;

    std::uint32_t next_stamp() const {
        if (++qgrid.stamp == 0) {  // wrapped: start the marks over
            for (Slot& s : qgrid.slots) s.seen = 0;
            qgrid.stamp = 1;
        }
        return qgrid.stamp;
    }

    static void erase_from(std::vector<std::int32_t>& list, std::int32_t v) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == v) {
                list[i] = list.back();
                list.pop_back();
                return;
            }
    }

    void unplace(std::int32_t k) const {
        Slot& s = qgrid.slots[static_cast<std::size_t>(k)];
        if (s.where == Slot::Cells) {
            for (int z = s.z0; z <= s.z1; ++z)
                for (int x = s.x0; x <= s.x1; ++x) erase_from(qgrid.cells[static_cast<std::size_t>(z) * qgrid.nx + x], k);
        } else if (s.where == Slot::Outside || s.where == Slot::Big) {
            erase_from(qgrid.wide, k);
        }
        if (s.where == Slot::Outside) --qgrid.outside;
        s.where = Slot::Nowhere;
    }

    // The cells a box covers; false when they are too many or the box is not
    // wholly inside the grid, and `outside` then says which of the two.
    bool qcells(const Aabb& b, int& x0, int& x1, int& z0, int& z1, bool& outside) const {
        outside = false;
        if (qgrid.nx == 0) return false;
        const float fx0 = (b.min.x - qgrid.min_x) / qgrid.cell, fx1 = (b.max.x - qgrid.min_x) / qgrid.cell;
        const float fz0 = (b.min.z - qgrid.min_z) / qgrid.cell, fz1 = (b.max.z - qgrid.min_z) / qgrid.cell;
        if (!(fx0 >= 0.0f && fz0 >= 0.0f && fx1 < float(qgrid.nx) && fz1 < float(qgrid.nz))) {
            // A box that is not finite is wide for good, not waiting for a new layout.
            outside = std::isfinite(fx0) && std::isfinite(fx1) && std::isfinite(fz0) && std::isfinite(fz1);
            return false;
        }
        x0 = static_cast<int>(fx0);
        x1 = static_cast<int>(fx1);
        z0 = static_cast<int>(fz0);
        z1 = static_cast<int>(fz1);
        return (x1 - x0 + 1) * (z1 - z0 + 1) <= kWideCells;
    }

    void place(std::int32_t k) const {
        Slot& s = qgrid.slots[static_cast<std::size_t>(k)];
        if (!s.c->participating()) {
            unplace(k);
            s.where = Slot::Parked;
            return;
        }
        s.shape = world_shape(*s.c);
        s.tight = bounds(s.shape);
        s.attached_epoch = ~std::uint64_t{0};
        const Vec3 m(qgrid.margin);
        const Aabb b{s.tight.min - m, s.tight.max + m};
        s.box = b;
        int x0 = -1, x1 = -1, z0 = -1, z1 = -1;
        bool outside = false;
        const bool in_cells = qcells(b, x0, x1, z0, z1, outside);
        const Slot::Where where = in_cells ? Slot::Cells : outside ? Slot::Outside : Slot::Big;
        if (where == s.where && (where != Slot::Cells || (s.x0 == x0 && s.x1 == x1 && s.z0 == z0 && s.z1 == z1)))
            return;  // where it was
        unplace(k);
        s.where = where;
        if (in_cells) {
            s.x0 = x0, s.x1 = x1, s.z0 = z0, s.z1 = z1;
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) qgrid.cells[static_cast<std::size_t>(z) * qgrid.nx + x].push_back(k);
        } else {
            if (outside) ++qgrid.outside;
            qgrid.wide.push_back(k);
        }
    }

    // Lays the grid out afresh over where the colliders stand now.
    void layout() const {
        for (auto& c : qgrid.cells) c.clear();
        qgrid.wide.clear();
        qgrid.outside = 0;
        qgrid.stale.clear();
        Aabb all{Vec3(kInf), Vec3(-kInf)};
        std::size_t counted = 0;
        for (Slot& s : qgrid.slots) {
            s.where = Slot::Nowhere;
            s.stale = false;
            if (!s.c || !s.c->participating()) continue;
            s.box = bounds(world_shape(*s.c));
            const bool finite = std::isfinite(s.box.min.x) && std::isfinite(s.box.max.x) &&
                                std::isfinite(s.box.min.z) && std::isfinite(s.box.max.z);
            if (!finite) continue;
            all = {glm::min(all.min, s.box.min), glm::max(all.max, s.box.max)};
            ++counted;
        }
        qgrid.live_at_layout = qgrid.live;
        qgrid.nx = qgrid.nz = 0;
        if (counted > 0) {
            // About two colliders per cell, at most 256 cells a side.
            const float w = std::max(all.max.x - all.min.x, 1e-3f), d = std::max(all.max.z - all.min.z, 1e-3f);
            const float per = std::sqrt(w * d / std::max(1.0f, float(counted) * 0.5f));
            qgrid.cell = std::max({per, w / 256.0f, d / 256.0f, 1e-2f});
            qgrid.margin = std::max(1e-2f, qgrid.cell * 1e-3f);
            // A border of one cell lets what moves a little keep to the cells.
            qgrid.min_x = all.min.x - qgrid.cell;
            qgrid.min_z = all.min.z - qgrid.cell;
            qgrid.nx = std::clamp(static_cast<int>(w / qgrid.cell) + 3, 1, 259);
            qgrid.nz = std::clamp(static_cast<int>(d / qgrid.cell) + 3, 1, 259);
        }
        qgrid.cells.resize(static_cast<std::size_t>(qgrid.nx) * qgrid.nz);
        for (std::size_t k = 0; k < qgrid.slots.size(); ++k)
            if (qgrid.slots[k].c) place(static_cast<std::int32_t>(k));
    }

    // Brings the grid up to date with every write since the last query.
    void sync() const {
        const std::uint64_t writes = detail::collider_extent_writes.load(std::memory_order_relaxed);
        const bool grown = qgrid.live > 2 * qgrid.live_at_layout + 64 || 2 * qgrid.live + 64 < qgrid.live_at_layout;
        if (writes != qgrid.extent_writes || grown || qgrid.outside > 8 + qgrid.live / 16) {
            qgrid.extent_writes = writes;
            layout();
            return;
        }
        for (std::int32_t k : qgrid.stale) {
            Slot& s = qgrid.slots[static_cast<std::size_t>(k)];
            if (!s.stale) continue;  // freed meanwhile
            s.stale = false;
            place(k);
        }
        qgrid.stale.clear();
    }

    // `moved`: its pose changed, which one taking no part can ignore until it is
    // switched on; otherwise it may have been switched on.
    void mark_stale(GameObject& o, bool moved) {
        for (std::int32_t k = Physics::slot_of(o); k >= 0;) {
            Slot& s = qgrid.slots[static_cast<std::size_t>(k)];
            // One taking no part is placed when it is switched on, wherever it is by then.
            if (!s.stale && (!moved || s.where != Slot::Parked)) {
                s.stale = true;
                qgrid.stale.push_back(k);
            }
            k = s.next_on_object;
        }
    }

    void grid_add(Collider& c, std::uint64_t id) {
        std::int32_t k;
        if (!qgrid.free.empty()) {
            k = qgrid.free.back();
            qgrid.free.pop_back();
        } else {
            k = static_cast<std::int32_t>(qgrid.slots.size());
            qgrid.slots.emplace_back();
        }
        Slot& s = qgrid.slots[static_cast<std::size_t>(k)];
        s = Slot{};
        s.c = &c;
        s.id = id;
        std::int32_t& head = Physics::slot_of(c.game_object());
        s.next_on_object = head;
        head = k;
        Physics::slot_of(c) = k;
        Physics::count_collider(c.game_object(), 1);
        ++qgrid.live;
        s.stale = true;
        qgrid.stale.push_back(k);
    }

    void grid_remove(Collider& c) {
        const std::int32_t k = Physics::slot_of(c);
        if (k < 0) return;
        Physics::slot_of(c) = -1;
        Physics::count_collider(c.game_object(), -1);
        Slot& s = qgrid.slots[static_cast<std::size_t>(k)];
        for (std::int32_t* at = &Physics::slot_of(c.game_object()); *at >= 0;
             at = &qgrid.slots[static_cast<std::size_t>(*at)].next_on_object)
            if (*at == k) {
                *at = s.next_on_object;
                break;
            }
        unplace(k);
        s.c = nullptr;
        s.stale = false;
        s.next_on_object = -1;
        --qgrid.live;
        qgrid.free.push_back(k);
    }

    // Bodies come and go rarely; each collider's is looked up again after that
    // or when its object moves (which a change of parent is too).
    std::uint64_t body_epoch = 0;

    Rigidbody* attached_body(Slot& s) const {
        if (s.attached_epoch != body_epoch) {
            s.attached = s.c->attached_rigidbody();
            s.attached_epoch = body_epoch;
        }
        return s.attached;
    }

    // Whether a collider in the grid is one a query on `layers` may find.
    static bool queryable(const Collider& c, LayerMask layers) {
        if (!c.participating()) return false;
        const int layer = c.game_object().layer();
        return layer >= 0 && layer <= 31 && ((layers >> layer) & 1u);
    }

    // The moving proxies' boxes (with the contact slop) in cells over the
    // ground plane, rebuilt each step: about two to a cell, at most 256 cells
    // a side. One spanning many cells, or not finite, is looked at by all.
    static constexpr std::uint32_t kMoverWide = ~std::uint32_t{0};
    struct MoverGrid {
        struct Span {
            int x0, x1, z0, z1;
        };
        float min_x = 0.0f, min_z = 0.0f, cell = 1.0f;
        int nx = 0, nz = 0;
        std::vector<Span> spans;          // per mover
        std::vector<std::uint32_t> spot;  // per mover: kMoverWide, or 0 for in cells
        std::vector<std::uint32_t> starts, items, fill, wide;
        std::vector<std::uint32_t> seen;  // per mover, the last mover that looked at it, plus one
    } movers;

    void lay_out_movers() {
        const std::size_t n = order.size();
        movers.spans.resize(n);
        movers.spot.assign(n, 0);
        movers.seen.assign(n, 0);
        movers.wide.clear();
        movers.items.clear();
        Aabb all{Vec3(kInf), Vec3(-kInf)};
        std::size_t finite = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Aabb& b = proxies[order[i]].box;
            if (std::isfinite(b.min.x) && std::isfinite(b.max.x) && std::isfinite(b.min.z) && std::isfinite(b.max.z)) {
                all = {glm::min(all.min, b.min), glm::max(all.max, b.max)};
                ++finite;
            }
        }
        movers.nx = movers.nz = 0;
        if (finite > 0) {
            const float w = std::max(all.max.x - all.min.x, 1e-3f), d = std::max(all.max.z - all.min.z, 1e-3f);
            const float per = std::sqrt(w * d / std::max(1.0f, float(finite) * 0.5f));
            movers.cell = std::max({per, w / 256.0f, d / 256.0f, 1e-2f});
            movers.min_x = all.min.x - movers.cell;
            movers.min_z = all.min.z - movers.cell;
            movers.nx = std::clamp(static_cast<int>(w / movers.cell) + 3, 1, 259);
            movers.nz = std::clamp(static_cast<int>(d / movers.cell) + 3, 1, 259);
        }
        const std::size_t cells = static_cast<std::size_t>(movers.nx) * movers.nz;
        movers.starts.assign(cells + 1, 0);
        constexpr int kWide = 16;
        for (std::size_t i = 0; i < n; ++i) {
            const Aabb& b = proxies[order[i]].box;
            const float m = kContactSlop;
            const float fx0 = (b.min.x - m - movers.min_x) / movers.cell, fx1 = (b.max.x + m - movers.min_x) / movers.cell;
            const float fz0 = (b.min.z - m - movers.min_z) / movers.cell, fz1 = (b.max.z + m - movers.min_z) / movers.cell;
            const bool inside = cells > 0 && fx0 >= 0.0f && fz0 >= 0.0f && fx1 < float(movers.nx) && fz1 < float(movers.nz);
            MoverGrid::Span& sp = movers.spans[i];
            if (inside) sp = {static_cast<int>(fx0), static_cast<int>(fx1), static_cast<int>(fz0), static_cast<int>(fz1)};
            if (!inside || (sp.x1 - sp.x0 + 1) * (sp.z1 - sp.z0 + 1) > kWide) {
                movers.spot[i] = kMoverWide;
                movers.wide.push_back(static_cast<std::uint32_t>(i));
                continue;
            }
            for (int z = sp.z0; z <= sp.z1; ++z)
                for (int x = sp.x0; x <= sp.x1; ++x) ++movers.starts[static_cast<std::size_t>(z) * movers.nx + x + 1];
        }
        for (std::size_t c = 0; c < cells; ++c) movers.starts[c + 1] += movers.starts[c];
        movers.fill.assign(movers.starts.begin(), movers.starts.end() - 1);
        movers.items.resize(cells > 0 ? movers.starts[cells] : 0);
        for (std::size_t i = 0; i < n; ++i) {
            if (movers.spot[i] == kMoverWide) continue;
            const MoverGrid::Span& sp = movers.spans[i];
            for (int z = sp.z0; z <= sp.z1; ++z)
                for (int x = sp.x0; x <= sp.x1; ++x)
                    movers.items[movers.fill[static_cast<std::size_t>(z) * movers.nx + x]++] = static_cast<std::uint32_t>(i);
        }
    }
    std::vector<Candidate> candidates;
    std::vector<std::size_t> solids;  // candidates
    std::vector<Contact> solid_contacts;  // how each of `solids` met
    std::vector<Touch> now;
    std::vector<Began> began;  // in key order, one per new solid contact
    // How far this step's integration moved each body that moved, sorted by
    // body for lookup.
    std::vector<std::pair<const Rigidbody*, Vec3>> moved;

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
    // `met` is how the pair met on the poses after integration: still true
    // while no push has moved either side since.
    void resolve(const Proxy& x, const Proxy& y, const Contact& met) const {
        Rigidbody* bx = x.body;
        Rigidbody* by = y.body;
        const float ix = bx && movable(*bx) ? 1.0f / safe_mass(bx->mass) : 0.0f;
        const float iy = by && movable(*by) ? 1.0f / safe_mass(by->mass) : 0.0f;
        const float sum = ix + iy;
        if (sum <= 0.0f) return;
        // A push marks what it moved as stale in the grid, and nothing else moves anything here.
        const bool moved_since = qgrid.slots[static_cast<std::size_t>(Physics::slot_of(*x.c))].stale ||
                                 qgrid.slots[static_cast<std::size_t>(Physics::slot_of(*y.c))].stale;
        const Contact c = moved_since ? contact(world_shape(*x.c), world_shape(*y.c)) : met;
        if (c.depth <= 0.0f) return;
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

        // Poses as integration left them; the grid holds each collider posed.
        sync();
        proxies.clear();
        for (const auto& [id, c] : colliders.list) {
            if (!c || !c->participating()) continue;
            const std::int32_t k = Physics::slot_of(*c);
            Slot& slot = qgrid.slots[static_cast<std::size_t>(k)];
            if (slot.where == Slot::Parked) place(k);  // switched on by a way that did not say so
            Rigidbody* body = attached_body(slot);
            if (body && !body_participating(*body)) body = nullptr;
            Proxy p{c, id, body, slot.shape, slot.tight, swept_by(body)};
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

        // Moving against moving: a grid of their boxes laid out afresh each
        // step, so each looks only at those in its own cells.
        lay_out_movers();
        candidates.clear();
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Proxy& p = proxies[order[i]];
            const std::uint32_t mark = static_cast<std::uint32_t>(i) + 1;
            if (movers.spot[i] == kMoverWide) {
                // A wide one meets every other wide one here, once; those in cells meet it below.
                for (std::uint32_t w : movers.wide)
                    if (w > i) consider(order[i], order[w]);
            } else {
                for (std::uint32_t w : movers.wide) consider(order[i], order[w]);
                const MoverGrid::Span& span = movers.spans[i];
                for (int z = span.z0; z <= span.z1; ++z)
                    for (int x = span.x0; x <= span.x1; ++x) {
                        const std::size_t cell = static_cast<std::size_t>(z) * movers.nx + x;
                        for (std::uint32_t k = movers.starts[cell]; k < movers.starts[cell + 1]; ++k) {
                            const std::uint32_t other = movers.items[k];
                            if (other <= i || movers.seen[other] == mark) continue;
                            movers.seen[other] = mark;
                            consider(order[i], order[other]);
                        }
                    }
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
        solid_contacts.clear();
        began.clear();
        std::size_t before = 0;  // walks `contacts` alongside
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const Candidate& cand = candidates[i];
            const Proxy& x = proxies[cand.x];
            const Proxy& y = proxies[cand.y];
            const Contact met = contact(x.shape, y.shape);
            const float depth = met.depth;
            // A volume passed through within the step counts as touched in it;
            // the next step, clear of it, reports the exit.
            if (cand.trigger ? depth <= 0.0f && !met_on_the_way(x, y) : depth <= -kContactSlop) continue;
            now.push_back({cand.key, Pair{x.c, y.c, cand.trigger}});
            if (cand.trigger) continue;
            solids.push_back(i);
            solid_contacts.push_back(met);
            if (find_from(contacts, before, cand.key) && !contacts[before].pair.trigger) continue;
            const Vec3 vx = x.body ? x.body->velocity : Vec3(0.0f);
            const Vec3 vy = y.body ? y.body->velocity : Vec3(0.0f);
            began.push_back({Collision{y.c, y.body, vy - vx, vy}, Collision{x.c, x.body, vx - vy, vx}});
        }

        // Push out one pair at a time on fresh poses, so a body resting on two
        // boxes is lifted once rather than once per box.
        for (std::size_t k = 0; k < solids.size(); ++k)
            resolve(proxies[candidates[solids[k]].x], proxies[candidates[solids[k]].y], solid_contacts[k]);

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
        // What the push moved stays stale here: behaviours mostly move it
        // again before anything asks, and the next query or step places it
        // once for both.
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
        grid_remove(c);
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
    impl_->grid_add(c, impl_->next_id);
    impl_->colliders.add(impl_->next_id++, &c);
}

void Physics::object_moved(GameObject& o) { impl_->mark_stale(o, true); }

void Physics::object_switched_on(GameObject& o) { impl_->mark_stale(o, false); }

void Physics::add(Rigidbody& b) {
    if (!impl_->ids.try_emplace(&b, impl_->next_id).second) return;
    ++impl_->body_epoch;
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
        ++impl_->body_epoch;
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
    Impl& w = *impl_;
    w.sync();
    const std::uint32_t stamp = w.next_stamp();
    const Impl::Slot* best_slot = nullptr;
    float best = max_distance;
    const Vec3 inv(1.0f / d.x, 1.0f / d.y, 1.0f / d.z);
    RayHit best_hit{0.0f, Vec3(0.0f)};
    auto test = [&](std::int32_t k) {
        Impl::Slot& slot = w.qgrid.slots[static_cast<std::size_t>(k)];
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
    const Impl::QueryGrid& g = w.qgrid;
    if (g.nx > 0) {
        const float size_x = float(g.nx) * g.cell, size_z = float(g.nz) * g.cell;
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
            const float fx = std::floor((start.x - g.min_x) / g.cell), fz = std::floor((start.z - g.min_z) / g.cell);
            // An origin that is not finite meets nothing in the cells.
            if (!std::isfinite(fx) || !std::isfinite(fz)) t1 = -1.0f;
            int ix = static_cast<int>(std::clamp(std::isfinite(fx) ? fx : 0.0f, 0.0f, float(g.nx - 1)));
            int iz = static_cast<int>(std::clamp(std::isfinite(fz) ? fz : 0.0f, 0.0f, float(g.nz - 1)));
            const int sx = d.x > 0.0f ? 1 : -1, sz = d.z > 0.0f ? 1 : -1;
            const bool along_x = std::abs(d.x) >= 1e-12f, along_z = std::abs(d.z) >= 1e-12f;
            while (t1 >= 0.0f) {
                for (std::int32_t k : g.cells[static_cast<std::size_t>(iz) * g.nx + ix]) test(k);
                // Where the ray leaves this cell, measured from the cell's own
                // edges so no error builds up along a long ray.
                const float tx = along_x ? (g.min_x + float(ix + (sx > 0 ? 1 : 0)) * g.cell - origin.x) / d.x : kInf;
                const float tz = along_z ? (g.min_z + float(iz + (sz > 0 ? 1 : 0)) * g.cell - origin.z) / d.z : kInf;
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
    w.sync();
    const std::uint32_t stamp = w.next_stamp();
    auto& found = w.qgrid.found;
    found.clear();
    auto test = [&](std::int32_t k) {
        Impl::Slot& slot = w.qgrid.slots[static_cast<std::size_t>(k)];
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
        const float gap = s.box ? box_distance(s, center)
                                : glm::length(center - closest_on_segment(s.a, s.b, center)) - s.radius;
        if (gap <= radius) found.emplace_back(slot.id, &c);
    };
    for (std::int32_t k : w.qgrid.wide) test(k);
    const Impl::QueryGrid& g = w.qgrid;
    if (g.nx > 0) {
        const float r = radius + g.margin;
        const float fx0 = (center.x - r - g.min_x) / g.cell, fx1 = (center.x + r - g.min_x) / g.cell;
        const float fz0 = (center.z - r - g.min_z) / g.cell, fz1 = (center.z + r - g.min_z) / g.cell;
        if (fx1 >= 0.0f && fz1 >= 0.0f && fx0 < float(g.nx) && fz0 < float(g.nz)) {
            const int x0 = static_cast<int>(std::max(fx0, 0.0f)), z0 = static_cast<int>(std::max(fz0, 0.0f));
            const int x1 = static_cast<int>(std::min(fx1, float(g.nx - 1)));
            const int z1 = static_cast<int>(std::min(fz1, float(g.nz - 1)));
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    for (std::int32_t k : g.cells[static_cast<std::size_t>(z) * g.nx + x]) test(k);
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& f : found) out.push_back(f.second);
    return out.size();
}

}  // namespace engine
