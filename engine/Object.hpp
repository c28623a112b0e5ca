#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Ref.hpp"

namespace engine {

class Engine;
class EngineServices;
class GameObject;
class Behaviour;

using Vec3 = glm::vec3;
using Quat = glm::quat;

// A number a component shows the player about itself, as a phone's HUD
// would: its name ("ammo", "health", "speed"...) and its value.
struct Readout {
    const char* name;
    float value;
};

// Something attached to a scene object. The object owns it.
class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    // A copy (made when a template is copied) starts detached, keeping only its settings.
    Component(const Component& o) : std::enable_shared_from_this<Component>(), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& game_object() const { return *object_; }
    EngineServices& engine() const;

    bool enabled() const { return enabled_; }
    // Switching a behaviour runs its enable or disable hook when its object is active.
    void set_enabled(bool on);

    // Receives a broadcast message; `arg` is empty for a message without argument.
    virtual void on_message(std::string_view /*name*/, std::optional<float> /*arg*/) {}

    // Set by the owning object when the component is attached.
    virtual bool is_behaviour() const { return false; }

    // Adds the numbers this component shows a player about itself, for a
    // view to draw; reading them changes nothing. Most components show none.
    virtual void read_out(std::vector<Readout>& /*out*/) const {}

    // An on-screen control a finger holds (a pedal) says so, and hears the
    // pointer go down on its widget and lift again: a window's mouse or a
    // replayed recording holds it as a finger would. Most components are none.
    virtual bool takes_pointer() const { return false; }
    virtual void pointer_down() {}
    virtual void pointer_up() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class EngineServices;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    // Enabled and on an active object: what the per-frame dispatch reads,
    // kept here so the hot loop touches only the component itself.
    bool live_ = false;
    std::shared_ptr<Component> (*clone_)(const Component&) = nullptr;
};

