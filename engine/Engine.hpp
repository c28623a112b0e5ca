#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The runtime itself: what makes a world, runs its frames and loads its
// scenes. Behaviours see it through engine/EngineServices.hpp; the cameras'
// views come with this header for the visibility pass it keeps.
#include "engine/Camera.hpp"
#include "engine/EngineServices.hpp"
#include "engine/SceneEntry.hpp"

namespace engine {

namespace detail {
struct EngineAccess;
struct Invoke;
struct RoutineId;
struct Scheduler;
}  // namespace detail

// What the GUI pass drew this frame.
struct GuiDraw {
    std::string texture;
    float x, y, width, height;
};

// The runtime: owns every scene object and the services behaviours use.
class Engine final : public EngineServices {
public:
    Engine();
    ~Engine();

    void set_store(std::unique_ptr<Store> store);

    // What a behaviour may ask (engine/EngineServices.hpp says what each does).
    // The defaults repeat the interface's, for callers holding the runtime.
    GameObject& create(std::string name, GameObject* parent = nullptr) override;
    GameObject& create_template(std::string name) override;
    GameObject& instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr) override;
    GameObject& instantiate(const GameObject& original) override;
    void destroy(GameObject& object, double delay = 0.0) override;
    void dont_destroy_on_load(GameObject& object) override;
    GameObject* find(std::string_view name) const override;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const override;
    const std::vector<std::shared_ptr<GameObject>>& objects() const override { return objects_; }
    GameObject* load_resource(std::string_view name) override;
    void load_scene(int index) override;
    void load_scene(std::string_view name) override;
    int active_scene_index() const override { return scene_index_; }
    const std::string& active_scene_name() const override { return scene_name_; }
    void draw_texture(float x, float y, float w, float h, std::string texture) override;

    // Built-in resources and scenes, set up once at start-up.
    void set_resource_table(std::vector<ResourceEntry> table);
    void set_scene_table(std::vector<SceneEntry> table);
    const std::vector<SceneEntry>& scene_table() const { return scenes_; }
    // Replaces the current scene now (start-up and tests).
    void load_scene_now(int index);
    void load_scene_now(std::string_view name);
    // Builds an ad-hoc scene now, as if it were loaded from the table.
    void load_scene_now(const std::string& name, const std::function<void(EngineServices&)>& build);

    // One frame of `dt` unscaled seconds, in this order:
    //   input latched; first-frame hooks of new behaviours;
    //   physics steps at the fixed step (physics-step hooks, integrate, contact reports);
    //   per-frame hooks; due routines and delayed calls;
    //   visibility: which renderers a switched-on camera sees, for the next frame's hooks;
    //   GUI pass; the frame's sound; end of frame (end-of-frame waits, destruction, a requested scene load).
    void frame(float dt);
    // Frames of `dt` until `seconds` of unscaled time have passed: the
    // deterministic mode of tests and headless runs.
    void run_for(double seconds, float dt);
    // Frames paced by the wall clock for `seconds` of real time: each frame's
    // step is the real time since the last, and the loop sleeps out the rest
    // of each frame at the target frame rate (60 when none is set).
    void run_wall_clock(double seconds);

    // What the GUI pass drew in the last frame.
    const std::vector<GuiDraw>& gui_draws() const { return gui_draws_; }

    // A flag the platform sets when the process is asked to stop (a signal
    // handler may set it): read at the end of every frame, where it becomes a
    // quit request, so the frame under way always finishes. nullptr: none.
    void set_stop_flag(const volatile std::sig_atomic_t* flag) { stop_flag_ = flag; }

    // Routine counts, for tests and benchmarks.
    std::size_t running_routines() const;

private:
    // The scene-object, behaviour and physics classes tell the engine what
    // happened through this one door (engine/EngineAccess.hpp).
    friend struct detail::EngineAccess;

    void component_added(GameObject& object, Component& c);
    void active_changed(GameObject& object, bool now_active);
    void behaviour_enabled_changed(Behaviour& b, bool on);
    void component_switched(Component& c);
    void recheck(Renderer& r);
    void start_routine(Behaviour& owner, Routine routine);
    void stop_routines(Behaviour& owner);
    void add_invoke(Behaviour* owner, std::string name, double delay, std::function<void()> call);
    void cancel_invoke(const Behaviour* owner, std::string_view name);
    bool is_invoking(const Behaviour* owner, std::string_view name) const;
    void dispatch_trigger(Collider& self, Collider& other, bool enter);
    void dispatch_collision(Collider& self, const Collision& c);

    void awaken(GameObject& object);
    void wake_waiting();
    void enable_behaviour(Behaviour& b);
    void disable_behaviour(Behaviour& b);
    void resume(detail::RoutineId id);
    void run_invoke(detail::Invoke& inv);
    void file_routine(std::uint32_t slot);
    void end_routine(std::uint32_t slot);
    void run_starts();
    void work_out_visibility();
    void mix_audio();
    void run_routines_and_invokes();
    void end_of_frame();
    void destroy_now(const std::vector<GameObject*>& doomed);
    void collect(GameObject& o, std::vector<GameObject*>& out);
    void unload_scene();
    void build_scene(const std::string& name, int index, const std::function<void(EngineServices&)>& build);
    GameObject& copy_tree(const GameObject& original, GameObject* parent, CopyLookup& lookup,
                          std::vector<std::pair<const GameObject*, GameObject*>>& objects,
                          std::vector<std::pair<const Component*, Component*>>& components);

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<std::shared_ptr<GameObject>> templates_;
    std::vector<std::pair<std::string, std::shared_ptr<GameObject>>> resources_built_;
    std::vector<ResourceEntry> resource_table_;
    std::vector<SceneEntry> scenes_;
    int scene_index_ = -1;
    std::string scene_name_;
    std::function<void()> pending_load_;

    // A scene builder is running: what it creates waits for the whole scene.
    bool building_scene_ = false;
    // Copies being made (a copy can set off another): what they create waits for the whole copy.
    int copies_under_way_ = 0;
    // Objects created by the scene build or copies under way, in creation
    // order, woken once the outermost of them stands.
    std::vector<GameObject*> waiting_;
    std::vector<GameObject*> doomed_;

    std::vector<Behaviour*> update_list_;
    std::vector<Behaviour*> fixed_list_;
    std::vector<Behaviour*> gui_list_;
    std::vector<std::weak_ptr<Component>> start_queue_;
    std::vector<std::weak_ptr<Component>> start_running_;

    // Routines and delayed calls waiting for their time (engine/EngineScheduler.hpp).
    std::unique_ptr<detail::Scheduler> scheduler_;

    // The renderers the visibility pass looks at: those live (enabled, on an
    // active object not destroyed) at the last pass, each with its world
    // centre kept while its object stays where it was; and those made,
    // switched or destroyed since, which the next pass sorts in or out.
    struct ShownRenderer {
        Renderer* renderer;
        const GameObject* object;
        Vec3 local;   // the bounds' centre the world centre was worked out from
        Vec3 center;  // in the world
        std::uint32_t pose_version;
    };
    std::vector<ShownRenderer> shown_;
    std::vector<Renderer*> renderers_to_check_;
    // Every camera of the live scene objects, in attach order.
    std::vector<Camera*> cameras_;
    std::vector<Camera::View> views_;  // the visibility pass's working list

    std::vector<GuiDraw> gui_draws_;
    double physics_accumulator_ = 0.0;
    const volatile std::sig_atomic_t* stop_flag_ = nullptr;
    bool building_resource_ = false;
};

}  // namespace engine
