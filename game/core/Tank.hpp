#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace game {

class Weapon;

// The tank's crush volume: a traffic vehicle ("Car") or a person ("Human")
// that comes into it dies at once. `Gun` is the tank's weapon, fired by the
// driving input bridge while the tank's fire button is held.
class Tank : public engine::Behaviour {
public:
    engine::Ref<Weapon> Gun{"Gun"};

    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
