#pragma once

// Asking the game to stop from outside: SIGTERM, SIGINT, SIGHUP and SIGQUIT
// end the run at the end of the frame under way, as closing the window does,
// so the last save is committed, a recording is whole and the log says where
// the run stopped. A second signal of the same kind, for a run that does not
// stop, acts as it would have without this.

#include <csignal>

namespace app {

// Installs the handlers; the returned flag holds the first signal's number
// (0 until one arrives), for engine::Engine::set_stop_flag.
const volatile std::sig_atomic_t* catch_stop_signals();

// The signal that asked the run to stop, or 0.
int stop_signal();

// The exit code of a run a signal stopped, as shells report one: 128 + its number.
inline int exit_code_for_signal(int signal) { return 128 + signal; }

}  // namespace app
