#include "engine/Engine.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <unordered_set>

#include "engine/Sequencer.hpp"
#include "engine/Store.hpp"

namespace engine {

// ---------------------------------------------------------------- layers

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

int Layers::index(std::string_view name) const {
    for (int i = 0; i < 32; ++i)
        if (!names_[i].empty() && names_[i] == name) return i;
    return -1;
}

const std::string& Layers::name(int index) const {
    static const std::string none;
    return (index >= 0 && index < 32) ? names_[index] : none;
}

int Layers::add(std::string name) {
    if (int i = index(name); i >= 0) return i;
    for (int i = 8; i < 32; ++i)
        if (names_[i].empty()) {
            names_[i] = std::move(name);
            return i;
        }
    return -1;
}

// ---------------------------------------------------------------- engine

Engine::Engine() : store_(std::make_unique<Store>(log_, std::filesystem::path{})), physics_(std::make_unique<Physics>(*this)) {}

Engine::~Engine() {
    // Shut down like a final unload, survivors included, so every behaviour
    // sees its disable and destruction hooks and no routine outlives the world.
    pending_load_ = nullptr;
    std::vector<GameObject*> all;
    for (auto& o : objects_)
        if (!o->parent_) all.push_back(o.get());
    destroy_now(all);
    for (std::uint32_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].handle) end_routine(i);
    objects_.clear();
    templates_.clear();
    resources_built_.clear();
}

void Engine::set_store(std::unique_ptr<Store> store) { store_ = std::move(store); }

void Engine::report(const char* what, const Component* where, const char* error) noexcept {
    try {
        std::string line = what;
        if (where) {
            line += " in ";
            line += detail::demangle(typeid(*where).name());
            if (where->object_) {
                line += " on '";
                line += where->object_->name();
                line += "'";
            }
        }
        line += ": ";
        line += error;
        log_.error(line);
    } catch (...) {
    }
}

// ---------------------------------------------------------------- objects

GameObject& Engine::create(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    GameObject& ref = *obj;
    if (parent && parent->template_) {
        obj->template_ = true;
        obj->survives_loads_ = parent->survives_loads_;
        templates_.push_back(std::move(obj));
    } else {
        objects_.push_back(std::move(obj));
        if (building_) built_.push_back(&ref);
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
    if (!c.is_behaviour() || building_ || !object.active_in_hierarchy_) return;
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

void Engine::enable_behaviour(Behaviour& b) {
    guarded("on_enable", &b, [&] { b.on_enable(); });
    if (!b.started_ && !b.start_queued_) {
        b.start_queued_ = true;
        start_queue_.push_back(b.weak_from_this());
    }
}

void Engine::disable_behaviour(Behaviour& b) { guarded("on_disable", &b, [&] { b.on_disable(); }); }

void Engine::active_changed(GameObject& object, bool now_active) {
    if (object.template_ || building_ || object.destroyed_) return;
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
    if (object.template_ || building_ || !object.active_in_hierarchy_ || !b.awoken_) return;
    if (on)
        enable_behaviour(b);
    else
        disable_behaviour(b);
}

GameObject& Engine::instantiate(const GameObject& original) {
    return instantiate(original, original.position(), original.rotation(), nullptr);
}

GameObject& Engine::copy_tree(const GameObject& o, GameObject* parent, CopyLookup& lookup,
                              std::vector<std::pair<const GameObject*, GameObject*>>& objects,
                              std::vector<std::pair<const Component*, Component*>>& components) {
    GameObject& copy = create(o.name_, parent);
    copy.tag_ = o.tag_;
    copy.layer_ = o.layer_;
    copy.local_position_ = o.local_position_;
    copy.local_rotation_ = o.local_rotation_;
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
    CopyLookup lookup{
        [&](const void* o) -> GameObject* {
            for (auto& [from, to] : objects)
                if (from == o) return to;
            return nullptr;
        },
        [&](const void* c) -> Component* {
            for (auto& [from, to] : components)
                if (from == c) return to;
            return nullptr;
        }};

    // Hooks wait until the whole copy stands, as for a scene being built.
    const bool was_building = building_;
    std::vector<GameObject*> outer_built;
    if (!was_building) outer_built.swap(built_);
    building_ = true;

    detail::CopyScope scope;
    detail::CopyScope* outer = detail::active_copy;
    detail::active_copy = &scope;
    GameObject* root = nullptr;
    try {
        root = &copy_tree(original, nullptr, lookup, objects, components);
    } catch (...) {
        detail::active_copy = outer;
        building_ = was_building;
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

    building_ = was_building;
    if (!was_building) {
        std::vector<GameObject*> made;
        made.swap(built_);
        built_.swap(outer_built);
        for (auto* o : made)
            if (o->active_in_hierarchy_ && !o->destroyed_) awaken(*o);
    }
    return *root;
}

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
    for (auto* o : tree) o->destroyed_ = true;
    doomed_.push_back(&object);
}

void Engine::dont_destroy_on_load(GameObject& object) { object.root().survives_loads_ = true; }

void Engine::destroy_now(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> tree;
    for (auto* r : roots) collect(*r, tree);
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
    auto is_dead = [&](Behaviour* b) { return dead.count(b) != 0; };
    std::erase_if(update_list_, is_dead);
    std::erase_if(fixed_list_, is_dead);
    std::erase_if(gui_list_, is_dead);
    std::erase_if(built_, [](GameObject* o) { return o->destroyed_; });
    for (auto* r : roots)
        if (r->parent_ && !r->parent_->destroyed_) std::erase(r->parent_->children_, r);
    std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->destroyed_; });
}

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

