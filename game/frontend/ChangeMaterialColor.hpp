#pragma once

#include <memory>

#include "engine/Behaviour.hpp"
#include "engine/Material.hpp"

namespace game {

// Gives a material asset a random main colour on the first frame, and on
// demand. Every object drawn with that material changes with it.
class ChangeMaterialColor : public engine::Behaviour {
public:
    std::shared_ptr<engine::Material> targetMaterial;

    void start() override;
    void ChangeRandomColor();
};

}  // namespace game
