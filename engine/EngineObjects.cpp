// Scene objects and their hooks: creation, switching on and off, copying and
// destruction.
//
// When hooks run is decided per object. An object created by a scene builder
// or as part of a copy is marked waiting: its creation hooks, and those of the
// components added to it meanwhile, run once the whole scene or copy stands,
// so every creation hook of a scene comes before its first frame and a copy's
// behaviours wake with all their children and references in place. Any other
// object (a survivor touched by the next scene's builder, an object of the
// running scene) hears each hook at the moment it happens.

#include <algorithm>
#include <unordered_set>

#include "engine/Audio.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "engine/Mixer.hpp"
#include "engine/Physics.hpp"
#include "engine/Renderer.hpp"

namespace engine {

GameObject& Engine::create(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    GameObject& ref = *obj;
    if (parent && parent->template_) {
        obj->template_ = true;
        obj->survives_loads_ = parent->survives_loads_;
        templates_.push_back(std::move(obj));
    } else {
        objects_.push_back(std::move(obj));
        if (building_scene_ || copies_under_way_ > 0) {
            ref.waiting_ = true;
            waiting_.push_back(&ref);
        }
    }
    if (parent) ref.set_parent(parent, false);
    return ref;
}

GameObject& Engine::create_template(std::string name) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    obj->template_ = true;
    obj->survives_loads_ = building_resource_;
    GameObject& ref = *obj;
    templates_.push_back(std::move(obj));
    return ref;
}

void Engine::component_added(GameObject& object, Component& c) {
    if (object.template_) return;
    if (auto* col = dynamic_cast<Collider*>(&c)) physics_->add(*col);
    if (auto* body = dynamic_cast<Rigidbody*>(&c)) physics_->add(*body);
    if (auto* renderer = dynamic_cast<Renderer*>(&c)) recheck(*renderer);
    if (auto* camera = dynamic_cast<Camera*>(&c)) cameras_.push_back(camera);
    if (auto* source = dynamic_cast<AudioSource*>(&c)) mixer_->add(*source);
    if (!c.is_behaviour() || object.waiting_ || !object.active_in_hierarchy_) return;
    auto& b = static_cast<Behaviour&>(c);
    b.awoken_ = true;
    guarded("awake", &b, [&] { b.awake(); });
    if (b.enabled_ && object.active_in_hierarchy_) enable_behaviour(b);
}

void Engine::awaken(GameObject& object) {
    object.for_each_component([&](Component& c) {
        if (!c.is_behaviour()) return;
        auto& b = static_cast<Behaviour&>(c);
        if (!b.awoken_) {
            b.awoken_ = true;
            guarded("awake", &b, [&] { b.awake(); });
        }
        if (b.enabled_ && object.active_in_hierarchy_) enable_behaviour(b);
    });
}

void Engine::wake_waiting() {
    // Held while the hooks run: one of them may destroy objects or load a scene.
    std::vector<std::shared_ptr<GameObject>> made;
    made.reserve(waiting_.size());
    for (GameObject* o : waiting_) made.push_back(o->shared_from_this());
    waiting_.clear();
    // One pass in creation order. An object's wait ends just before it wakes,
    // so a hook that switches a later object on or off leaves it to this pass,
    // and one that touches an earlier object reaches it as usual.
    for (const auto& o : made) {
        o->waiting_ = false;
        if (!o->destroyed_ && o->active_in_hierarchy_) awaken(*o);
    }
}

void Engine::enable_behaviour(Behaviour& b) {
    guarded("on_enable", &b, [&] { b.on_enable(); });
    if (!b.started_ && !b.start_queued_) {
        b.start_queued_ = true;
        start_queue_.push_back(b.weak_from_this());
    }
}

void Engine::disable_behaviour(Behaviour& b) {
    guarded("on_disable", &b, [&] { b.on_disable(); });
}

void Engine::active_changed(GameObject& object, bool now_active) {
    if (object.template_) return;
    object.for_each_component([&](Component& c) {
        if (auto* r = dynamic_cast<Renderer*>(&c)) recheck(*r);
    });
    if (object.waiting_ || object.destroyed_) return;
    if (now_active) {
        awaken(object);
        return;
    }
    object.for_each_component([&](Component& c) {
        if (!c.is_behaviour()) return;
        auto& b = static_cast<Behaviour&>(c);
        if (b.awoken_ && b.enabled_) disable_behaviour(b);
        stop_routines(b);
    });
}

void Engine::behaviour_enabled_changed(Behaviour& b, bool on) {
    GameObject& object = *b.object_;
    if (object.template_ || object.waiting_ || !object.active_in_hierarchy_ || !b.awoken_) return;
    if (on)
        enable_behaviour(b);
    else
        disable_behaviour(b);
}

// ---------------------------------------------------------------- copies

GameObject& Engine::instantiate(const GameObject& original) {
    return instantiate(original, original.position(), original.rotation(), nullptr);
}

GameObject& Engine::copy_tree(const GameObject& o, GameObject* parent, CopyLookup& lookup,
                              std::vector<std::pair<const GameObject*, GameObject*>>& objects,
                              std::vector<std::pair<const Component*, Component*>>& components) {
    GameObject& copy = create(o.name_, parent);
    copy.tag_ = o.tag_;
    copy.layer_ = o.layer_;
    copy.set_local_position(o.local_position_);
    copy.set_local_rotation(o.local_rotation_);
    copy.active_self_ = o.active_self_;
    copy.active_in_hierarchy_ = (parent ? parent->active_in_hierarchy_ : true) && o.active_self_;
    objects.emplace_back(&o, &copy);
    for (const auto& c : o.components_) {
        std::shared_ptr<Component> dup = c->clone_ ? c->clone_(*c) : nullptr;
        if (!dup) {
            report("instantiate", c.get(), "this component cannot be copied; the copy goes without it");
            continue;
        }
        Component& d = *dup;
        copy.attach(std::move(dup), c->clone_);
        components.emplace_back(c.get(), &d);
        component_added(copy, d);
    }
    for (auto* ch : o.children_) copy_tree(*ch, &copy, lookup, objects, components);
    return copy;
}

