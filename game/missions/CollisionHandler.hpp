#pragma once

#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ui.hpp"

namespace game {

class GameManager;

// On a weapon pickup spot: standing in it shows the gun prompt with this
// gun's picture and tells the inventory which gun is at hand (`reqGun`);
// leaving it, or the pickup being switched off while the player stands in
// it, hides the prompt and clears `reqGun` to -1.
class CollisionHandler : public engine::Behaviour {
public:
    // Weapon index of this pickup.
    int id = 0;
    // Pictures by weapon index.
    std::vector<engine::Sprite> sprite;

    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    void on_disable() override;

private:
    void close_prompt(GameManager& gm);

    bool player_inside_ = false;
};

}  // namespace game
