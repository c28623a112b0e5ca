/*
 * The coroutine started on creation replaces whatever quality level is stored with one chosen from
 * system memory, then applies that same level.
 */
#include "game/frontend/ToolKit_Optimizer.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace game {

int ToolKit_Optimizer::QualityForMemory(int megabytes) {
    // Bounds are exclusive and tested from the top: 3500 gives 2, 3501 gives 3, and 1500 or less
    // gives 0.
    if (megabytes > 3500) return 3;
    if (megabytes > 2500) return 2;
    if (megabytes > 1500) return 1;
    return 0;
}

void ToolKit_Optimizer::awake() {
    engine().device().sleep_timeout = engine::kNeverSleep;
    start_coroutine(wait());
}

engine::Routine ToolKit_Optimizer::wait() {
    co_await engine::wait_seconds(waitTime);
    engine().time().set_target_frame_rate(60);
    engine().time().set_vsync_count(0);
    const int level = QualityForMemory(engine().device().system_memory_mb);
    engine().store().set_int(Keys::Quality, level);
    engine().device().set_quality_level(level, true);
}

}  // namespace game
