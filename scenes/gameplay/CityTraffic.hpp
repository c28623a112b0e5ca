#pragma once

#include "scenes/gameplay/CombatContent.hpp"
#include "scenes/gameplay/GameplayScene.hpp"

namespace engine {
class EngineServices;
}

namespace scenes {

// Puts the city's traffic where it belongs: every traffic car on a lane loop
// (spread along it, heading for its next point), cars made later on the
// first loop, every walker on a sidewalk loop, new walkers and cars appearing
// at sidewalk corners; and hands the traffic manager the chase camera.
void adopt_city_traffic(engine::EngineServices& e, const GameplayObjects& objects, const CombatObjects& combat);

}  // namespace scenes
