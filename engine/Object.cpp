/*
 * Keeps a tree of objects and their components consistent as they are moved, switched and
 * reparented. A world pose is turned into a local one through the parent before it is stored, and
 * switching an object works down the tree through refresh_active(), which settles the components'
 * live flags before the engine hears of the change. Physics is told when colliders move, come on
 * or change parent, with collider counts kept up the ancestor chain so that branches without any
 * are skipped.
 */
#include "engine/Object.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include <glm/gtx/quaternion.hpp>

#include "engine/EngineAccess.hpp"
#include "engine/Physics.hpp"

namespace engine {

namespace detail {
// Falls back to the mangled name when demangling fails. The buffer comes from malloc, so it is
// copied and then freed; freeing null does nothing.
std::string demangle(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && out) ? out : mangled;
    std::free(out);
    return name;
}

void on_component_added(EngineServices& engine, GameObject& object, Component& c) {
    EngineAccess::component_added(engine, object, c);
}

std::shared_ptr<void> copied_owner(const CopyLookup& lookup, const void* base) {
    if (GameObject* o = lookup.object(base)) return o->shared_from_this();
    if (Component* c = lookup.component(base)) return c->shared_from_this();
    return nullptr;
}
}  // namespace detail

Quat euler_degrees(const Vec3& d) {
    // Applied about z, then x, then y, the usual order for a yaw-pitch-roll rig.
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

EngineServices& Component::engine() const { return object_->engine(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Flags are settled before anyone is notified, so a callback sees the new state. A component
    // not yet attached only stores enabled_; attach() works out live_ later.
    if (object_) live_ = on && object_->active_in_hierarchy();
    if (object_ && !is_behaviour()) detail::EngineAccess::component_switched(object_->engine(), *this);
    // A collider switched off is left where it was; switched on, physics places it again.
    if (on && object_ && dynamic_cast<Collider*>(this)) object_->engine().physics().object_switched_on(*object_);
    if (object_ && is_behaviour())
        detail::EngineAccess::behaviour_enabled_changed(object_->engine(), static_cast<Behaviour&>(*this), on);
}

GameObject::GameObject(EngineServices& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::set_active(bool on) {
    if (active_self_ == on) return;
    active_self_ = on;
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

void GameObject::refresh_active(bool parent_active) {
    const bool now = parent_active && active_self_;
    // What lies below depends only on this result, so an unchanged one ends the walk: an object
    // switched on under a parent that is off changes nothing further down.
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    refresh_live();
    if (now && physics_slot_ >= 0) engine_->physics().object_switched_on(*this);
    // Parents first when switching on, children first when switching off,
    // the order in which a hierarchy comes alive and goes quiet.
    if (now) detail::EngineAccess::active_changed(*engine_, *this, true);
    for (auto* ch : children_) ch->refresh_active(now);
    if (!now) detail::EngineAccess::active_changed(*engine_, *this, false);
}

// Needs a parent. With the parent at (5, 0, 0) turned 90 degrees about y, a local position of (1,
// 0, 0) gives (5, 0, -1).
void GameObject::know_world_pose() const {
    Vec3 pp;
    Quat pq;
    parent_->world_pose(pp, pq);
    world_position_ = pp + pq * local_position_;
    world_rotation_ = pq * local_rotation_;
    world_known_ = true;
    parent_->children_known_ = true;
}

void GameObject::colliders_moved() {
    if (physics_slot_ >= 0) engine_->physics().object_moved(*this);
    // Equal counts mean every collider of this subtree sits on this object, so no child needs a
    // visit.
    if (colliders_below_ == colliders_here_) return;
    for (GameObject* ch : children_)
        if (ch->colliders_below_ != 0) ch->colliders_moved();
}

void GameObject::set_position(const Vec3& p) {
    if (!parent_) {
        set_local_position(p);
        return;
    }
    Vec3 pp;
    Quat pq;
    parent_->world_pose(pp, pq);
    // Undoes the parent's pose: with an unrotated parent at x = 10, a world x of 12 is stored as
    // 2.
    set_local_position(glm::inverse(pq) * (p - pp));
}

void GameObject::set_rotation(const Quat& q) {
    if (!parent_)
        set_local_rotation(glm::normalize(q));
    else
        set_local_rotation(glm::normalize(glm::inverse(parent_->rotation()) * q));
}

void GameObject::set_pose(const Vec3& p, const Quat& q) {
    set_position(p);
    set_rotation(q);
}

Vec3 GameObject::euler_angles() const {
    // Inverse of euler_degrees (y * x * z), each angle in [0, 360).
    const glm::mat3 m = glm::mat3_cast(rotation());
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near straight up or down, y and z turn about the same axis, so z is set to 0 and y takes
        // both: x = 90, y = 30, z = 10 reads back as y = 20.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    Vec3 d = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        d[i] = std::fmod(d[i], 360.0f);
        if (d[i] < 0.0f) d[i] += 360.0f;
    }
    return d;
}

void GameObject::set_euler_angles(const Vec3& degrees) { set_rotation(euler_degrees(degrees)); }

// Multiplied on the right, the turn is about the object's own axes; rotate_around() multiplies on
// the left, for world axes.
void GameObject::rotate(const Vec3& euler) { set_rotation(rotation() * euler_degrees(euler)); }

void GameObject::rotate_around(const Vec3& point, const Vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-6f) return;
    const Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void GameObject::look_at(const Vec3& target) {
    const Vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    set_rotation(glm::quatLookAtLH(glm::normalize(dir), Vec3(0, 1, 0)));
}

void GameObject::set_parent(GameObject* parent, bool keep_world_pose) {
    if (parent == parent_ || parent == this) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before the links change, because the world pose goes through the old parent.
    const Vec3 wp = position();
    const Quat wr = rotation();
    if (parent_) std::erase(parent_->children_, this);
    // Each ancestor counts the colliders beneath it, so the old chain loses this subtree's share
    // before parent_ changes and the new chain gains it after.
    for (GameObject* p = parent_; p; p = p->parent_) p->colliders_below_ -= colliders_below_;
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    for (GameObject* p = parent_; p; p = p->parent_) p->colliders_below_ += colliders_below_;
    if (colliders_below_ != 0) engine_->physics().object_reparented();
    // Under another parent the same local pose stands elsewhere, so what is
    // kept is forgotten even when the pose written is the one it had.
    if (keep_world_pose) set_pose(wp, wr);
    pose_changed();
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

GameObject& GameObject::child(std::size_t index) const {
    return *at(children_, static_cast<long long>(index), "the children");
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

// Depth first: a match anywhere under the first child wins over the second child itself. This
// object's own name is not tested.
GameObject* GameObject::find_child(std::string_view n) const {
    for (auto* ch : children_) {
        if (ch->name_ == n) return ch;
        if (auto* deeper = ch->find_child(n)) return deeper;
    }
    return nullptr;
}

void GameObject::refresh_live() {
    for (auto& c : components_) c->live_ = c->enabled_ && active_in_hierarchy_;
}

void GameObject::attach(std::shared_ptr<Component> c, std::shared_ptr<Component> (*clone)(const Component&)) {
    c->object_ = this;
    c->live_ = c->enabled_ && active_in_hierarchy_;
    c->clone_ = clone;
    components_.push_back(std::move(c));
}

void GameObject::send_message(std::string_view n, std::optional<float> arg) {
    for_each_component([&](Component& c) { c.on_message(n, arg); });
}

void GameObject::send_message_upwards(std::string_view n, std::optional<float> arg) {
    // Starts with this object. The parent link is read after the handlers ran, so one that
    // reparents the object changes the path.
    for (GameObject* o = this; o; o = o->parent_) o->send_message(n, arg);
}

// The first component that takes the pointer wins, and null means none does; the script player
// then refuses the touch or lift.
Component* pointer_control(const GameObject& object) {
    for (Component* c : object.get_components<Component>())
        if (c->takes_pointer()) return c;
    return nullptr;
}

}  // namespace engine
