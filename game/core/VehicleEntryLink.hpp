#pragma once

namespace pkg {
class VehicleEntry;
}

namespace game {

// Gives the vehicle entry component the game's meaning of a locked vehicle:
// standing at one opens the rewarded unlock button with the lock's picture
// and records its unlock key as the gameplay manager's `carname`; walking
// away closes it again.
void LinkVehicleEntry(pkg::VehicleEntry& entry);

}  // namespace game
