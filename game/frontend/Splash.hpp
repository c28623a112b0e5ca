#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Routine.hpp"

namespace game {

// The name-based boot router, gated by the tutorial: 6 seconds after its
// first frame it loads "Menu" once the tutorial is done, else "Gameplay".
class Splash : public engine::Behaviour {
public:
    void start() override;
    engine::Routine Load();
    engine::Routine SceneLoad();
};

}  // namespace game
