#include "sdk/Services.hpp"

#include <vector>

#include "engine/Engine.hpp"

namespace sdk {

Services::Services() : mediation(*this), network(*this), consent(*this), analytics(*this) {}

Services::~Services() = default;

void Services::after(double seconds, std::function<void()> call) {
    timers_.emplace(std::make_pair(now() + (seconds > 0.0 ? seconds : 0.0), seq_++), std::move(call));
}

void Services::update() {
    mediation.tick(engine().time().unscaled_delta_time());
    // Calls that come due now; those they schedule wait for a later frame.
    const double t = now();
    std::vector<std::function<void()>> due;
    while (!timers_.empty() && timers_.begin()->first.first <= t) {
        due.push_back(std::move(timers_.begin()->second));
        timers_.erase(timers_.begin());
    }
    for (auto& call : due) guarded("simulated service callback", call);
}

void Services::guarded(const char* what, const std::function<void()>& f) noexcept {
    engine().guarded(what, this, f);
}

bool Services::online() const { return engine().device().reachability != engine::Reachability::NotReachable; }

double Services::now() const { return engine().time().unscaled_time(); }

}  // namespace sdk