GameObject& Engine::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
    std::vector<std::pair<const GameObject*, GameObject*>> objects;
    std::vector<std::pair<const Component*, Component*>> components;
    CopyLookup lookup{[&](const void* o) -> GameObject* {
                          for (auto& [from, to] : objects)
                              if (from == o) return to;
                          return nullptr;
                      },
                      [&](const void* c) -> Component* {
                          for (auto& [from, to] : components)
                              if (from == c) return to;
                          return nullptr;
                      }};

    ++copies_under_way_;
    detail::CopyScope scope;
    detail::CopyScope* outer = detail::active_copy;
    detail::active_copy = &scope;
    GameObject* root = nullptr;
    try {
        root = &copy_tree(original, nullptr, lookup, objects, components);
    } catch (...) {
        detail::active_copy = outer;
        --copies_under_way_;
        throw;
    }
    detail::active_copy = outer;
    for (auto* r : scope.copied) r->remap(&lookup);

    if (parent) root->set_parent(parent, false);
    root->set_pose(position, rotation);
    root->active_in_hierarchy_ = (parent ? parent->active_in_hierarchy_ : true) && root->active_self_;
    for (auto& [from, to] : objects)
        if (to != root) to->active_in_hierarchy_ = to->parent_->active_in_hierarchy_ && to->active_self_;
    for (auto& [from, to] : objects) to->refresh_live();

    // A copy made while a scene is being built wakes with that scene.
    if (--copies_under_way_ == 0 && !building_scene_) wake_waiting();
    return *root;
}

// ---------------------------------------------------------------- destruction

void Engine::collect(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (auto* ch : o.children_) collect(*ch, out);
}

void Engine::destroy(GameObject& object, double delay) {
    if (object.template_) return;
    if (delay > 0.0) {
        std::weak_ptr<GameObject> weak = object.weak_from_this();
        add_invoke(nullptr, "destroy", delay, [this, weak] {
            if (auto o = weak.lock()) destroy(*o);
        });
        return;
    }
    if (object.destroyed_) return;
    std::vector<GameObject*> tree;
    collect(object, tree);
    for (auto* o : tree) {
        o->destroyed_ = true;
        o->for_each_component([&](Component& c) {
            if (auto* r = dynamic_cast<Renderer*>(&c)) recheck(*r);
        });
    }
    doomed_.push_back(&object);
}

void Engine::dont_destroy_on_load(GameObject& object) { object.root().survives_loads_ = true; }

void Engine::destroy_now(const std::vector<GameObject*>& roots) {
    // A child marked before its parent is a root of its own here too; it goes
    // with its parent's tree, so each object is reached once.
    const std::unordered_set<const GameObject*> marked(roots.begin(), roots.end());
    auto inside_another = [&](const GameObject* r) {
        for (const GameObject* p = r->parent_; p; p = p->parent_)
            if (marked.count(p)) return true;
        return false;
    };
    std::vector<GameObject*> tree;
    for (auto* r : roots)
        if (!inside_another(r)) collect(*r, tree);
    if (tree.empty()) return;
    for (auto* o : tree) o->destroyed_ = true;
    // Disable hooks, then destruction hooks, children after their parents.
    for (auto* o : tree) {
        const auto snapshot = o->components_;
        for (const auto& c : snapshot) {
            if (!c->is_behaviour()) continue;
            auto& b = static_cast<Behaviour&>(*c);
            if (o->active_in_hierarchy_ && b.awoken_ && b.enabled_) disable_behaviour(b);
            stop_routines(b);
        }
    }
    std::unordered_set<const Component*> dead;
    for (auto* o : tree) {
        const auto snapshot = o->components_;
        for (const auto& c : snapshot) {
            dead.insert(c.get());
            physics_->remove(*c);
            if (!c->is_behaviour()) continue;
            auto& b = static_cast<Behaviour&>(*c);
            if (b.awoken_) guarded("on_destroy", &b, [&] { b.on_destroy(); });
            stop_routines(b);
            cancel_invoke(&b, {});
        }
    }
    auto is_dead = [&](const Component* c) { return dead.count(c) != 0; };
    std::erase_if(renderers_to_check_, is_dead);
    if (std::erase_if(shown_, [&](const ShownRenderer& s) { return is_dead(s.renderer); }) != 0)
        for (std::size_t i = 0; i < shown_.size(); ++i) shown_[i].renderer->shown_slot_ = static_cast<std::int32_t>(i);
    std::erase_if(cameras_, is_dead);
    mixer_->forget_if(is_dead);
    std::erase_if(update_list_, is_dead);
    std::erase_if(fixed_list_, is_dead);
    std::erase_if(gui_list_, is_dead);
    std::erase_if(waiting_, [](GameObject* o) { return o->destroyed_; });
    for (auto* r : roots)
        if (r->parent_ && !r->parent_->destroyed_) std::erase(r->parent_->children_, r);
    std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->destroyed_; });
}

// ---------------------------------------------------------------- lookups

GameObject* Engine::find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->active_in_hierarchy_ && !o->destroyed_ && o->name_ == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->active_in_hierarchy_ && !o->destroyed_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

}  // namespace engine