// ---------------------------------------------------------------- resources

void Engine::set_resource_table(std::vector<ResourceEntry> table) { resource_table_ = std::move(table); }

GameObject* Engine::load_resource(std::string_view name) {
    for (auto& [n, obj] : resources_built_)
        if (n == name) return obj.get();
    for (const auto& entry : resource_table_) {
        if (entry.name != name) continue;
        building_resource_ = true;
        GameObject& root = create_template(entry.name);
        guarded("building resource", nullptr, [&] { entry.build(*this, root); });
        building_resource_ = false;
        for (auto& t : templates_)
            if (t.get() == &root) resources_built_.emplace_back(entry.name, t);
        return &root;
    }
    log_.error("resource '" + std::string(name) + "' is not in the resource table");
    return nullptr;
}

// ---------------------------------------------------------------- scenes

void Engine::set_scene_table(std::vector<SceneEntry> table) { scenes_ = std::move(table); }

void Engine::load_scene(int index) {
    for (const auto& s : scenes_)
        if (s.index == index) {
            pending_load_ = [this, entry = s] { build_scene(entry.name, entry.index, entry.build); };
            return;
        }
    log_.error("scene index " + std::to_string(index) + " is not in the build table");
}

void Engine::load_scene(std::string_view name) {
    for (const auto& s : scenes_)
        if (s.name == name) {
            load_scene(s.index);
            return;
        }
    log_.error("scene '" + std::string(name) + "' is not in the build table");
}

void Engine::load_scene_now(int index) {
    load_scene(index);
    if (auto load = std::move(pending_load_)) {
        pending_load_ = nullptr;
        load();
    }
}

void Engine::load_scene_now(std::string_view name) {
    load_scene(name);
    if (auto load = std::move(pending_load_)) {
        pending_load_ = nullptr;
        load();
    }
}

void Engine::load_scene_now(const std::string& name, const std::function<void(Engine&)>& build) {
    build_scene(name, -1, build);
}

void Engine::unload_scene() {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->parent_ && !o->survives_loads_) roots.push_back(o.get());
    destroy_now(roots);
    std::erase_if(templates_, [](const std::shared_ptr<GameObject>& t) { return !t->survives_loads_; });
}

