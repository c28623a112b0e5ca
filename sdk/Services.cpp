#include "sdk/Services.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/EngineServices.hpp"

namespace sdk {

Services::Services() : mediation(*this), network(*this), consent(*this), analytics(*this) {}

Services::~Services() = default;

// The heap's order: the soonest first, and of two due at once the one asked for first.
bool Services::later(const Timer& a, const Timer& b) { return a.at != b.at ? a.at > b.at : a.seq > b.seq; }

void Services::after(double seconds, std::function<void()> call) {
    timers_.push_back({now() + (seconds > 0.0 ? seconds : 0.0), seq_++, std::move(call)});
    std::push_heap(timers_.begin(), timers_.end(), later);
}

void Services::update() {
    mediation.tick(engine().time().unscaled_delta_time());
    // Calls that come due now; those they schedule wait for a later frame.
    const double t = now();
    due_.clear();
    while (!timers_.empty() && timers_.front().at <= t) {
        std::pop_heap(timers_.begin(), timers_.end(), later);
        due_.push_back(std::move(timers_.back().call));
        timers_.pop_back();
    }
    // Walked by position: a call's own call to `after` adds to the timers only.
    for (std::size_t i = 0; i < due_.size(); ++i) guarded("simulated service callback", due_[i]);
    due_.clear();
}

void Services::run_guarded(const char* what, const std::function<void()>& f) noexcept {
    engine().guarded(what, this, f);
}

bool Services::online() const { return engine().device().reachability != engine::Reachability::NotReachable; }

double Services::now() const { return engine().time().unscaled_time(); }

}  // namespace sdk
