#pragma once

namespace engine {
class GameObject;
}

namespace pkg {
class VehicleEntry;
}

namespace game {

// Gives the vehicle entry component the game's meaning of a locked vehicle:
// standing at one opens the rewarded unlock button with the lock's picture
// and records its unlock key as the gameplay manager's `carname`; walking
// away closes it again. At the tank's lock (key "rewardtank") `tank_offer`,
// the panel with the tank's own ad and coin purchase, shows as well. F at a
// keyboard runs `GameControl`'s get-in and get-out, as the on-screen buttons do.
void LinkVehicleEntry(pkg::VehicleEntry& entry, engine::GameObject* tank_offer = nullptr);

}  // namespace game
