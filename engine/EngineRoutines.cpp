// Timed routines and delayed calls: filing, resuming and ending them.

#include <algorithm>

#include "engine/EngineAccess.hpp"
#include "engine/EngineScheduler.hpp"

namespace engine {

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
    if (!scheduler_->free_slots.empty()) {
        slot = scheduler_->free_slots.back();
        scheduler_->free_slots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(scheduler_->routines.size());
        scheduler_->routines.push_back({});
        scheduler_->keep_room();
    }
    detail::RoutineSlot& s = scheduler_->routines[slot];
    s.handle = h;
    s.owner = &owner;
    s.running = false;
    s.killed = false;
    owner.routine_slots_.push_back(slot);
    ++scheduler_->routine_count;
    resume({slot, s.generation});
}

void Engine::resume(detail::RoutineId id) {
    if (id.slot >= scheduler_->routines.size()) return;
    {
        detail::RoutineSlot& s = scheduler_->routines[id.slot];
        if (s.generation != id.generation || !s.handle) return;
        s.running = true;
        s.handle.promise().wait = WaitKind::None;
        s.handle.resume();
    }
    // The routine may have started others, so the slot table may have moved.
    detail::RoutineSlot& s = scheduler_->routines[id.slot];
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
    detail::RoutineSlot& s = scheduler_->routines[slot];
    const detail::RoutineId id{slot, s.generation};
    auto& p = s.handle.promise();
    switch (p.wait) {
        case WaitKind::Seconds:
            scheduler_->timers.push({time_.time() + p.seconds, scheduler_->seq++, id, time_.frame_count()});
            break;
        case WaitKind::EndOfFrame: scheduler_->end_of_frame.push_back(id); break;
        case WaitKind::NextFrame:
        case WaitKind::None: scheduler_->next_frame.emplace_back(id, time_.frame_count()); break;
    }
}

void Engine::end_routine(std::uint32_t slot) {
    detail::RoutineSlot& s = scheduler_->routines[slot];
    if (!s.handle) return;
    Routine::Handle h = s.handle;
    s.handle = {};
    ++s.generation;
    if (s.owner) std::erase(s.owner->routine_slots_, slot);
    s.owner = nullptr;
    scheduler_->free_slots.push_back(slot);
    --scheduler_->routine_count;
    h.destroy();
}

void Engine::stop_routines(Behaviour& owner) {
    // Each slot leaves the owner's list as it ends, so the list is taken from
    // the front, oldest first, without a copy (a pooled effect switched off
    // stops its routines every time). Only the routines there now end: one
    // that a routine's frame starts as it is destroyed joins at the back.
    for (std::size_t n = owner.routine_slots_.size(); n > 0 && !owner.routine_slots_.empty(); --n) {
        const std::uint32_t slot = owner.routine_slots_.front();
        detail::RoutineSlot& s = scheduler_->routines[slot];
        if (s.running) {
            // A frame cannot be destroyed while it runs: it ends at its next
            // suspension. Its owner may be freed before then (the routine can
            // have destroyed it, or replaced the scene), so the slot lets go of
            // it now and nothing after this point reaches it.
            s.killed = true;
            s.owner = nullptr;
            std::erase(owner.routine_slots_, slot);
        } else if (s.handle) {
            end_routine(slot);
        } else {
            std::erase(owner.routine_slots_, slot);
        }
    }
}

// ---------------------------------------------------------------- delayed calls

void Engine::add_invoke(Behaviour* owner, std::string name, double delay, std::function<void()> call) {
    std::weak_ptr<Component> alive;
    if (owner) alive = owner->weak_from_this();
    scheduler_->invokes.emplace(
        std::make_pair(time_.time() + std::max(0.0, delay), scheduler_->seq++),
        detail::Invoke{time_.frame_count(), owner, std::move(alive), std::move(name), std::move(call)});
}

void Engine::run_invoke(detail::Invoke& inv) {
    // The call may free its own behaviour (by loading a scene, say): an error
    // it raises names the behaviour only if that is still there.
    try {
        inv.call();
    } catch (const std::exception& e) {
        report(inv.name.c_str(), inv.alive.lock().get(), e.what());
    } catch (...) {
        report(inv.name.c_str(), inv.alive.lock().get(), "unknown error");
    }
}

void Engine::cancel_invoke(const Behaviour* owner, std::string_view name) {
    // An empty name cancels everything of that owner.
    std::erase_if(scheduler_->invokes,
                  [&](const auto& kv) { return kv.second.owner == owner && (name.empty() || kv.second.name == name); });
}

bool Engine::is_invoking(const Behaviour* owner, std::string_view name) const {
    for (const auto& [key, inv] : scheduler_->invokes)
        if (inv.owner == owner && inv.name == name) return true;
    return false;
}

void Engine::run_routines_and_invokes() {
    const long long frame = time_.frame_count();
    const double now = time_.time() + 1e-9;

    if (!scheduler_->next_frame.empty()) {
        auto& due = scheduler_->next_frame_running;
        due.swap(scheduler_->next_frame);
        for (auto& [id, filed] : due) {
            if (filed < frame)
                resume(id);
            else
                scheduler_->next_frame.emplace_back(id, filed);
        }
        due.clear();
    }

    auto& later = scheduler_->timers_later;
    while (!scheduler_->timers.empty() && scheduler_->timers.top().due <= now) {
        detail::Timer t = scheduler_->timers.top();
        scheduler_->timers.pop();
        if (t.frame < frame)
            resume(t.id);
        else
            later.push_back(t);
    }
    for (auto& t : later) scheduler_->timers.push(t);
    later.clear();

    while (!scheduler_->invokes.empty()) {
        auto it = scheduler_->invokes.begin();
        if (it->first.first > now) break;
        if (it->second.frame >= frame) {
            // Filed this frame: runs from the next frame on. Look past it.
            bool ran = false;
            for (auto jt = std::next(it); jt != scheduler_->invokes.end() && jt->first.first <= now; ++jt) {
                if (jt->second.frame < frame) {
                    detail::Invoke inv = std::move(jt->second);
                    scheduler_->invokes.erase(jt);
                    run_invoke(inv);
                    ran = true;
                    break;
                }
            }
            if (!ran) break;
            continue;
        }
        detail::Invoke inv = std::move(it->second);
        scheduler_->invokes.erase(it);
        run_invoke(inv);
    }
}

// ---------------------------------------------------------------- behaviour helpers

using detail::EngineAccess;

void Behaviour::start_coroutine(Routine routine) { EngineAccess::start_routine(engine(), *this, std::move(routine)); }
void Behaviour::stop_all_coroutines() { EngineAccess::stop_routines(engine(), *this); }
void Behaviour::invoke(std::string name, double delay, std::function<void()> call) {
    EngineAccess::add_invoke(engine(), this, std::move(name), delay, std::move(call));
}
void Behaviour::cancel_invoke(std::string_view name) {
    if (name.empty()) return;
    EngineAccess::cancel_invoke(engine(), this, name);
}
bool Behaviour::is_invoking(std::string_view name) const { return EngineAccess::is_invoking(engine(), this, name); }

}  // namespace engine
