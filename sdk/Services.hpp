#pragma once

// The simulated platform services the game's ad, consent and analytics code
// talks to: ad mediation, the ad network, user consent, and analytics with
// push messages. They stand where a phone's SDKs would, and behave like them
// closely enough to play and test the game: calls answer later, on the main
// thread; ads, the consent dialog, banners and the MREC appear as ordinary UI
// objects made of engine widgets, so the window, a headless bot and a test
// close them by clicking the same buttons a player would.
//
// Ownership: one sdk::Services component owns all four services. The boot
// scene's builder puts it on the ad object that survives every scene load,
// next to the ad facade and the mediation manager, and hands each game
// behaviour that needs it a reference (their `Sdk` field), as a scene editor
// would. It therefore lives exactly as long as the ad stack, once per run,
// and a test reaches it through that same object to script outcomes before
// the first frame. Timers of the services run in unscaled time: an ad keeps
// counting down while the game is paused under it.
//
// Every outcome is scriptable (fields and queues on each service, all
// documented there); the defaults play well: the SDKs start, ads load after
// about a second and a consent dialog waits for the player's choice.
// Internet reachability is the engine's device service: offline, nothing
// loads.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.hpp"
#include "sdk/AdMediation.hpp"
#include "sdk/AdNetwork.hpp"
#include "sdk/Analytics.hpp"
#include "sdk/Consent.hpp"

namespace sdk {

class Services : public engine::Behaviour {
public:
    Services();
    Services(const Services&) = delete;
    ~Services() override;

    AdMediation mediation;
    AdNetwork network;
    Consent consent;
    Analytics analytics;

    void update() override;

    // Runs `call` once after `seconds` of unscaled time, in this component's
    // per-frame hook: the services' callbacks always arrive later, on the main thread.
    void after(double seconds, std::function<void()> call);
    // Calls `f` inside the engine's error boundary, naming the service. `f`
    // is called where it lives, by reference: an event's call carries its
    // listener and arguments, more than a std::function holds without
    // allocating.
    template <class F>
    void guarded(const char* what, F&& f) noexcept {
        run_guarded(what, std::cref(f));
    }
    bool online() const;
    double now() const;

private:
    // Due time, then the order they were asked for. The timers are a heap
    // in a list that keeps its room, and the calls that come due are moved
    // to a second list that keeps its room too: a service waiting on a
    // timer every few seconds makes no allocation for it once play has
    // settled.
    struct Timer {
        double at;
        std::uint64_t seq;
        std::function<void()> call;
    };
    static bool later(const Timer& a, const Timer& b);
    void run_guarded(const char* what, const std::function<void()>& f) noexcept;
    std::vector<Timer> timers_;
    std::vector<std::function<void()>> due_;
    std::uint64_t seq_ = 0;
};

}  // namespace sdk
