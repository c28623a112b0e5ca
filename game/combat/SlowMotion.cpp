/*
 * Sets the time scale every frame while enabled: 0.25 gives a fixed step of 0.005, 1 gives 0.02.
 */
#include "game/combat/SlowMotion.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Input.hpp"

namespace game {

void SlowMotion::update() {
    if (!enableSloMo) return;
    auto& time = engine().time();
    time.set_time_scale(engine().input().get_key(engine::Key::Q) ? 0.25f : 1.0f);
    time.set_fixed_delta_time(time.time_scale() * 0.02f);
}

}  // namespace game
