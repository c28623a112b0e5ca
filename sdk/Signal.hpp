#pragma once

#include <functional>
#include <vector>

namespace sdk {

// One event of a simulated service. Handlers run in the order they were
// attached, each as many times as it was attached, and a handler may attach
// or remove others while the event fires (it then sees the old list).
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for remove().
    int attach(Handler h) {
        handlers_.push_back({next_id_, std::move(h)});
        return next_id_++;
    }
    void remove(int id) { std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; }); }
    void clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }

    // `guard` wraps each call, so one failing handler does not stop the rest.
    template <class Guard>
    void emit(Guard&& guard, Args... args) const {
        const auto snapshot = handlers_;
        for (const auto& e : snapshot) guard([&] { e.handler(args...); });
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int next_id_ = 1;
};

}  // namespace sdk
