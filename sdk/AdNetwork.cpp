/*
 * Simulates an ad network's start-up, handing its scripted outcome to a callback the host runs
 * later.
 */
#include "sdk/AdNetwork.hpp"

#include "sdk/Services.hpp"

namespace sdk {

const char* state_name(AdapterState s) { return s == AdapterState::Ready ? "Ready" : "NotReady"; }

AdNetwork::AdNetwork(Services& host) : host_(host) {}

void AdNetwork::initialize(std::function<void(const std::optional<InitializationStatus>&)> done) {
    ++initialize_calls_;
    // `init_delay` is read now, the scripted outcome only when the callback runs, so changes made
    // meanwhile still count.
    host_.after(init_delay, [this, done = std::move(done)] {
        if (!done) return;
        if (ends_without_status) {
            done(std::nullopt);
            return;
        }
        done(InitializationStatus{adapters});
    });
}

}  // namespace sdk
