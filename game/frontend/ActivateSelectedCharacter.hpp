#pragma once

#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace game {

// In the gameplay scene: shows the character confirmed in the menu
// ("Selectedcharactor") and hides the others.
class ActivateSelectedCharacter : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> characters;  // shop order

    void start() override;
};

}  // namespace game