// A scene object: name, tag, layer, active flag, a transform in a hierarchy
// and the components attached to it.
class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(EngineServices& engine, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    EngineServices& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    bool compare_tag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int l) { layer_ = l; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool on);
    bool destroyed() const { return destroyed_; }
    bool is_template() const { return template_; }

    // Transform: world pose derived from the parent chain and the local pose.
    // Under a parent it is worked out once and kept until this object or one
    // above it moves: people and cars stand under the city and are read many
    // times a frame for each time they move.
    Vec3 position() const {
        if (!parent_) return local_position_;
        if (!world_known_) know_world_pose();
        return world_position_;
    }
    Quat rotation() const {
        if (!parent_) return local_rotation_;
        if (!world_known_) know_world_pose();
        return world_rotation_;
    }
    // Both at once: the same values.
    void world_pose(Vec3& position, Quat& rotation) const {
        if (!parent_) {
            position = local_position_;
            rotation = local_rotation_;
            return;
        }
        if (!world_known_) know_world_pose();
        position = world_position_;
        rotation = world_rotation_;
    }
    void set_position(const Vec3& p);
    void set_rotation(const Quat& q);
    void set_pose(const Vec3& p, const Quat& q);
    // Goes up whenever the world pose may have changed (this object or one
    // above it moved or was re-parented), so what is worked out from the pose,
    // such as a renderer's world centre, can be kept until it does.
    std::uint32_t pose_version() const { return pose_version_; }
    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    void set_local_position(const Vec3& p) {
        if (same_bits(local_position_, p)) return;
        local_position_ = p;
        pose_changed();
    }
    void set_local_rotation(const Quat& q) {
        if (same_bits(local_rotation_, q)) return;
        local_rotation_ = q;
        pose_changed();
    }
    Vec3 euler_angles() const;  // degrees
    void set_euler_angles(const Vec3& degrees);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 transform_point(const Vec3& local) const {
        Vec3 p;
        Quat q;
        world_pose(p, q);
        return p + q * local;
    }
    Vec3 inverse_transform_point(const Vec3& world) const { return glm::inverse(rotation()) * (world - position()); }
    Vec3 transform_direction(const Vec3& local) const { return rotation() * local; }

    // Moves along its own axes.
    void translate(const Vec3& local_offset) { set_position(position() + rotation() * local_offset); }
    void translate_world(const Vec3& offset) { set_position(position() + offset); }
    // Rotates by Euler degrees (z, then x, then y) about its own axes.
    void rotate(const Vec3& euler_degrees);
    // Rotates about a world point and world axis by degrees.
    void rotate_around(const Vec3& point, const Vec3& axis, float degrees);
    void look_at(const Vec3& target);

    GameObject* parent() const { return parent_; }
    // Whether this is `whole` or lies anywhere below it: a body's own parts
    // (wheels, a muzzle, a collider child) are not something it ran into.
    bool part_of(const GameObject& whole) const {
        for (const GameObject* p = this; p; p = p->parent_)
            if (p == &whole) return true;
        return false;
    }
    // Re-parenting keeps the world pose.
    void set_parent(GameObject* parent, bool keep_world_pose = true);
    std::size_t child_count() const { return children_.size(); }
    GameObject& child(std::size_t index) const;
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject& root();
    // A direct or deeper child by name, active or not.
    GameObject* find_child(std::string_view name) const;

    // Components.
    template <class T, class... Args>
    T& add_component(Args&&... args);
    template <class T>
    T* get_component() const;
    template <class T>
    std::vector<T*> get_components() const;
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    T* get_component_in_parent() const;
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    // Calls `f` with each component of type T on this object and everything
    // under it, in the order get_components_in_children lists them, without
    // making a list (for paths that run every shot or frame).
    template <class T, class F>
    void for_each_component_in_children(F&& f, bool include_inactive = false) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // Calls `f` on each component attached when the walk begins. A handler may
    // attach more (they are not visited); components are only ever removed
    // with their object, at the end of a frame, so the walk needs no copy.
    template <class F>
    void for_each_component(F&& f) const {
        const std::size_t n = components_.size();
        for (std::size_t i = 0; i < n; ++i) f(*components_[i]);
    }

    // Messages by name: to this object's components, or to it and each parent in turn.
    void send_message(std::string_view name, std::optional<float> arg = std::nullopt);
    void send_message_upwards(std::string_view name, std::optional<float> arg = std::nullopt);

private:
    friend class Engine;
    friend class Physics;
    // A write of the pose it has already changes nothing, so it forgets no
    // kept pose and tells physics of no move: a walker at rest is written
    // where it stands many times a second. Compared bit for bit, so a zero
    // changing its sign still counts as a change.
    template <class T>
    static bool same_bits(const T& a, const T& b) {
        static_assert(sizeof(T) % sizeof(std::uint32_t) == 0, "a pose is whole 32-bit floats");
        using Bits = std::array<std::uint32_t, sizeof(T) / sizeof(std::uint32_t)>;
        return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b);
    }
    // This object and everything under it stand elsewhere: the world poses
    // kept below it are forgotten, and physics' query grid looks at their
    // colliders again before answering.
    void pose_changed() {
        world_known_ = false;
        ++pose_version_;
        forget_world_pose_below();
        if (colliders_below_ != 0) colliders_moved();
    }
    void forget_world_pose_below() {
        // One whose pose is not known has none known below it: a pose is
        // worked out from its parent's, which is kept on the way. Only a
        // child's pose worked out since the last forgetting needs the walk,
        // so a person's parts, not read between the step's two writes of
        // its pose, are not visited twice a step.
        if (!children_known_) return;
        children_known_ = false;
        for (GameObject* ch : children_)
            if (ch->world_known_) {
                ch->world_known_ = false;
                ++ch->pose_version_;
                ch->forget_world_pose_below();
            }
    }
    void colliders_moved();
    void know_world_pose() const;
    void attach(std::shared_ptr<Component> c, std::shared_ptr<Component> (*clone)(const Component&));
    void refresh_active(bool parent_active);
    void refresh_live();

    // What the step and the queries read of every body and collider each
    // frame comes first, in the object's first two cache lines; the name
    // and tag, read by lookups, come last.
    EngineServices* engine_;
    GameObject* parent_ = nullptr;
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool destroyed_ = false;
    bool template_ = false;
    bool survives_loads_ = false;
    // Made by a scene build or copy still under way: its hooks wait for that to stand.
    bool waiting_ = false;
    mutable bool world_known_ = false;
    // Whether a child may have its world pose known.
    mutable bool children_known_ = false;
    // Below a parent, it goes up with `world_known_` falling: a pose worked
    // out since the last rise holds while it stays.
    std::uint32_t pose_version_ = 0;
    // The first of this object's colliders in physics' query grid, -1 for none.
    std::int32_t physics_slot_ = -1;
    // How many colliders physics holds on this object and everything under
    // it, and on this one alone, leaving out those parked while they take no
    // part: a move of a subtree without any tells physics nothing, and one
    // with them all on its top visits no child.
    std::int32_t colliders_below_ = 0;
    std::int32_t colliders_here_ = 0;
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    // The world pose under the parent, while `world_known_`.
    mutable Vec3 world_position_{0.0f};
    mutable Quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<GameObject*> children_;
    std::vector<std::shared_ptr<Component>> components_;
    std::string name_;
    std::string tag_ = "Untagged";
};

