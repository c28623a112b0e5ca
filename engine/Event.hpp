#pragma once

#include <functional>
#include <vector>

namespace engine {

// A widget event. Listeners wired by the scene builder stay for the widget's
// life; listeners code adds can be removed again, and removing them all
// leaves the scene-wired ones in place.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Scene wiring, as a scene editor would hold it.
    void add_persistent_listener(Listener l) { persistent_.push_back(std::move(l)); }
    // Added by game code at run time.
    void add_listener(Listener l) { runtime_.push_back(std::move(l)); }
    // Removes every listener game code added; scene-wired ones stay.
    void remove_all_listeners() { runtime_.clear(); }

    std::size_t listener_count() const { return persistent_.size() + runtime_.size(); }
    std::size_t persistent_count() const { return persistent_.size(); }

    // Calls every listener, scene-wired first; `guard` wraps each call so one
    // failing listener does not stop the rest.
    template <class Guard>
    void invoke_guarded(Guard&& guard, Args... args) const {
        // Listeners may rewire the event while it fires; call a snapshot.
        const auto p = persistent_;
        const auto r = runtime_;
        for (const auto& l : p) guard([&] { l(args...); });
        for (const auto& l : r) guard([&] { l(args...); });
    }

private:
    std::vector<Listener> persistent_;
    std::vector<Listener> runtime_;
};

}  // namespace engine
