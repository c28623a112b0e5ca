/*
 * Two seconds after being enabled, a pooled object is switched off, while one outside the pool is
 * destroyed, even if disabled sooner.
 */
#include "game/combat/PoolDisable.hpp"

#include "engine/EngineServices.hpp"

namespace game {

void PoolDisable::on_enable() { start_coroutine(SwitchOffLater()); }

void PoolDisable::on_disable() {
    if (!inPool) engine().destroy(game_object());
}

engine::Routine PoolDisable::SwitchOffLater() {
    co_await engine::wait_seconds(2.0);
    if (inPool)
        game_object().set_active(false);
    else
        engine().destroy(game_object());
}

}  // namespace game
