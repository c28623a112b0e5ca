#include "game/frontend/ActivateSelectedCharacter.hpp"

#include <string>

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace game {

void ActivateSelectedCharacter::start() {
    for (auto& c : characters) c->set_active(false);
    int s = engine().store().get_int(Keys::Selectedcharactor);
    // A stored index this scene has no character for (an older store, a
    // damaged value) would leave the player invisible: play character 0.
    if (s < 0 || s >= static_cast<int>(characters.size())) {
        engine().log().error("ActivateSelectedCharacter: no character " + std::to_string(s) + " among " +
                             std::to_string(characters.size()) + "; showing character 0");
        s = 0;
    }
    engine::at(characters, s, "characters")->set_active(true);
}

}  // namespace game
