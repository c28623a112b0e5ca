/*
 * Turns one stored flag into a scene index and loads that scene.
 */
#include "game/frontend/PostBootRoute.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace game {

void PostBootRoute(engine::EngineServices& engine) {
    // Both numbers must follow the scene list's order, since the load goes by index.
    constexpr int kMenu = 1;
    constexpr int kGameplay = 2;
    engine.load_scene(engine.store().get_int(Keys::MainMenuTot) == 1 ? kMenu : kGameplay);
}

}  // namespace game
