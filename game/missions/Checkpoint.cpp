/*
 * Tests for a subscriber first, since calling an empty std::function throws.
 */
#include "game/missions/Checkpoint.hpp"

#include "engine/EngineServices.hpp"

namespace game {

void Checkpoint::on_trigger_enter(engine::Collider& /*other*/) {
    engine().log().info("Activate");
    if (CheckpointActivated) CheckpointActivated();
}

}  // namespace game
