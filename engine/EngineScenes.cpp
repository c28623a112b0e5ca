// Built-in resources and scenes: the build tables, loading and unloading.

#include "engine/Engine.hpp"

namespace engine {

// ---------------------------------------------------------------- resources

void Engine::set_resource_table(std::vector<ResourceEntry> table) { resource_table_ = std::move(table); }

// A resource is built on the first request for its name and kept in resources_built_; later
// requests return that same object without running its builder again.
GameObject* Engine::load_resource(std::string_view name) {
    for (auto& [n, obj] : resources_built_)
        if (n == name) return obj.get();
    for (const auto& entry : resource_table_) {
        if (entry.name != name) continue;
        building_resource_ = true;
        GameObject& root = create_template(entry.name);
        // An error from the builder is logged and goes no further, so the flag is cleared either
        // way and the root is kept as far as it got.
        guarded("building resource", nullptr, [&] { entry.build(*this, root); });
        building_resource_ = false;
        // create_template gives only a reference, so the owning pointer is looked up; sharing it
        // keeps the resource alive when unload_scene drops it from templates_.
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
            // The entry is captured by copy, so a scene table replaced before the load runs does
            // not affect it. A later request overwrites this one.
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
        // Cleared before the call, so a load the builder itself requests stays pending instead of
        // being wiped.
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

void Engine::load_scene_now(const std::string& name, const std::function<void(EngineServices&)>& build) {
    build_scene(name, -1, build);
}

void Engine::unload_scene() {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->parent_ && !o->survives_loads_) roots.push_back(o.get());
    destroy_now(roots);
    std::erase_if(templates_, [](const std::shared_ptr<GameObject>& t) { return !t->survives_loads_; });
}

void Engine::build_scene(const std::string& name, int index, const std::function<void(EngineServices&)>& build) {
    // The old scene goes first: unloading after the build would take the new roots too.
    unload_scene();
    scene_name_ = name;
    scene_index_ = index;
    // A builder that loads another scene hands the wake over to the outermost build.
    const bool outer_build = building_scene_;
    building_scene_ = true;
    guarded(("building scene '" + name + "'").c_str(), nullptr, [&] { build(*this); });
    // Puts back the saved value, not false: an inner build restores true and skips the wake, then
    // the outer one restores false and can wake what is waiting.
    building_scene_ = outer_build;
    // Every creation hook of the new scene runs before any first-frame hook.
    if (!building_scene_ && copies_under_way_ == 0) wake_waiting();
}

}  // namespace engine
