/*
 * Turns forces into pending sums or velocity changes, and keeps the physics world's lists in step
 * with the scene. A registered collider or body gets its id from one rising counter, and removal
 * follows that id back to the right list. Removal also drops waiting events that mention the
 * component and, for a collider, reports trigger exits at once.
 */
#include "engine/Physics.hpp"

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/EngineAccess.hpp"
#include "engine/PhysicsWorld.hpp"

namespace engine {

// Components and forces, and the world's registration of colliders and
// bodies as they come and go.
using detail::movable;
using detail::safe_mass;

namespace {

void apply(Rigidbody& b, Vec3& pending, Vec3& velocity, const Vec3& amount, ForceMode mode) {
    // A frozen or kinematic body is moved by code alone, so nothing is kept for later either.
    if (!movable(b)) return;
    // Pending sums wait for the next step, while the last two modes act at once. With a safe_mass
    // of 2, an Impulse of 10 adds 5 to the velocity and an Acceleration of 10 adds 20 to the
    // pending sum.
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
    // Turned to world axes now, so a body that rotates before the step keeps the direction of this
    // call.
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

void detail::collider_extent_written(const Collider* c) {
    // One not registered is placed afresh when it is.
    if (c && c->physics_slot_.at >= 0) ++c->engine().physics().impl_->extent_writes;
}

// ---------------------------------------------------------------- registration

Physics::Physics(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
Physics::~Physics() = default;

void Physics::add(Collider& c) {
    // A second add finds the address taken and returns, using up no id.
    if (!impl_->ids.try_emplace(&c, impl_->next_id).second) return;
    impl_->qgrid.add(c, impl_->next_id);
    impl_->colliders.add(impl_->next_id++, &c, slot_of(c));
}

void Physics::object_moved(GameObject& o) { impl_->qgrid.mark_stale(o, true); }

void Physics::object_switched_on(GameObject& o) { impl_->qgrid.mark_stale(o, false); }

void Physics::object_reparented() { ++impl_->body_epoch; }

void Physics::add(Rigidbody& b) {
    if (!impl_->ids.try_emplace(&b, impl_->next_id).second) return;
    ++impl_->body_epoch;
    impl_->bodies.add(impl_->next_id++, &b);
}

void Physics::remove(Component& c) {
    auto it = impl_->ids.find(&c);
    if (it == impl_->ids.end()) return;
    const std::uint64_t id = it->second;
    // Erased before any hook runs, so a nested remove of the same component returns early.
    impl_->ids.erase(it);
    // Both kinds share one id counter, so an id found among the colliders makes the cast valid.
    if (impl_->colliders.find(id)) {
        impl_->remove_collider(static_cast<Collider&>(c), id);
    } else {
        ++impl_->body_epoch;
        impl_->bodies.erase(id);
        impl_->forget_events_of(c);
    }
}

void Physics::step(float dt) { impl_->step(dt, gravity); }

void Physics::Impl::forget_events_of(const Component& c) {
    for (std::size_t i = next_event; i < events.size(); ++i) {
        // Blanked rather than erased, so the positions next_event counts by do not shift.
        Event& ev = events[i];
        if (ev.self == &c || ev.other == &c || ev.collision.collider == &c || ev.collision.rigidbody == &c)
            ev.self = nullptr;
    }
}

void Physics::Impl::remove_collider(Collider& c, std::uint64_t id) {
    colliders.erase(id);
    qgrid.remove(c);
    forget_events_of(c);
    struct Exit {
        Collider* a;
        Collider* b;
        std::uint64_t other_id;
    };
    // Gathered while contacts is pruned and reported afterwards, so no hook runs in the middle of
    // erase_if. Solid pairs are dropped without a report. Removing id 7 from the pair (3, 7)
    // stores other_id 3.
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

}  // namespace engine
