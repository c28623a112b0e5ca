/*
 * Scales the turn by frame time, so its speed is independent of frame rate.
 */
#include "game/frontend/Toolkit_Rotate.hpp"

#include "engine/EngineServices.hpp"

namespace game {

void Toolkit_Rotate::update() {
    const float dt = engine().time().delta_time();
    game_object().rotate(engine::Vec3(X * dt, Y * dt, Z * dt));
}

}  // namespace game
