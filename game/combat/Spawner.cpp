#include "game/combat/Spawner.hpp"

#include "engine/EngineServices.hpp"

namespace game {

void Spawner::start() {
    if (spawnOnStart) Spawn();
}

void Spawner::Spawn() {
    if (const auto* prefab = prefabToSpawn.try_get())
        engine().instantiate(*prefab, game_object().position(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void Spawner::update() {
    spawnTimer += engine().time().delta_time();
    if (spawnTimer >= spawnFrequency) {
        spawnTimer = 0.0f;
        Spawn();
    }
    // Per frame on purpose: the circle's size follows the frame rate.
    game_object().translate(engine::Vec3(0.0f, 0.0f, moveAmount));
    game_object().rotate(engine::Vec3(0.0f, turnAmount, 0.0f));
}

}  // namespace game
