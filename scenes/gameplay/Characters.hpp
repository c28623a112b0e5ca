#pragma once

namespace engine {
class EngineServices;
}

namespace scenes {

struct GameplayObjects;

// The player's character models, one per shop character, under the player
// object, with the behaviour that shows the one confirmed in the menu.
void add_characters(engine::EngineServices& e, GameplayObjects& objects);

}  // namespace scenes
