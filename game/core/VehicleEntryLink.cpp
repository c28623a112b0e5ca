#include "game/core/VehicleEntryLink.hpp"

#include "engine/Errors.hpp"
#include "engine/Object.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "game/frontend/SpriteHandler.hpp"
#include "packages/vehicles/VehicleEntry.hpp"

namespace game {

void LinkVehicleEntry(pkg::VehicleEntry& entry, engine::GameObject* tank_offer) {
    const engine::Ref<engine::GameObject> offer(tank_offer);
    entry.on_lock = [offer](engine::GameObject& lock) {
        GameManager& gm = engine::require(GameManager::Instance, "GameManager.Instance");
        if (gm.isOn) return;
        auto* handler = lock.get_component<SpriteHandler>();
        if (!handler) throw engine::MissingReference("'RewardedLock' volume " + lock.name() + " has no SpriteHandler");
        GameControl& control = engine::require(GameControl::manager, "GameControl.manager");
        gm.isOn = true;
        control.RewardedgetInVehicle->set_active(true);
        control.RewardedgetInVehicleSprite->sprite = handler->sprite;
        gm.carname = handler->name;
        if (auto* o = offer.try_get()) o->set_active(handler->name == Keys::rewardtank);
    };
    entry.on_lock_left = [offer] {
        if (auto* o = offer.try_get()) o->set_active(false);
        // Also heard while the scene unloads, when the manager and the bridge
        // may be gone already: then there is no prompt left to close.
        if (GameControl* control = GameControl::manager)
            if (auto* button = control->RewardedgetInVehicle.try_get()) button->set_active(false);
        if (GameManager* gm = GameManager::Instance) gm->isOn = false;
    };
    // F at a keyboard asks what the on-screen get-in and get-out buttons ask.
    entry.request_in = [] { engine::require(GameControl::manager, "GameControl.manager").GetInVehicle(); };
    entry.request_out = [] { engine::require(GameControl::manager, "GameControl.manager").GetOutVehicle(); };
}

}  // namespace game
