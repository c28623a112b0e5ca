#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace game {

// The bridge between the gameplay scene's on-screen driving controls and the
// vehicle packages. The driving input lives in static fields that the car and
// bike physics, the vehicle entry component and the character controller read.
//
// For now it carries the single instance, the rewarded unlock button the
// wallet switches off, the input fields and their reset on leaving the scene.
class GameControl : public engine::Behaviour {
public:
    GameControl() = default;
    GameControl(const GameControl&) = default;
    ~GameControl() override;

    // Set when the behaviour is created; cleared when it goes.
    static GameControl* manager;

    // Driving input.
    static float accelFwd;
    static float accelBack;
    static float steerAmount;
    static bool shift;
    static bool brake;
    static bool driving;
    static bool jump;

    // Unlocks the locked vehicle at hand with a rewarded ad.
    engine::Ref<engine::GameObject> RewardedgetInVehicle{"RewardedgetInVehicle"};

    void awake() override;
    void on_destroy() override;

    // Clears the held driving flags before the scene is left. The accelerator
    // and steering values stay: the next touch of those controls overwrites them.
    static void Restart();
};

}  // namespace game
