#include "game/frontend/PostBootRoute.hpp"

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace game {

void PostBootRoute(engine::Engine& engine) {
    constexpr int kMenu = 1;
    constexpr int kGameplay = 2;
    engine.load_scene(engine.store().get_int(Keys::MainMenuTot) == 1 ? kMenu : kGameplay);
}

}  // namespace game