Quat euler_degrees(const Vec3& degrees);

// ---------------------------------------------------------------------------

namespace detail {
std::string demangle(const char* mangled);
void on_component_added(EngineServices& engine, GameObject& object, Component& c);

template <class T>
std::shared_ptr<Component> clone_component(const Component& original) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_shared<T>(static_cast<const T&>(original));
    } else {
        return nullptr;
    }
}
}  // namespace detail

template <class T>
T* GameObject::get_component() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// The object's component that takes the pointer (a held on-screen control), or nullptr.
Component* pointer_control(const GameObject& object);

template <class T>
std::vector<T*> GameObject::get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

template <class T, class F>
void GameObject::for_each_component_in_children(F&& f, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) f(*t);
    for (auto* ch : children_) ch->for_each_component_in_children<T>(f, include_inactive);
}

template <class T>
std::vector<T*> GameObject::get_components_in_children(bool include_inactive) const {
    std::vector<T*> out;
    if (!include_inactive && !active_in_hierarchy_) return out;
    for (auto* t : get_components<T>()) out.push_back(t);
    for (auto* ch : children_)
        for (auto* t : ch->get_components_in_children<T>(include_inactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->get_component<T>()) return t;
    return nullptr;
}

template <class T>
std::string Ref<T>::type_label() {
    return detail::demangle(typeid(T).name());
}

// While copying a template, a Ref that points into the template is pointed at
// the matching object or component of the copy.
struct CopyLookup {
    std::function<GameObject*(const void*)> object;
    std::function<Component*(const void*)> component;
};

namespace detail {
// The copy's owner, if `base` is part of the template being copied.
std::shared_ptr<void> copied_owner(const CopyLookup& lookup, const void* base);
}  // namespace detail

template <class T>
void Ref<T>::remap(const void* lookup) {
    if (!ptr_ || !base_) return;
    std::shared_ptr<void> owner = detail::copied_owner(*static_cast<const CopyLookup*>(lookup), base_);
    if (!owner) return;
    // The copy has the same layout as the original, so the target sits at the
    // same offset from its owner.
    const auto offset = reinterpret_cast<const char*>(ptr_) - static_cast<const char*>(base_);
    T* target = reinterpret_cast<T*>(static_cast<char*>(owner.get()) + offset);
    base_ = owner.get();
    weak_ = std::shared_ptr<T>(std::move(owner), target);
    ptr_ = target;
}

}  // namespace engine
