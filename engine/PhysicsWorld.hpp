#pragma once

// The world behind engine::Physics, in the parts its files show:
// registration and forces (Physics.cpp), the query grid kept up to date as
// things move (PhysicsQueryGrid.cpp), the step with its pairs, push-out and
// reports (PhysicsStep.cpp), and the ray and sphere queries
// (PhysicsQueries.cpp). The geometry they stand on is in PhysicsShapes, the
// grid they file colliders in is PhysicsGrid. Only engine/Physics*.cpp
// includes it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/Physics.hpp"
#include "engine/PhysicsGrid.hpp"
#include "engine/PhysicsShapes.hpp"

namespace engine {

namespace detail {
// A zero or negative mass would turn every force into an infinity.
inline float safe_mass(float m) { return m > shapes::kEps ? m : shapes::kEps; }
inline bool movable(const Rigidbody& b) { return !b.is_kinematic && !b.freeze_all; }
inline bool body_participating(const Rigidbody& b) {
    const GameObject& o = b.game_object();
    return b.enabled() && o.active_in_hierarchy() && !o.destroyed();
}
}  // namespace detail

struct Physics::Impl {
    using Aabb = shapes::Aabb;
    using Shape = shapes::Shape;
    using Contact = shapes::Contact;
    using PhysicsGrid = shapes::PhysicsGrid;
    using PackedCells = shapes::PackedCells;

    explicit Impl(Engine& e) : engine(e) {}

    Engine& engine;

    // ------------------------------------------------------------ registration

    // Registration numbers only grow, so appending keeps each list sorted by
    // number and every walk goes in registration order whatever the memory
    // layout. A removed entry is emptied and swept out later, so a scene
    // unloading thousands of colliders shifts the list once, not once per
    // removal. The pointer index is for add and remove only.
    template <class T>
    struct Registered {
        std::uint64_t id;
        T* item;                 // null once removed
        std::int32_t slot = -1;  // a collider's in the query grid
    };
    template <class T>
    struct Registry {
        std::vector<Registered<T>> list;
        std::size_t removed = 0;

        void add(std::uint64_t id, T* item, std::int32_t slot = -1) { list.push_back({id, item, slot}); }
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
    // Bodies come and go, and colliders change parents, rarely; each
    // collider's body is looked up again after any of that.
    std::uint64_t body_epoch = 0;
    // Writes to the extent or offset of this world's colliders: the query
    // grid lays itself out afresh when it has missed any.
    std::uint64_t extent_writes = 0;

    void remove_collider(Collider& c, std::uint64_t id);
    void forget_events_of(const Component& c);

    // ------------------------------------------------------------ the query grid

    // Every registered collider, moving or not, in a grid for the queries.
    // Each keeps a box a little larger than its shape, so rounding at cell
    // edges cannot lose it. A pose written through the object marks its
    // colliders stale and a write to any collider's extent marks them all;
    // stale ones are placed again before the next query or step, and one
    // that keeps to its cells only updates its box. One the cells do not
    // hold sits in a list every query looks at. Which ones hold enabled,
    // active objects on which layer is read at query time, and the answers
    // come out in registration order or closest first, whatever order the
    // cells hold them in.
    struct Slot {
        Collider* c = nullptr;  // null while free
        std::uint64_t id = 0;
        // Cells: in the cells of `span`. Outside (beyond the cells, counted
        // toward a new layout) and Aside: in `wide`. Parked: it takes no
        // part, so it is nowhere until switched on again.
        enum Where : std::uint8_t { Nowhere, Cells, Outside, Aside, Parked } where = Nowhere;
        bool stale = false;
        std::int32_t next_on_object = -1;
        std::uint32_t seen = 0;
        PhysicsGrid::Span span;
        Rigidbody* attached = nullptr;  // as of `attached_epoch`
        std::uint64_t attached_epoch = ~std::uint64_t{0};
        // Posed as it stands, while it takes part: the step reads these too
        // rather than posing every collider again.
        Shape shape;
        Aabb tight;
        Aabb box;  // `tight` with the margin
    };
    struct QueryGrid {
        // The margin round each box: a thousandth of a cell, and no less than
        // a centimetre, is far more than rounding at a cell's edge can reach.
        static constexpr float kMarginOfCell = 1e-3f;
        static constexpr float kSmallestMargin = 1e-2f;

