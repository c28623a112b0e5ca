#pragma once

#include <string>

#include "engine/Behaviour.hpp"
#include "engine/Ui.hpp"

namespace game {

// On the handle volume of a vehicle unlocked by a rewarded ad: the volume is
// tagged "HandleTrigger" (enterable) while the stored flag under `name` is
// non-zero and "RewardedLock" otherwise, checked when created and every frame,
// so an unlock paid out now opens the vehicle on the next frame and on every
// later launch. `sprite` is the picture the unlock button shows.
class SpriteHandler : public engine::Behaviour {
public:
    engine::Sprite sprite;
    std::string name;
    bool isrewarded = false;  // kept for the scene data; nothing reads it

    void awake() override;
    void update() override;

private:
    void Refresh();
};

}  // namespace game