void Engine::build_scene(const std::string& name, int index, const std::function<void(Engine&)>& build) {
    unload_scene();
    scene_name_ = name;
    scene_index_ = index;
    building_ = true;
    built_.clear();
    guarded(("building scene '" + name + "'").c_str(), nullptr, [&] { build(*this); });
    building_ = false;
    std::vector<GameObject*> made;
    made.swap(built_);
    // Every creation hook of the new scene runs before any first-frame hook.
    for (auto* o : made)
        if (!o->destroyed_ && o->active_in_hierarchy_) awaken(*o);
}

// ---------------------------------------------------------------- routines

void Engine::start_routine(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!owner.object_ || !owner.object_->active_in_hierarchy_ || owner.object_->destroyed_) {
        h.destroy();
        log_.error("a routine cannot start on '" + (owner.object_ ? owner.object_->name() : std::string("?")) +
                   "': the object is switched off");
        return;
    }
    std::uint32_t slot;
    if (!free_slots_.empty()) {
        slot = free_slots_.back();
        free_slots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(routines_.size());
        routines_.push_back({});
    }
    RoutineSlot& s = routines_[slot];
    s.handle = h;
    s.owner = &owner;
    s.running = false;
    s.killed = false;
    owner.routine_slots_.push_back(slot);
    ++routine_count_;
    resume({slot, s.generation});
}

void Engine::resume(RoutineId id) {
    if (id.slot >= routines_.size()) return;
    {
        RoutineSlot& s = routines_[id.slot];
        if (s.generation != id.generation || !s.handle) return;
        s.running = true;
        s.handle.promise().wait = WaitKind::None;
        s.handle.resume();
    }
    // The routine may have started others, so the slot table may have moved.
    RoutineSlot& s = routines_[id.slot];
    s.running = false;
    auto& promise = s.handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            report("routine", s.owner, e.what());
        } catch (...) {
            report("routine", s.owner, "unknown error");
        }
        end_routine(id.slot);
        return;
    }
    if (s.killed || s.handle.done()) {
        end_routine(id.slot);
        return;
    }
    file_routine(id.slot);
}

void Engine::file_routine(std::uint32_t slot) {
    RoutineSlot& s = routines_[slot];
    const RoutineId id{slot, s.generation};
    auto& p = s.handle.promise();
    switch (p.wait) {
        case WaitKind::Seconds:
            timers_.push({time_.time() + p.seconds, seq_++, id, time_.frame_count()});
            break;
        case WaitKind::EndOfFrame:
            end_of_frame_.push_back(id);
            break;
        case WaitKind::NextFrame:
        case WaitKind::None:
            next_frame_.emplace_back(id, time_.frame_count());
            break;
    }
}

void Engine::end_routine(std::uint32_t slot) {
    RoutineSlot& s = routines_[slot];
    if (!s.handle) return;
    Routine::Handle h = s.handle;
    s.handle = {};
    ++s.generation;
    if (s.owner) std::erase(s.owner->routine_slots_, slot);
    s.owner = nullptr;
    free_slots_.push_back(slot);
    --routine_count_;
    h.destroy();
}

void Engine::stop_routines(Behaviour& owner) {
    const auto slots = owner.routine_slots_;
    for (auto slot : slots) {
        RoutineSlot& s = routines_[slot];
        if (s.running)
            s.killed = true;  // ends at its next suspension: a frame cannot be destroyed while it runs
        else
            end_routine(slot);
    }
}

// ---------------------------------------------------------------- delayed calls

void Engine::add_invoke(Behaviour* owner, std::string name, double delay, std::function<void()> call) {
    invokes_.emplace(std::make_pair(time_.time() + std::max(0.0, delay), seq_++),
                     Invoke{time_.frame_count(), owner, std::move(name), std::move(call)});
}

void Engine::cancel_invoke(const Behaviour* owner, std::string_view name) {
    // An empty name cancels everything of that owner.
    std::erase_if(invokes_, [&](const auto& kv) {
        return kv.second.owner == owner && (name.empty() || kv.second.name == name);
    });
}

