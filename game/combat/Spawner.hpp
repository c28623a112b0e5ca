#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace game {

// Makes a copy of a template every `spawnFrequency` seconds while it drives
// itself forward in a circle, a fixed step and turn per frame.
class Spawner : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> prefabToSpawn{"prefabToSpawn"};
    float spawnFrequency = 6.0f;
    bool spawnOnStart = false;
    bool move = true;
    float moveAmount = 5.0f;
    float turnAmount = 5.0f;

    void start() override;
    void update() override;

    void Spawn();

private:
    float spawnTimer = 0.0f;
};

}  // namespace game
