#pragma once

#include <cstddef>
#include <functional>
#include <memory>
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

    Event() = default;
    // A copy (an object copied from a template) has listeners of its own:
    // copying them copies what they hold, references the copy then points
    // at its own objects.
    Event(const Event& o) : lists_(o.lists_ ? std::make_shared<Lists>(*o.lists_) : nullptr), next_id_(o.next_id_) {}
    Event& operator=(const Event& o) {
        if (this != &o) *this = Event(o);
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    // Scene wiring, as a scene editor would hold it.
    void add_persistent_listener(Listener l) { own().persistent.push_back(std::move(l)); }
    // Added by game code at run time; the id is for remove_listener().
    int add_listener(Listener l) {
        own().runtime.push_back({next_id_, std::move(l)});
        return next_id_++;
    }
    void remove_listener(int id) {
        if (!lists_) return;
        std::erase_if(own().runtime, [id](const Entry& e) { return e.id == id; });
    }
    // Removes every listener game code added; scene-wired ones stay.
    void remove_all_listeners() {
        if (lists_ && !lists_->runtime.empty()) own().runtime.clear();
    }

    std::size_t listener_count() const { return lists_ ? lists_->persistent.size() + lists_->runtime.size() : 0; }
    std::size_t persistent_count() const { return lists_ ? lists_->persistent.size() : 0; }

    // Calls every listener; `guard` wraps each call so one failing listener
    // does not stop the rest.
    template <class Guard>
    void invoke_guarded(Guard&& guard, Args... args) const {
        if (!lists_) return;
        // Listeners may rewire the event while it fires, and the ones called
        // are those there when it began: the call holds on to the lists,
        // and a change made meanwhile goes to a copy of its own (see own()).
        const std::shared_ptr<const Lists> held = lists_;
        for (const auto& l : held->persistent) guard([&] { l(args...); });
        for (const auto& e : held->runtime) guard([&] { e.listener(args...); });
    }

private:
    struct Entry {
        int id;
        Listener listener;
    };
    struct Lists {
        std::vector<Listener> persistent;
        std::vector<Entry> runtime;
    };
    // The lists to change. They are shared while the event fires: firing
    // then takes no copy of its listeners, which would allocate on every
    // call, and a change made while they are shared copies them first.
    Lists& own() {
        if (!lists_)
            lists_ = std::make_shared<Lists>();
        else if (lists_.use_count() > 1)
            lists_ = std::make_shared<Lists>(*lists_);
        return *lists_;
    }
    std::shared_ptr<Lists> lists_;
    int next_id_ = 1;
};

}  // namespace engine
