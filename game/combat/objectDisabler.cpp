/*
 * A coroutine begun in start waits 7 seconds, then deactivates the owning object.
 */
#include "game/combat/objectDisabler.hpp"

namespace game {

void objectDisabler::start() { start_coroutine(SwitchOffLater()); }

engine::Routine objectDisabler::SwitchOffLater() {
    co_await engine::wait_seconds(7.0);
    game_object().set_active(false);
}

}  // namespace game
