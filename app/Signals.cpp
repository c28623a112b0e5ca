#include "app/Signals.hpp"

#include <initializer_list>

namespace app {

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void on_stop_signal(int signal) {
    if (g_stop_signal == 0) g_stop_signal = signal;
}

}  // namespace

const volatile std::sig_atomic_t* catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    // Restarted calls keep a store write or a log line whole; the handler
    // goes back to the default after one signal, so a second one still stops
    // a game that does not.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
    return &g_stop_signal;
}

int stop_signal() { return static_cast<int>(g_stop_signal); }

}  // namespace app
