#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/PhysicsWorld.hpp"

namespace engine {

// The query grid: where each collider stands, placed again only when its
// object moved, and laid out afresh when the colliders outgrow the layout.
using namespace shapes;
using QueryGrid = Physics::Impl::QueryGrid;

namespace {

void erase_from(std::vector<std::int32_t>& list, std::int32_t v) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == v) {
            list[i] = list.back();
            list.pop_back();
            return;
        }
}

}  // namespace

std::uint32_t QueryGrid::next_stamp() {
    if (++stamp == 0) {  // wrapped: start the marks over
        for (Slot& s : slots) s.seen = 0;
        stamp = 1;
    }
    return stamp;
}

// Slot k's links, one per cell it may be in, are kMostCellsHeld from
// k * kMostCellsHeld on.
void QueryGrid::link(std::int32_t k) {
    const PhysicsGrid::Span& span = slot(k).span;
    std::size_t l = static_cast<std::size_t>(k) * PhysicsGrid::kMostCellsHeld;
    for (int z = span.z0; z <= span.z1; ++z)
        for (int x = span.x0; x <= span.x1; ++x, ++l) {
            std::int32_t& head = heads[grid.cell(x, z)];
            links[l] = {k, head};
            prevs[l] = -1;
            if (head >= 0) prevs[static_cast<std::size_t>(head)] = static_cast<std::int32_t>(l);
            head = static_cast<std::int32_t>(l);
        }
}

void QueryGrid::unlink(std::int32_t k) {
    const PhysicsGrid::Span& span = slot(k).span;
    std::size_t l = static_cast<std::size_t>(k) * PhysicsGrid::kMostCellsHeld;
    for (int z = span.z0; z <= span.z1; ++z)
        for (int x = span.x0; x <= span.x1; ++x, ++l) {
            const std::int32_t next = links[l].next, prev = prevs[l];
            if (prev >= 0)
                links[static_cast<std::size_t>(prev)].next = next;
            else
                heads[grid.cell(x, z)] = next;
            if (next >= 0) prevs[static_cast<std::size_t>(next)] = prev;
        }
}

void QueryGrid::unplace(std::int32_t k) {
    Slot& s = slot(k);
    if (s.where == Slot::Cells) {
        unlink(k);
    } else if (s.where == Slot::Outside || s.where == Slot::Aside) {
        erase_from(wide, k);
    }
    if (s.where == Slot::Outside) --outside;
    set_where(s, Slot::Nowhere);
}

// A parked collider is not counted on its object and those above it, so a
// move of a subtree whose colliders all take no part (a person's coins, to
// drop when it dies) visits none of them. Nor is it told of a new parent
// then, so its body is looked up again as it comes back.
void QueryGrid::set_where(Slot& s, Slot::Where where) {
    const bool counted = s.where != Slot::Parked, counts = where != Slot::Parked;
    s.where = where;
    if (counted == counts) return;
    parked[static_cast<std::size_t>(&s - slots.data())] = counts ? 0 : 1;
    Physics::count_collider(s.c->game_object(), counts ? 1 : -1);
    if (counts) s.attached_epoch = ~std::uint64_t{0};
}

void QueryGrid::place(std::int32_t k) {
    Slot& s = slot(k);
    if (!s.c->participating()) {
        unplace(k);
        set_where(s, Slot::Parked);
        return;
    }
    s.shape = world_shape(*s.c);
    s.tight = bounds(s.shape);
    const Vec3 m(margin);
    s.box = {s.tight.min - m, s.tight.max + m};
    PhysicsGrid::Span span{-1, -1, -1, -1};
    const PhysicsGrid::Fit fit = grid.fit(s.box, 0.0f, span);
    const Slot::Where where = fit == PhysicsGrid::Fit::Cells     ? Slot::Cells
                              : fit == PhysicsGrid::Fit::Outside ? Slot::Outside
                                                                 : Slot::Aside;
    const bool same_cells =
        s.span.x0 == span.x0 && s.span.x1 == span.x1 && s.span.z0 == span.z0 && s.span.z1 == span.z1;
    if (where == s.where && (where != Slot::Cells || same_cells)) return;  // where it was
    unplace(k);
    set_where(s, where);
    if (where == Slot::Cells) {
        s.span = span;
        link(k);
    } else {
        if (where == Slot::Outside) ++outside;
        wide.push_back(k);
    }
}

