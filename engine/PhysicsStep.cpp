#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/EngineAccess.hpp"
#include "engine/Input.hpp"
#include "engine/PhysicsWorld.hpp"

namespace engine {

// The step: integrate the bodies, find the pairs whose boxes meet, judge
// which touch, push the solid ones apart, then report what began and ended.
using namespace shapes;
using detail::body_participating;
using detail::movable;
using detail::safe_mass;
using Impl = Physics::Impl;

namespace {

// Moves `at` forward to the first entry of a key-sorted list not before
// `key`, and tells whether that entry is the key's.
bool find_from(const std::vector<Impl::Touch>& list, std::size_t& at, const Impl::Key& key) {
    while (at < list.size() && list[at].key < key) ++at;
    return at < list.size() && list[at].key == key;
}

bool same_box(const Aabb& a, const Aabb& b) { return a.min == b.min && a.max == b.max; }

// Whether two shapes met anywhere along this step's integration, each
// moving in a straight line from where it was to where it is. A body much
// faster than it is thick would otherwise pass through a thin volume
// between two steps unseen. Samples lie closer than the two shapes' thin
// sides together, so a pass straight through cannot fall between them.
bool met_on_the_way(const Impl::Proxy& x, const Impl::Proxy& y) {
    const Vec3 relative = x.swept - y.swept;
    const float distance = glm::length(relative);
    const float spacing = std::max(0.5f * (thinnest(*x.shape) + thinnest(*y.shape)), 1e-3f);
    if (!(distance > spacing)) return false;  // the end pose alone says it
    constexpr int kMostSamples = 1024;
    const int samples = static_cast<int>(std::min(std::ceil(distance / spacing), float(kMostSamples)));
    // The start is where the last step left it, already judged then.
    for (int i = 1; i < samples; ++i) {
        const float back = 1.0f - static_cast<float>(i) / static_cast<float>(samples);
        if (contact(moved_by(*x.shape, -x.swept * back), moved_by(*y.shape, -y.swept * back)).depth > 0.0f) return true;
    }
    return false;
}

}  // namespace

void Impl::step(float dt, const Vec3& gravity) {
    colliders.sweep();
    bodies.sweep();
    if (dt > 0.0f) integrate(dt, gravity);
    // Poses as integration left them; the grid holds each collider posed.
    qgrid.sync(extent_writes);
    gather_proxies();
    refresh_scenery();
    lay_out_movers();
    find_pairs();
    judge_pairs();
    // Push out one pair at a time on fresh poses, so a body resting on two
    // boxes is lifted once rather than once per box.
    for (std::size_t k = 0; k < solids.size(); ++k)
        resolve(proxies[candidates[solids[k]].x], proxies[candidates[solids[k]].y], solid_contacts[k]);
    queue_reports();
    contacts.swap(now);  // the old list keeps its room for the next step
    // What the push moved stays stale here: behaviours mostly move it
    // again before anything asks, and the next query or step places it
    // once for both.
    flush();
}

void Impl::integrate(float dt, const Vec3& gravity) {
    ++steps;
    for (const auto& [id, b, unused] : bodies.list) {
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
            if (step != Vec3(0.0f)) {
                auto& swept = Physics::swept_of(*b);
                swept.by = step;
                swept.in_step = steps;
            }
            const float speed = glm::length(b->angular_velocity);
            if (speed > kEps) o.set_rotation(glm::angleAxis(speed * dt, b->angular_velocity / speed) * o.rotation());
        }
        // Forces act for one step; what a switched-off body gathered does not wait.
        b->pending_force = Vec3(0.0f);
        b->pending_torque = Vec3(0.0f);
    }
}

Vec3 Impl::swept_by(const Rigidbody* b) const {
    if (!b) return Vec3(0.0f);
    const auto& s = Physics::swept_of(*b);
    return s.in_step == steps ? s.by : Vec3(0.0f);
}

