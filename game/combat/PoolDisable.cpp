#include "game/combat/PoolDisable.hpp"

namespace game {

void PoolDisable::on_enable() { start_coroutine(SwitchOffLater()); }

engine::Routine PoolDisable::SwitchOffLater() {
    co_await engine::wait_seconds(2.0);
    game_object().set_active(false);
}

}  // namespace game