// Lays the grid out afresh over where the colliders stand now.
void QueryGrid::layout() {
    wide.clear();
    outside = 0;
    stale.clear();
    Aabb all{Vec3(kInf), Vec3(-kInf)};
    std::size_t counted = 0;
    for (Slot& s : slots) {
        s.stale = false;
        if (!s.c) continue;
        set_where(s, Slot::Nowhere);
        if (!s.c->participating()) continue;
        s.box = bounds(world_shape(*s.c));
        if (!finite_on_ground(s.box)) continue;
        all = {glm::min(all.min, s.box.min), glm::max(all.max, s.box.max)};
        ++counted;
    }
    live_at_layout = live;
    grid.lay_out(all, counted);
    if (grid.nx > 0) margin = std::max(kSmallestMargin, grid.size * kMarginOfCell);
    heads.assign(grid.cell_count(), -1);
    for (std::size_t k = 0; k < slots.size(); ++k)
        if (slots[k].c) place(static_cast<std::int32_t>(k));
}

void QueryGrid::sync(std::uint64_t world_extent_writes) {
    // Laid out afresh when an extent changed, when the colliders have grown
    // or shrunk to well beyond what the layout was made for, or when too many
    // have wandered out of its cells.
    const bool grown = live > 2 * live_at_layout + 64 || 2 * live + 64 < live_at_layout;
    if (world_extent_writes != extent_writes || grown || outside > 8 + live / 16) {
        extent_writes = world_extent_writes;
        layout();
        return;
    }
    for (std::int32_t k : stale) {
        Slot& s = slot(k);
        if (!s.stale) continue;  // freed meanwhile
        s.stale = false;
        place(k);
    }
    stale.clear();
}

void QueryGrid::mark_stale(GameObject& o, bool moved) {
    for (std::int32_t k = Physics::slot_of(o); k >= 0;) {
        Slot& s = slot(k);
        // One taking no part is placed when it is switched on, wherever it is by then.
        if (!s.stale && (!moved || s.where != Slot::Parked)) {
            s.stale = true;
            stale.push_back(k);
        }
        k = s.next_on_object;
    }
}

void QueryGrid::add(Collider& c, std::uint64_t id) {
    std::int32_t k;
    if (!free.empty()) {
        k = free.back();
        free.pop_back();
    } else {
        k = static_cast<std::int32_t>(slots.size());
        slots.emplace_back();
        parked.push_back(0);
        // Room for every slot in each list a move may add it to, kept from
        // here on, so the lists grow with registration and never in play.
        links.resize(slots.size() * PhysicsGrid::kMostCellsHeld);
        prevs.resize(links.size());
        wide.reserve(slots.size());
        stale.reserve(slots.size());
        free.reserve(slots.size());
    }
    Slot& s = slot(k);
    s = Slot{};
    s.c = &c;
    s.id = id;
    std::int32_t& head = Physics::slot_of(c.game_object());
    s.next_on_object = head;
    head = k;
    Physics::slot_of(c) = k;
    Physics::count_collider(c.game_object(), 1);
    ++live;
    s.stale = true;
    stale.push_back(k);
}

void QueryGrid::remove(Collider& c) {
    const std::int32_t k = Physics::slot_of(c);
    if (k < 0) return;
    Physics::slot_of(c) = -1;
    Physics::count_collider(c.game_object(), -1);
    Slot& s = slot(k);
    for (std::int32_t* at = &Physics::slot_of(c.game_object()); *at >= 0; at = &slot(*at).next_on_object)
        if (*at == k) {
            *at = s.next_on_object;
            break;
        }
    unplace(k);
    s.c = nullptr;
    s.stale = false;
    s.next_on_object = -1;
    --live;
    free.push_back(k);
}

}  // namespace engine