bool Engine::is_invoking(const Behaviour* owner, std::string_view name) const {
    for (const auto& [key, inv] : invokes_)
        if (inv.owner == owner && inv.name == name) return true;
    return false;
}

void Engine::run_routines_and_invokes() {
    const long long frame = time_.frame_count();
    const double now = time_.time() + 1e-9;

    if (!next_frame_.empty()) {
        auto& due = next_frame_running_;
        due.swap(next_frame_);
        for (auto& [id, filed] : due) {
            if (filed < frame)
                resume(id);
            else
                next_frame_.emplace_back(id, filed);
        }
        due.clear();
    }

    auto& later = timers_later_;
    while (!timers_.empty() && timers_.top().due <= now) {
        Timer t = timers_.top();
        timers_.pop();
        if (t.frame < frame)
            resume(t.id);
        else
            later.push_back(t);
    }
    for (auto& t : later) timers_.push(t);
    later.clear();

    while (!invokes_.empty()) {
        auto it = invokes_.begin();
        if (it->first.first > now) break;
        if (it->second.frame >= frame) {
            // Filed this frame: runs from the next frame on. Look past it.
            bool ran = false;
            for (auto jt = std::next(it); jt != invokes_.end() && jt->first.first <= now; ++jt) {
                if (jt->second.frame < frame) {
                    Invoke inv = std::move(jt->second);
                    invokes_.erase(jt);
                    guarded(inv.name.c_str(), inv.owner, [&] { inv.call(); });
                    ran = true;
                    break;
                }
            }
            if (!ran) break;
            continue;
        }
        Invoke inv = std::move(it->second);
        invokes_.erase(it);
        guarded(inv.name.c_str(), inv.owner, [&] { inv.call(); });
    }
}

// ---------------------------------------------------------------- frame

void Engine::run_starts() {
    while (!start_queue_.empty()) {
        // Starts may queue more starts; those run in the next pass. Both
        // buffers keep their storage from frame to frame.
        std::vector<std::weak_ptr<Component>>& queue = start_running_;
        queue.swap(start_queue_);
        for (auto& w : queue) {
            auto c = w.lock();
            if (!c) continue;
            auto& b = static_cast<Behaviour&>(*c);
            b.start_queued_ = false;
            if (b.started_ || b.object_->destroyed_) continue;
            if (!b.enabled_ || !b.object_->active_in_hierarchy_) continue;  // queued again when switched on
            b.started_ = true;
            guarded("start", &b, [&] { b.start(); });
            if (b.hooks_ & kHookUpdate) update_list_.push_back(&b);
            if (b.hooks_ & kHookFixedUpdate) fixed_list_.push_back(&b);
            if (b.hooks_ & kHookGui) gui_list_.push_back(&b);
        }
        queue.clear();
    }
}

namespace {
// Calls `f` on every enabled behaviour of a live object.
template <class F>
void for_each_listening_behaviour(GameObject& o, F&& f) {
    if (o.destroyed() || !o.active_in_hierarchy()) return;
    o.for_each_component([&](Component& c) {
        if (c.is_behaviour() && c.enabled()) f(static_cast<Behaviour&>(c));
    });
}
}  // namespace

void Engine::dispatch_trigger(Collider& self, Collider& other, bool enter) {
    for_each_listening_behaviour(self.game_object(), [&](Behaviour& b) {
        if (!b.awoken_) return;
        if (enter)
            guarded("on_trigger_enter", &b, [&] { b.on_trigger_enter(other); });
        else
            guarded("on_trigger_exit", &b, [&] { b.on_trigger_exit(other); });
    });
}

void Engine::dispatch_collision(Collider& self, const Collision& collision) {
    for_each_listening_behaviour(self.game_object(), [&](Behaviour& b) {
        if (b.awoken_) guarded("on_collision_enter", &b, [&] { b.on_collision_enter(collision); });
    });
}

void Engine::draw_texture(float x, float y, float w, float h, std::string texture) {
    gui_draws_.push_back({std::move(texture), x, y, w, h});
}