void Impl::gather_proxies() {
    proxies.clear();
    for (const auto& [id, c, k] : colliders.list) {
        // A parked collider takes no part until switched on, which places
        // it again: the walk looks only at its slot, not at it or its object.
        if (!c || qgrid.parked[static_cast<std::size_t>(k)] || !c->participating()) continue;
        Slot& slot = qgrid.slot(k);
        Rigidbody* body = attached_body(slot);
        if (body && !body_participating(*body)) body = nullptr;
        Proxy p{slot.tight, c, body, id, k, c->is_trigger, body && !body->is_kinematic, swept_by(body), &slot.shape};
        if (p.swept != Vec3(0.0f)) {
            const Aabb before = bounds(moved_by(*p.shape, -p.swept));
            p.box = {glm::min(p.box.min, before.min), glm::max(p.box.max, before.max)};
        }
        proxies.push_back(p);
    }
    order.clear();
    statics.clear();
    for (std::size_t i = 0; i < proxies.size(); ++i) (proxies[i].body ? order : statics).push_back(i);
}

// Rebuilds the scenery grid when the scenery differs from what it holds.
void Impl::refresh_scenery() {
    StaticGrid& g = scenery;
    bool same = g.built_from.size() == statics.size();
    for (std::size_t k = 0; same && k < statics.size(); ++k) {
        const Proxy& p = proxies[statics[k]];
        same = g.built_from[k].first == p.id && same_box(g.built_from[k].second, p.box);
    }
    if (same) return;
    g.built_from.clear();
    Aabb all{Vec3(kInf), Vec3(-kInf)};
    for (std::size_t s : statics) {
        const Proxy& p = proxies[s];
        g.built_from.emplace_back(p.id, p.box);
        all = {glm::min(all.min, p.box.min), glm::max(all.max, p.box.max)};
    }
    g.seen.assign(statics.size(), 0);
    g.stamp = 0;
    // Laid out over all of them or none: one box that is not finite (a
    // collider posed far out) leaves every one aside, looked at by all.
    g.grid.lay_out(all, statics.size());
    g.cells.build(g.grid, statics.size(), [&](std::size_t k, PhysicsGrid::Span& s) {
        return g.grid.fit(proxies[statics[k]].box, kContactSlop, s) == PhysicsGrid::Fit::Cells;
    });
}

void Impl::lay_out_movers() {
    MoverGrid& g = movers;
    const std::size_t n = order.size();
    g.spans.resize(n);
    g.in_cells.assign(n, 0);
    g.seen.assign(n, 0);
    Aabb all{Vec3(kInf), Vec3(-kInf)};
    std::size_t finite = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Aabb& b = proxies[order[i]].box;
        if (!finite_on_ground(b)) continue;
        all = {glm::min(all.min, b.min), glm::max(all.max, b.max)};
        ++finite;
    }
    g.grid.lay_out(all, finite);
    for (std::size_t i = 0; i < n; ++i)
        g.in_cells[i] = g.grid.fit(proxies[order[i]].box, kContactSlop, g.spans[i]) == PhysicsGrid::Fit::Cells;
    g.cells.build(g.grid, n, [&](std::size_t i, PhysicsGrid::Span& s) {
        s = g.spans[i];
        return g.in_cells[i] != 0;
    });
}

void Impl::find_pairs() {
    candidates.clear();
    const std::vector<std::uint32_t>& wide = movers.cells.aside;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Proxy& p = proxies[order[i]];
        // Moving against moving: those in its own cells, and those kept aside.
        const std::uint32_t mark = static_cast<std::uint32_t>(i) + 1;
        if (!movers.in_cells[i]) {
            // One kept aside meets every other one kept aside here, once; those in cells meet it below.
            for (std::uint32_t w : wide)
                if (w > i) consider(order[i], order[w]);
        } else {
            for (std::uint32_t w : wide) consider(order[i], order[w]);
            movers.cells.for_each(movers.grid, movers.spans[i], [&](std::uint32_t other) {
                if (other <= i || movers.seen[other] == mark) return;
                movers.seen[other] = mark;
                consider(order[i], order[other]);
            });
        }
        // Moving against scenery: the cells its box covers.
        StaticGrid& g = scenery;
        if (++g.stamp == 0) {  // wrapped: start the marks over
            std::fill(g.seen.begin(), g.seen.end(), 0u);
            g.stamp = 1;
        }
        const std::uint32_t stamp = g.stamp;
        auto look = [&](std::uint32_t s) {
            if (g.seen[s] == stamp) return;
            g.seen[s] = stamp;
            consider(order[i], statics[s]);
        };
        for (std::uint32_t s : g.cells.aside) look(s);
        PhysicsGrid::Span span;
        if (g.grid.touched(p.box, kContactSlop, span)) g.cells.for_each(g.grid, span, look);
    }
    put_in_key_order();
}

