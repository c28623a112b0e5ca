/*
 * Both hooks recompute the tag from the store, so awake already sets it before the first update.
 */
#include "game/frontend/SpriteHandler.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"

namespace game {

void SpriteHandler::awake() { Refresh(); }

void SpriteHandler::update() { Refresh(); }

void SpriteHandler::Refresh() {
    game_object().set_tag(engine().store().get_int(name) != 0 ? "HandleTrigger" : "RewardedLock");
}

}  // namespace game
