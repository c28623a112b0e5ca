#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "engine/Routine.hpp"
#include "engine/Ui.hpp"
#include "packages/vehicles/VehicleInput.hpp"

namespace pkg {
class PlayerCharacter;
class VehicleCamera;
}  // namespace pkg

namespace game {

// Where the vehicle and character packages take their input from.
enum class ControlMode : int { simple = 1, touch = 2 };

// The bridge between the gameplay scene's on-screen driving controls and the
// vehicle packages. The driving input lives in static fields that the car and
// bike physics, the vehicle entry component and the character controller
// read; this class puts the player into and out of vehicles (the entry
// component does the boarding itself when it sees `driving` change), locks
// both for 3 s after each change, resets every vehicle 50 s after the player
// gets out, fires the tank's gun, cycles the chase camera and sells vehicle
// and tank unlocks for rewarded ads.
class GameControl : public engine::Behaviour {
public:
    GameControl() = default;
    GameControl(const GameControl&) = default;
    ~GameControl() override;

    // True while the tank's fire button is held.
    bool Fire = false;
    // The kind of vehicle the player stands at: 0 car or bike, 1 helicopter, 2 tank.
    int vehicleCode = 0;
    engine::Ref<engine::GameObject> ShootBtn{"ShootBtn"};  // on while in the tank
    engine::Ref<engine::GameObject> NitroBtn{"NitroBtn"};  // off while in the tank

    // Set when the behaviour is created; cleared when it goes.
    static GameControl* manager;

    engine::Ref<pkg::PlayerCharacter> controls{"controls"};
    engine::Ref<engine::GameObject> playerControls{"playerControls"};  // the on-foot overlay

    // Driving input. The packages own the storage (they cannot see the game);
    // these names are the game's view of the same values.
    static inline float& accelFwd = pkg::VehicleInput::accel_fwd;
    static inline float& accelBack = pkg::VehicleInput::accel_back;
    static inline float& steerAmount = pkg::VehicleInput::steer_amount;
    static inline bool& shift = pkg::VehicleInput::shift;
    static inline bool& brake = pkg::VehicleInput::brake;
    static inline bool& driving = pkg::VehicleInput::driving;
    static inline bool& jump = pkg::VehicleInput::jump;

    // Published to the packages when the behaviour is created.
    ControlMode controlMode = ControlMode::simple;

    engine::Ref<engine::GameObject> getInVehicle{"getInVehicle"};
    // Unlocks the locked vehicle at hand with a rewarded ad.
    engine::Ref<engine::GameObject> RewardedgetInVehicle{"RewardedgetInVehicle"};
    engine::Ref<engine::Image> RewardedgetInVehicleSprite{"RewardedgetInVehicleSprite"};
    // Taken from the traffic manager on the first frame.
    engine::Ref<pkg::VehicleCamera> vehicleCamera{"vehicleCamera"};
    // Lock-out after getting in or out, in seconds; 0 when free.
    float drivingTimer = 0.0f;

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

    // Bound to the driving buttons and the steering control.
    static void VehicleAccelForward(float amount);
    static void VehicleAccelBack(float amount);
    static void VehicleSteer(float amount);
    static void VehicleHandBrake(bool HBrakeing);
    static void VehicleShift(bool Shifting);

    void GetInVehicle();
    void GetOutVehicle();
    // Clears the held driving flags before the scene is left. The accelerator
    // and steering values stay: the next touch of those controls overwrites them.
    static void Restart();
    static void Jumping();
    void ResetVehical();
    void CameraSwitch();
    // The tank's fire button, pressed and released.
    void OnPointerDown();
    void OnPointerUp();
    void HelecoptorReward();
    void rewardedGetin();
    void rewardTank();
    void TankReward();
    void playerprefcar();
    void enableCorshire(bool enable);

    // After getting out: the on-foot controls come back 3 s later.
    engine::Routine wait();

private:
    void HideCrosshair();
};

// Leaving the vehicle at the end of a scripted drive. A vehicle that arrives
// within 3 s of boarding finds the get-out locked, which would leave the
// player seated in a car that is about to vanish: this asks again once the
// lock runs out and gives the vehicle entry a frame to put the player down.
// It takes the place of a nested routine, which would resume in another slot
// of the frame: the routine that owns it keeps its order.
//
//     for (DriveEndGetOut get_out; get_out.pending();) co_await engine::next_frame();
class DriveEndGetOut {
public:
    // True while the routine must wait one more frame.
    bool pending();

private:
    enum class Stage { first, locked, asked };
    Stage stage_ = Stage::first;
    engine::Ref<GameControl> control_;
};

}  // namespace game
