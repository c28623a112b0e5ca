#pragma once

#include "engine/Object.hpp"

namespace pkg {

// Where a player getting out of `vehicle` can stand: the point `gap` beyond
// the driver's side (its left), else beyond the other side, else behind, else
// in front, then the same again farther out. A spot counts when the player's
// capsule there meets nothing solid but the player and the vehicle (the
// physics overlap query) and solid ground lies under it; a vehicle walled in
// on every side lets the player out onto its roof rather than into a wall.
// The spot is where the player's feet go, on the ground the vehicle stands on.
engine::Vec3 exit_spot(const engine::GameObject& vehicle, const engine::GameObject& player, float gap);

}  // namespace pkg
