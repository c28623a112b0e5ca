#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace game {

// Orbits its object about the vertical world axis through `target`, 20
// degrees per second of scaled time, turning the object with it.
class Rotate : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target{"target"};
    void update() override;
};

}  // namespace game