// One frame, in this order: input, first-frame hooks, physics steps, per-frame
// hooks, timed routines and delayed calls, cutscene sequences, the GUI pass,
// end of frame (end-of-frame waits, destruction, a requested scene load).
void Engine::frame(float dt) {
    if (!(dt >= 0.0f)) dt = 0.0f;  // a clock that steps back (or NaN) stands still
    time_.begin_frame(dt);
    input_.latch();
    gui_draws_.clear();

    run_starts();

    physics_accumulator_ += time_.delta_time();
    const double fixed = time_.fixed_delta_time();
    int steps = 0;
    while (physics_accumulator_ + 1e-9 >= fixed) {
        physics_accumulator_ -= fixed;
        if (++steps > 8) {  // a long stall: drop the backlog rather than spiral
            physics_accumulator_ = 0.0;
            break;
        }
        time_.set_in_fixed_step(true);
        for (std::size_t i = 0; i < fixed_list_.size(); ++i) {
            Behaviour* b = fixed_list_[i];
            if (b->live_)
                guarded("fixed_update", b, [b] { b->fixed_update(); });
        }
        physics_->step(static_cast<float>(fixed));
        time_.set_in_fixed_step(false);
    }

    for (std::size_t i = 0; i < update_list_.size(); ++i) {
        Behaviour* b = update_list_[i];
        if (b->live_) guarded("update", b, [b] { b->update(); });
    }

    run_routines_and_invokes();

    if (sequencer_) sequencer_->evaluate(time_.delta_time());

    for (std::size_t i = 0; i < gui_list_.size(); ++i) {
        Behaviour* b = gui_list_[i];
        if (b->live_) guarded("on_gui", b, [b] { b->on_gui(); });
    }

    end_of_frame();
}

void Engine::end_of_frame() {
    if (!end_of_frame_.empty()) {
        auto& due = end_of_frame_running_;
        due.swap(end_of_frame_);
        for (auto id : due) resume(id);
        due.clear();
    }
    while (!doomed_.empty()) {
        std::vector<GameObject*> doomed;
        doomed.swap(doomed_);
        destroy_now(doomed);
    }
    if (pending_load_) {
        auto load = std::move(pending_load_);
        pending_load_ = nullptr;
        load();
    }
}

void Engine::run_for(double seconds, float dt) {
    if (!(dt > 0.0f) || !(seconds > 0.0)) return;
    const long long frames = std::max(1LL, std::llround(seconds / dt));
    for (long long i = 0; i < frames && !device_.quit_requested; ++i) frame(dt);
}

void Engine::run_wall_clock(double seconds) {
    using clock = std::chrono::steady_clock;
    const auto begin = clock::now();
    const auto end = begin + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
    auto last = begin;
    while (!device_.quit_requested) {
        const auto now = clock::now();
        if (now >= end) break;
        // A stall (a debugger, a suspended process) counts as one long frame at most.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.25f);
        last = now;
        frame(dt);
        // With no target set the platform's usual 60 frames a second paces the loop.
        const int fps = time_.target_frame_rate() > 0 ? time_.target_frame_rate() : 60;
        std::this_thread::sleep_until(now + std::chrono::duration_cast<clock::duration>(
                                                std::chrono::duration<double>(1.0 / fps)));
    }
}

// ---------------------------------------------------------------- behaviour helpers

void Behaviour::start_coroutine(Routine routine) { engine().start_routine(*this, std::move(routine)); }
void Behaviour::stop_all_coroutines() { engine().stop_routines(*this); }
void Behaviour::invoke(std::string name, double delay, std::function<void()> call) {
    engine().add_invoke(this, std::move(name), delay, std::move(call));
}
void Behaviour::cancel_invoke(std::string_view name) {
    if (name.empty()) return;
    engine().cancel_invoke(this, name);
}
bool Behaviour::is_invoking(std::string_view name) const { return engine().is_invoking(this, name); }

}  // namespace engine