// Each pair is found once, so the keys are distinct, and put in key order
// the touching pairs come out ready to be merged with the last step's.
// Proxies stand in registration order, so a pair's key orders as its two
// proxies do: counted out by the lower one, each pair lands behind those
// found before it with the same lower one, and those were found in order of
// the higher one (the movers in turn) but for the few one mover found
// itself, which are put in order where they lie. The same order a sort
// gives, for a count over the proxies rather than a sort of every pair.
void Impl::put_in_key_order() {
    const std::size_t n = proxies.size();
    from.assign(n + 1, 0);
    for (const Candidate& c : candidates) ++from[c.x + 1];
    for (std::size_t p = 0; p < n; ++p) from[p + 1] += from[p];
    in_order.resize(candidates.size());
    fill_at.assign(from.begin(), from.end() - 1);
    for (const Candidate& c : candidates) in_order[fill_at[c.x]++] = c;
    const auto by_key = [](const Candidate& l, const Candidate& r) { return l.key < r.key; };
    for (std::size_t p = 0; p < n; ++p) {
        const auto first = in_order.begin() + static_cast<std::ptrdiff_t>(from[p]);
        const auto last = in_order.begin() + static_cast<std::ptrdiff_t>(from[p + 1]);
        if (last - first > 1 && !std::is_sorted(first, last, by_key)) std::sort(first, last, by_key);
    }
    candidates.swap(in_order);
}

// Records a pair whose boxes meet if it can report or be pushed apart.
void Impl::consider(std::size_t a, std::size_t b) {
    const Proxy& p = proxies[a];
    const Proxy& q = proxies[b];
    if (!overlaps(p.box, q.box, kContactSlop)) return;
    // Parts of one body never meet each other.
    if (p.body && p.body == q.body) return;
    const bool trigger = p.trigger || q.trigger;
    // Reports are for things that move into each other: a volume
    // resting on the road or against a wall says nothing, and a
    // body (kinematic ones too, as the player's) is what moves.
    if (trigger && !p.body && !q.body) return;
    if (!trigger) {
        // A solid contact needs something physics moves; a kinematic body
        // against scenery is the game's own business.
        if (!p.dynamic && !q.dynamic) return;
    }
    std::size_t x = a, y = b;
    if (proxies[x].id > proxies[y].id) std::swap(x, y);
    candidates.push_back({{proxies[x].id, proxies[y].id}, x, y, trigger});
}

// Which pairs touch, judged on the poses after integration and before any push.
void Impl::judge_pairs() {
    now.clear();
    solids.clear();
    solid_contacts.clear();
    began.clear();
    std::size_t before = 0;  // walks `contacts` alongside
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& cand = candidates[i];
        const Proxy& x = proxies[cand.x];
        const Proxy& y = proxies[cand.y];
        const Contact met = contact(*x.shape, *y.shape);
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
}

// Pushes the movable bodies of a solid pair apart along the contact normal
// and takes away the velocity that carries them into each other.
// `met` is how the pair met on the poses after integration: still true
// while no push has moved either side since.
void Impl::resolve(const Proxy& x, const Proxy& y, const Contact& met) {
    Rigidbody* bx = x.body;
    Rigidbody* by = y.body;
    const float ix = bx && movable(*bx) ? 1.0f / safe_mass(bx->mass) : 0.0f;
    const float iy = by && movable(*by) ? 1.0f / safe_mass(by->mass) : 0.0f;
    const float sum = ix + iy;
    if (sum <= 0.0f) return;
    // A push marks what it moved as stale in the grid, and nothing else moves anything here.
    const bool moved_since = qgrid.slot(x.slot).stale || qgrid.slot(y.slot).stale;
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

// Ended contacts first, then new ones, each in pair order.
void Impl::queue_reports() {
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
}

void Impl::flush() {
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

}  // namespace engine
