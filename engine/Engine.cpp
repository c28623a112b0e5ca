// The engine's services and the frame: what runs in which order each frame.

#include "engine/Engine.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/Audio.hpp"
#include "engine/Camera.hpp"
#include "engine/EngineScheduler.hpp"
#include "engine/FramePacer.hpp"
#include "engine/Input.hpp"
#include "engine/Mixer.hpp"
#include "engine/Physics.hpp"
#include "engine/Renderer.hpp"
#include "engine/Sequencer.hpp"
#include "engine/Store.hpp"

namespace engine {

// ---------------------------------------------------------------- engine

Engine::Engine() : scheduler_(std::make_unique<detail::Scheduler>()) { physics_ = std::make_unique<Physics>(*this); }

Engine::~Engine() {
    // Shut down like a final unload, survivors included, so every behaviour
    // sees its disable and destruction hooks and no routine outlives the world.
    pending_load_ = nullptr;
    std::vector<GameObject*> all;
    for (auto& o : objects_)
        if (!o->parent_) all.push_back(o.get());
    destroy_now(all);
    for (std::uint32_t i = 0; i < scheduler_->routines.size(); ++i)
        if (scheduler_->routines[i].handle) end_routine(i);
    objects_.clear();
    templates_.clear();
    resources_built_.clear();
}

void Engine::set_store(std::unique_ptr<Store> store) { store_ = std::move(store); }

std::size_t Engine::running_routines() const { return scheduler_->routine_count; }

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
// hooks, timed routines and delayed calls, cutscene sequences, what the cameras
// see, the GUI pass, the frame's sound, end of frame (end-of-frame waits, destruction, a requested
// scene load).
void Engine::frame(float dt) {
    if (!(dt >= 0.0f)) dt = 0.0f;  // a clock that steps back (or NaN) stands still
    time_.begin_frame(dt);
    input_->latch();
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
            if (b->live_) guarded("fixed_update", b, [b] { b->fixed_update(); });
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

    work_out_visibility();

    for (std::size_t i = 0; i < gui_list_.size(); ++i) {
        Behaviour* b = gui_list_[i];
        if (b->live_) guarded("on_gui", b, [b] { b->on_gui(); });
    }

    mix_audio();

    end_of_frame();
    if (stop_flag_ && *stop_flag_ != 0) device_.quit_requested = true;
}

void Engine::mix_audio() {
    // After every hook, so a sound started in this frame is heard in it.
    Vec3 ear{0.0f};
    bool placed = false;
    if (const GameObject* o = audio_listener_->object.try_get(); o && o->active_in_hierarchy()) {
        ear = o->position();
        placed = true;
    } else {
        for (const Camera* c : cameras_)
            if (c->enabled() && c->game_object().active_in_hierarchy()) {
                ear = c->game_object().position();
                placed = true;
                break;
            }
    }
    Mixer::Frame f;
    f.seconds = time_.unscaled_delta_time();
    f.volume = audio_listener_->volume;
    f.ear = placed ? &ear : nullptr;
    f.paused = time_.time_scale() == 0.0f;
    mixer_->mix(f);
}

void Engine::work_out_visibility() {
    // Once a frame, after everything has moved: the hooks of the next frame
    // read what the cameras saw, as a drawn frame would have told them.
    const float aspect = device_.screen_height > 0
                             ? static_cast<float>(device_.screen_width) / static_cast<float>(device_.screen_height)
                             : 1.0f;
    views_.clear();
    for (const Camera* c : cameras_)
        if (c->live_ && !c->object_->destroyed_) views_.push_back(c->view(aspect));
    // Only the renderers live at the last pass are walked, and those switched
    // since are sorted in or out first: one switched off (or destroyed) draws
    // nothing, and is not looked at again until it is switched back on.
    for (Renderer* r : renderers_to_check_) {
        r->recheck_ = false;
        const bool live = r->live_ && !r->object_->destroyed_;
        if (live && r->shown_slot_ < 0) {
            r->shown_slot_ = static_cast<std::int32_t>(shown_.size());
            // A version behind its object's: the centre is worked out below.
            shown_.push_back({r, r->object_, r->bounds_center, Vec3{0.0f}, r->object_->pose_version() - 1});
        } else if (!live) {
            if (r->shown_slot_ >= 0) {
                ShownRenderer& gap = shown_[static_cast<std::size_t>(r->shown_slot_)];
                gap = shown_.back();
                gap.renderer->shown_slot_ = r->shown_slot_;
                shown_.pop_back();
                r->shown_slot_ = -1;
            }
            r->is_visible = false;
        }
    }
    renderers_to_check_.clear();
    for (ShownRenderer& s : shown_) {
        Renderer& r = *s.renderer;
        // Scenery stands still: its centre is the one worked out when it last moved.
        if (s.pose_version != s.object->pose_version() || s.local != r.bounds_center) {
            s.local = r.bounds_center;
            s.center = s.object->transform_point(s.local);
            s.pose_version = s.object->pose_version();
        }
        r.is_visible = std::any_of(views_.begin(), views_.end(),
                                   [&](const Camera::View& v) { return v.sees(s.center, r.bounds_radius); });
    }
}

void Engine::recheck(Renderer& r) {
    if (r.recheck_) return;
    r.recheck_ = true;
    renderers_to_check_.push_back(&r);
}

void Engine::component_switched(Component& c) {
    if (c.object_->template_) return;
    if (auto* r = dynamic_cast<Renderer*>(&c)) recheck(*r);
}

void Engine::end_of_frame() {
    if (!scheduler_->end_of_frame.empty()) {
        auto& due = scheduler_->end_of_frame_running;
        due.swap(scheduler_->end_of_frame);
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
    FramePacer pacer;
    const auto end = pacer.frame_start() +
                     std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(seconds));
    while (!device_.quit_requested) {
        const float dt = pacer.begin_frame();
        if (pacer.frame_start() >= end) break;
        frame(dt);
        // With no target set the platform's usual 60 frames a second paces the loop.
        pacer.end_frame(time_.target_frame_rate() > 0 ? time_.target_frame_rate() : 60);
    }
}

}  // namespace engine
