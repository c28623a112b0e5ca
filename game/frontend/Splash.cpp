/*
 * Keeps the screen awake, asks for 60 frames a second, then starts one of two coroutines that
 * differ only in the scene they load.
 */
#include "game/frontend/Splash.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace game {

void Splash::start() {
    engine().device().sleep_timeout = engine::kNeverSleep;
    engine().time().set_target_frame_rate(60);
    // The choice is made before the wait, so a flag changed during it has no effect.
    if (engine().store().get_int(Keys::Tatorial) == 1)
        start_coroutine(Load());
    else
        start_coroutine(SceneLoad());
}

engine::Routine Splash::Load() {
    co_await engine::wait_seconds(6.0);
    engine().load_scene("Menu");
}

engine::Routine Splash::SceneLoad() {
    co_await engine::wait_seconds(6.0);
    engine().load_scene("Gameplay");
}

}  // namespace game
