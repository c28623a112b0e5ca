#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.hpp"

namespace engine {

class Rigidbody;
class Collider;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Surface settings shared by colliders; bullet holes are matched by it.
struct PhysicMaterial {
    std::string name;
    float dynamic_friction = 0.6f;
    float static_friction = 0.6f;
    float bounciness = 0.0f;
};

// A body moved by the physics step.
class Rigidbody : public Component {
public:
    Vec3 velocity{0.0f};
    Vec3 angular_velocity{0.0f};  // radians per second, world axes
    float mass = 1.0f;
    float drag = 0.0f;
    float angular_drag = 0.05f;
    bool use_gravity = true;
    bool is_kinematic = false;
    // Freezes every position and rotation axis: forces change nothing.
    bool freeze_all = false;

    void add_force(const Vec3& force, ForceMode mode = ForceMode::Force);
    // Along the body's own axes.
    void add_relative_force(const Vec3& force, ForceMode mode = ForceMode::Force);
    void add_torque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void add_relative_torque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Forces gathered since the last step, applied and cleared by it.
    Vec3 pending_force{0.0f};
    Vec3 pending_torque{0.0f};

private:
    friend class Physics;
    // How far the last integration carried it, and in which of its world's
    // steps: the step's own record, on the body so reading it costs no
    // search. A copy is a body of its own, not carried by any step yet.
    struct Swept {
        Vec3 by{0.0f};
        std::uint64_t in_step = 0;
        Swept() = default;
        Swept(const Swept&) {}
        Swept& operator=(const Swept&) { return *this; }
    };
    Swept swept_;
};

enum class ColliderShape { Box, Sphere, Capsule };

namespace detail {
// Tells the collider's physics world that its extent or offset changed: the
// world looks at every collider's place again before its next query. Extents
// change at set-up, hardly ever in play, so one count per world is cheaper
// than a list of what changed.
void collider_extent_written(const Collider* c);
}  // namespace detail

// A collider's extent or offset: reads as its value, and writing it tells
// physics that the collider may reach elsewhere now. The collider holding it
// binds it to itself; a copy belongs to no collider until its own binds it.
template <class T>
class ColliderExtent {
public:
    ColliderExtent(const T& v) : value_(v) {}  // implicit: reads and writes as a plain value
    ColliderExtent(const ColliderExtent& o) : value_(o.value_) {}
    ColliderExtent& operator=(const ColliderExtent& o) { return *this = o.value_; }
    ColliderExtent& operator=(const T& v) {
        value_ = v;
        detail::collider_extent_written(owner_);
        return *this;
    }
    operator const T&() const { return value_; }
    const T& get() const { return value_; }

private:
    friend class Collider;
    friend class BoxCollider;
    friend class SphereCollider;
    friend class CapsuleCollider;
    T value_;
    const Collider* owner_ = nullptr;
};

class Collider : public Component {
public:
    Collider() { center.owner_ = this; }
    Collider(const Collider& o) : Component(o), is_trigger(o.is_trigger), material(o.material), center(o.center) {
        center.owner_ = this;
    }

    bool is_trigger = false;
    std::shared_ptr<PhysicMaterial> material;  // shared, may be empty
    ColliderExtent<Vec3> center{Vec3(0.0f)};   // local offset

