/*
 * Scales each axis speed by frame time: 90 over 0.5 s turns 45 degrees.
 */
#include "game/frontend/Rotate_load.hpp"

#include "engine/EngineServices.hpp"

namespace game {

void Rotate_load::update() {
    const float dt = engine().time().delta_time();
    game_object().rotate(engine::Vec3(X * dt, Y * dt, Z * dt));
}

}  // namespace game
