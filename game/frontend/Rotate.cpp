/*
 * Each frame turns the object by 20 times the frame's seconds: 0.05 s gives 1 degree.
 */
#include "game/frontend/Rotate.hpp"

#include "engine/EngineServices.hpp"

namespace game {

void Rotate::update() {
    const float dt = engine().time().delta_time();
    game_object().rotate_around(target->position(), engine::Vec3(0.0f, 1.0f, 0.0f), 20.0f * dt);
}

}  // namespace game