        PhysicsGrid grid;
        float margin = kSmallestMargin;
        std::vector<Slot> slots;
        // Per slot, whether it is parked: the step's walk over every
        // collider reads this rather than each slot.
        std::vector<std::uint8_t> parked;
        std::vector<std::int32_t> free;
        std::vector<std::int32_t> stale;
        // Each cell is a list threaded through `links`, where every slot owns
        // room for the most cells it may be in: moving from cell to cell
        // relinks in place, so play never touches the heap, whatever crowds
        // gather where. The room grows with registration only.
        struct Link {
            std::int32_t slot, next;  // -1 ends the list
        };
        std::vector<std::int32_t> heads;  // per cell, the first link or -1
        std::vector<Link> links;          // slot k's from k * kMostCellsHeld on
        std::vector<std::int32_t> prevs;  // per link, the one before it or -1: read to unlink only
        std::vector<std::int32_t> wide;
        std::size_t live = 0, live_at_layout = 0, outside = 0;
        std::uint64_t extent_writes = ~std::uint64_t{0};
        std::uint32_t stamp = 0;
        // What a sphere query gathers before putting it in registration order.
        std::vector<std::pair<std::uint64_t, Collider*>> found;

        Slot& slot(std::int32_t k) { return slots[static_cast<std::size_t>(k)]; }
        // Calls `f` on the slot of every collider filed in the cell.
        template <class F>
        void for_each_in(std::size_t cell, F&& f) const {
            for (std::int32_t l = heads[cell]; l >= 0; l = links[static_cast<std::size_t>(l)].next)
                f(links[static_cast<std::size_t>(l)].slot);
        }
        std::uint32_t next_stamp();
        void add(Collider& c, std::uint64_t id);
        void remove(Collider& c);
        // `moved`: its pose changed, which one taking no part can ignore until
        // it is switched on; otherwise it may have been switched on.
        void mark_stale(GameObject& o, bool moved);
        // Brings the grid up to date with every write since the last query.
        void sync(std::uint64_t world_extent_writes);
        void place(std::int32_t k);

    private:
        void unplace(std::int32_t k);
        void set_where(Slot& s, Slot::Where where);
        void layout();
        void link(std::int32_t k);  // into the cells of its span
        void unlink(std::int32_t k);
    };
    QueryGrid qgrid;

    Rigidbody* attached_body(Slot& s) {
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

    // ------------------------------------------------------------ the step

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
    // What the pair search reads of each comes first, the flags copied
    // from the collider and body so it reads neither.
    struct Proxy {
        Aabb box;  // covers the sweep as well as the pose
        Collider* c;
        Rigidbody* body;  // the attached body when it takes part, else null
        std::uint64_t id;
        std::int32_t slot;
        bool trigger;  // the collider's
        bool dynamic;  // it has a body, not kinematic
        Vec3 swept;    // how far this step's integration carried it
        // As the query grid posed it; nothing places a collider again
        // before the step has judged its pairs.
        const Shape* shape;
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
    std::vector<std::size_t> order;    // the moving proxies, in registration order
    std::vector<std::size_t> statics;  // the proxies without a body, in registration order

    // Scenery never meets scenery, so colliders without a body stay out of
    // the movers' grid: they sit in a grid of their own, rebuilt only when
    // one of them appears, goes or changes its box.
    struct StaticGrid {
        std::vector<std::pair<std::uint64_t, Aabb>> built_from;  // what the grid holds, to notice a change
        PhysicsGrid grid;
        PackedCells cells;                // positions in `statics`
        std::vector<std::uint32_t> seen;  // per static, the last moving proxy that looked at it
        std::uint32_t stamp = 0;
    } scenery;

    // The moving proxies' boxes (with the contact slop), laid out afresh each
    // step, so each looks only at those in its own cells.
    struct MoverGrid {
        PhysicsGrid grid;
        PackedCells cells;                     // positions in `order`
        std::vector<PhysicsGrid::Span> spans;  // per mover
        std::vector<std::uint8_t> in_cells;    // per mover: held by the cells, else in `cells.aside`
        std::vector<std::uint32_t> seen;       // per mover, the last mover that looked at it, plus one
    } movers;

    std::vector<Candidate> candidates;
    // Putting them in key order: per proxy, where the pairs it is the lower
    // one of start, and where the next goes; the pairs so ordered.
    std::vector<std::size_t> from, fill_at;
    std::vector<Candidate> in_order;
    std::vector<std::size_t> solids;      // candidates
    std::vector<Contact> solid_contacts;  // how each of `solids` met
    std::vector<Touch> now;
    std::vector<Began> began;  // in key order, one per new solid contact
    // Steps integrated: each body that moved keeps how far, and in which.
    std::uint64_t steps = 0;

    void step(float dt, const Vec3& gravity);

private:
    void integrate(float dt, const Vec3& gravity);
    Vec3 swept_by(const Rigidbody* b) const;
    void gather_proxies();
    void refresh_scenery();
    void lay_out_movers();
    void find_pairs();
    void put_in_key_order();
    void consider(std::size_t a, std::size_t b);
    void judge_pairs();
    void resolve(const Proxy& x, const Proxy& y, const Contact& met);
    void queue_reports();
    void flush();
};

}  // namespace engine
