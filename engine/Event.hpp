#pragma once

#include <functional>
#include <vector>

namespace engine {

// An event with listeners: a widget's click or value change, or a simulated
// service's callback. Listeners wired by a scene builder stay for the owner's
// life; listeners code adds can be removed again, one by the id it was given
// or all at once, and removing them all leaves the scene-wired ones in place.
// Each listener runs as many times as it was added, scene-wired ones first,
// then the others in the order they were added.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Scene wiring, as a scene editor would hold it.
    void add_persistent_listener(Listener l) { persistent_.push_back(std::move(l)); }
    // Added by game code at run time; the id is for remove_listener().
    int add_listener(Listener l) {
        runtime_.push_back({next_id_, std::move(l)});
        return next_id_++;
    }
    void remove_listener(int id) {
        std::erase_if(runtime_, [id](const Entry& e) { return e.id == id; });
    }
    // Removes every listener game code added; scene-wired ones stay.
    void remove_all_listeners() { runtime_.clear(); }

    std::size_t listener_count() const { return persistent_.size() + runtime_.size(); }
    std::size_t persistent_count() const { return persistent_.size(); }

    // Calls every listener; `guard` wraps each call so one failing listener
    // does not stop the rest.
    template <class Guard>
    void invoke_guarded(Guard&& guard, Args... args) const {
        // Listeners may rewire the event while it fires; call a snapshot.
        const auto p = persistent_;
        const auto r = runtime_;
        for (const auto& l : p) guard([&] { l(args...); });
        for (const auto& e : r) guard([&] { e.listener(args...); });
    }

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Listener> persistent_;
    std::vector<Entry> runtime_;
    int next_id_ = 1;
};

}  // namespace engine
