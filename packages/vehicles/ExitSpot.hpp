#pragma once

#include <optional>

#include "engine/Object.hpp"

namespace pkg {

// Where a player getting out of `vehicle` can stand. `door` is the spot to
// try first, in the vehicle's own space (where the player's feet go); then the
// same spot beside the other side, then behind, then in front, each as far
// beyond the body as the door is beyond its side, then all four again farther
// out. A spot counts when the player's capsule there meets nothing solid but
// the player and the vehicle (the physics overlap query) and solid ground lies
// just under it. Nothing when no spot is free: the caller decides (the roof,
// or a helicopter's exit point in the air).
std::optional<engine::Vec3> free_exit_spot(const engine::GameObject& vehicle, const engine::GameObject& player,
                                           engine::Vec3 door);

}  // namespace pkg