    virtual ColliderShape shape() const = 0;
    // The body this collider moves with: on its object or a parent.
    Rigidbody* attached_rigidbody() const;
    // Whether it takes part in physics now: enabled and its object active.
    bool participating() const;

private:
    friend class Physics;
    friend void detail::collider_extent_written(const Collider* c);
    // Where physics' query grid keeps it, -1 while it is not registered. A
    // copy is a collider of its own, registered (or not) afresh.
    struct Slot {
        std::int32_t at = -1;
        Slot() = default;
        Slot(const Slot&) {}
        Slot& operator=(const Slot&) { return *this; }
    };
    Slot physics_slot_;
};

class BoxCollider : public Collider {
public:
    BoxCollider() { size.owner_ = this; }
    BoxCollider(const BoxCollider& o) : Collider(o), size(o.size) { size.owner_ = this; }
    ColliderExtent<Vec3> size{Vec3(1.0f)};
    ColliderShape shape() const override { return ColliderShape::Box; }
};

class SphereCollider : public Collider {
public:
    SphereCollider() { radius.owner_ = this; }
    SphereCollider(const SphereCollider& o) : Collider(o), radius(o.radius) { radius.owner_ = this; }
    ColliderExtent<float> radius{0.5f};
    ColliderShape shape() const override { return ColliderShape::Sphere; }
};

// Along the local Y axis.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() { radius.owner_ = height.owner_ = this; }
    CapsuleCollider(const CapsuleCollider& o) : Collider(o), radius(o.radius), height(o.height) {
        radius.owner_ = height.owner_ = this;
    }
    ColliderExtent<float> radius{0.5f};
    ColliderExtent<float> height{2.0f};
    ColliderShape shape() const override { return ColliderShape::Capsule; }
};

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject& game_object() const { return collider->game_object(); }
};

// What a behaviour learns about a solid contact that has just begun.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other body, may be null
    Vec3 relative_velocity{0.0f};    // the other's velocity minus this one's
    Vec3 other_velocity{0.0f};       // the other body's velocity at contact
    GameObject& game_object() const { return collider->game_object(); }
};

using LayerMask = std::uint32_t;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kDefaultRaycastLayers = ~(LayerMask{1} << kIgnoreRaycastLayer);

// Deterministic physics: integrates bodies, reports trigger entry and exit and
// solid contacts, and answers ray casts.
class Physics {
public:
    explicit Physics(Engine& engine);
    ~Physics();

    Vec3 gravity{0.0f, -9.81f, 0.0f};

    // The runtime registers colliders and bodies as they are attached and
    // forgets them when their object is destroyed.
    void add(Collider& c);
    void add(Rigidbody& b);
    void remove(Component& c);

    // One fixed step: integrate, resolve, then report new and ended contacts.
    void step(float dt);

    // First hit along the ray within max_distance, on the given layers; triggers are hit too.
    // A shape holding the ray's origin is passed through, not hit.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float max_distance = 1e9f,
                 LayerMask layers = kDefaultRaycastLayers) const;

    // Every collider taking part whose shape meets or touches the sphere, on the
    // given layers, triggers included, in registration order. `out` is cleared
    // first and keeps its room, so a caller reusing it asks without allocating.
    // Returns how many were found; a negative radius finds nothing.
    std::size_t overlap_sphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                               LayerMask layers = kDefaultRaycastLayers) const;

    // The world itself, seen only by physics' own files (engine/PhysicsWorld.hpp).
    struct Impl;

private:
    friend class Component;
    friend class GameObject;
    // An object holding colliders (or under one that does) was moved.
    void object_moved(GameObject& o);
    // An object holding colliders, or one of them, was switched on.
    void object_switched_on(GameObject& o);
    // An object with colliders on it or under it has a new parent, so they
    // may move with another body now.
    void object_reparented();
    static std::int32_t& slot_of(GameObject& o) { return o.physics_slot_; }
    static std::int32_t& slot_of(Collider& c) { return c.physics_slot_.at; }
    static Rigidbody::Swept& swept_of(Rigidbody& b) { return b.swept_; }
    static const Rigidbody::Swept& swept_of(const Rigidbody& b) { return b.swept_; }
    // Counts a collider in or out on its object and every parent of it.
    static void count_collider(GameObject& o, std::int32_t by) {
        o.colliders_here_ += by;
        for (GameObject* p = &o; p; p = p->parent_) p->colliders_below_ += by;
    }

    friend void detail::collider_extent_written(const Collider* c);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
