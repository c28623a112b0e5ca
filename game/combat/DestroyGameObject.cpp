#include "game/combat/DestroyGameObject.hpp"

#include "engine/EngineServices.hpp"
#include "packages/traffic/TrafficAiController.hpp"

namespace game {

void DestroyGameObject::Die() { start_coroutine(DelayedRemoval()); }

engine::Routine DestroyGameObject::DelayedRemoval() {
    co_await engine::wait_seconds(5.0);
    Remove();
}

void DestroyGameObject::Remove() {
    // Several removals can be due for one object (a second death, or the
    // far-and-unseen check in the same frame as the delayed removal); the
    // traffic counts must drop only once, or the city would fill beyond its cap.
    if (removed_) return;
    removed_ = true;
    if (!isPlayerVehicals) engine().destroy(*myRoot);
    if (auto* traffic = pkg::TrafficAiController::instance) {
        if (human) --traffic->live_npcs;
        if (vehicle) --traffic->live_vehicles;
    }
}

void DestroyGameObject::update() {
    auto* traffic = pkg::TrafficAiController::instance;
    if (!traffic || removed_) return;
    const auto* player = traffic->player.try_get();
    if (!player) return;
    const float distance = glm::distance(game_object().position(), player->position());
    if (distance > clearDistance && !myBody->is_visible) Remove();
}

}  // namespace game
