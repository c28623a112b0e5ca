#pragma once

// The engine's queues of routines and delayed calls. Only the engine's own
// sources include this: the rest of the game sees Engine.hpp, which holds
// them behind one pointer so that changing them rebuilds the engine alone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "engine/Routine.hpp"

namespace engine {

class Behaviour;
class Component;

namespace detail {

struct RoutineSlot {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    std::uint32_t generation = 0;
    bool running = false;  // inside resume: ending it must wait for the next suspension
    bool killed = false;
};
struct RoutineId {
    std::uint32_t slot;
    std::uint32_t generation;
};
struct Timer {
    double due;
    std::uint64_t seq;
    RoutineId id;
    long long frame;  // filed in this frame: not resumed before the next
    bool operator>(const Timer& o) const { return due != o.due ? due > o.due : seq > o.seq; }
};
struct Invoke {
    long long frame;
    Behaviour* owner;                // null for engine-owned calls such as delayed destruction
    std::weak_ptr<Component> alive;  // the owner, while it exists
    std::string name;
    std::function<void()> call;
};

// The soonest timer first; its list can be given room ahead of need.
struct TimerQueue : std::priority_queue<Timer, std::vector<Timer>, std::greater<>> {
    void reserve(std::size_t n) { c.reserve(n); }
};

struct Scheduler {
    std::vector<RoutineSlot> routines;
    std::vector<std::uint32_t> free_slots;
    std::size_t routine_count = 0;
    TimerQueue timers;
    std::vector<std::pair<RoutineId, long long>> next_frame;
    std::vector<RoutineId> end_of_frame;
    // Working copies of the queues above, kept so a frame allocates nothing.
    std::vector<std::pair<RoutineId, long long>> next_frame_running;
    std::vector<RoutineId> end_of_frame_running;
    std::vector<Timer> timers_later;
    std::uint64_t seq = 0;  // files equal due times in the order they came

    std::multimap<std::pair<double, std::uint64_t>, Invoke> invokes;

    // Each routine is in at most one queue at a time (one that ended may
    // linger in one until it comes due), so the queues get the slot table's
    // room whenever it grows: routines ending or waiting all at once, more
    // than ever before, then need no allocation in the frame they do it.
    void keep_room() {
        const std::size_t n = routines.capacity();
        if (free_slots.capacity() >= n) return;
        free_slots.reserve(n);
        timers.reserve(n);
        next_frame.reserve(n);
        end_of_frame.reserve(n);
        next_frame_running.reserve(n);
        end_of_frame_running.reserve(n);
        timers_later.reserve(n);
    }
};

}  // namespace detail
}  // namespace engine
