#pragma once

namespace pkg {
class PlayerCharacter;
}

namespace game {

// Gives the character package's player character the game's meaning of its
// two actions: firing fires the gun the weapon inventory has selected, and a
// fatal fall is the gameplay manager's player death.
void LinkPlayerCharacter(pkg::PlayerCharacter& character);

}  // namespace game
