// Timed routines and delayed calls: filing, resuming and ending them.

#include <algorithm>

#include "engine/EngineAccess.hpp"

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
        if (s.running) {
            // A frame cannot be destroyed while it runs: it ends at its next
            // suspension. Its owner may be freed before then (the routine can
            // have destroyed it, or replaced the scene), so the slot lets go of
            // it now and nothing after this point reaches it.
            s.killed = true;
            s.owner = nullptr;
            std::erase(owner.routine_slots_, slot);
        } else {
            end_routine(slot);
        }
    }
}

// ---------------------------------------------------------------- delayed calls

void Engine::add_invoke(Behaviour* owner, std::string name, double delay, std::function<void()> call) {
    std::weak_ptr<Component> alive;
    if (owner) alive = owner->weak_from_this();
    invokes_.emplace(std::make_pair(time_.time() + std::max(0.0, delay), seq_++),
                     Invoke{time_.frame_count(), owner, std::move(alive), std::move(name), std::move(call)});
}

void Engine::run_invoke(Invoke& inv) {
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
                    run_invoke(inv);
                    ran = true;
                    break;
                }
            }
            if (!ran) break;
            continue;
        }
        Invoke inv = std::move(it->second);
        invokes_.erase(it);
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
