#include "game/core/GameControl.hpp"

#include <algorithm>

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/ads/AdManager.hpp"
#include "game/combat/Weapon.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "game/core/Tank.hpp"
#include "packages/traffic/TrafficAiController.hpp"
#include "packages/vehicles/VehicleCamera.hpp"

namespace game {

namespace {

constexpr float kLockOut = 3.0f;      // seconds between two changes of seat
constexpr double kResetDelay = 50.0;  // seconds after getting out
constexpr const char* kResetCall = "ResetVehical";

GameManager& Manager() { return engine::require(GameManager::Instance, "GameManager.Instance"); }

// The weapon the player holds: the inventory's current index into its list.
Weapon& CurrentWeapon() {
    WeaponHandler& inventory = engine::require(WeaponHandler::instance, "WeaponHandler.instance");
    return engine::at(inventory.weapon_Weapons, inventory.weapon_Id, "weapon_Weapons").get();
}

}  // namespace

GameControl* GameControl::manager = nullptr;

GameControl::~GameControl() {
    if (manager == this) manager = nullptr;
}

void GameControl::awake() {
    manager = this;
    pkg::VehicleInput::mode = controlMode == ControlMode::touch ? pkg::InputMode::Touch : pkg::InputMode::Simple;
}

void GameControl::start() {
    // The traffic manager may sit under an object that is still switched off
    // (the tutorial keeps the city's traffic away), so it is looked up among
    // every object rather than through its instance, which only exists once
    // it has woken.
    if (vehicleCamera) return;
    for (const auto& o : engine().objects()) {
        if (o->destroyed() || o->is_template()) continue;
        if (auto* traffic = o->get_component<pkg::TrafficAiController>()) {
            vehicleCamera = traffic->vehicle_camera;
            if (vehicleCamera) return;
        }
    }
    // Without one the camera button reports the missing `vehicleCamera` when pressed.
}

void GameControl::on_destroy() {
    if (manager == this) manager = nullptr;
}

void GameControl::update() {
    drivingTimer = std::max(0.0f, drivingTimer - engine().time().delta_time());
    // The tank's gun follows the fire button every frame, in the tank or not.
    Weapon& gun = Manager().gameManager_Tank->Gun.get();
    if (Fire)
        gun.ShootDown();
    else
        gun.ShootUp();
}

// ------------------------------------------------------------------ driving input

void GameControl::VehicleAccelForward(float amount) { accelFwd = amount; }
void GameControl::VehicleAccelBack(float amount) { accelBack = amount; }
void GameControl::VehicleSteer(float amount) { steerAmount = amount; }
void GameControl::VehicleHandBrake(bool HBrakeing) { brake = HBrakeing; }
void GameControl::VehicleShift(bool Shifting) { shift = Shifting; }

void GameControl::Restart() {
    shift = false;
    brake = false;
    driving = false;
    jump = false;
}

void GameControl::Jumping() { jump = true; }

// ------------------------------------------------------------------ seats

void GameControl::HideCrosshair() { CurrentWeapon().showCrosshair = false; }

void GameControl::GetInVehicle() {
    if (vehicleCode == 1) {
        Manager().GameManager_Get_In_Helicopter();
        RewardedgetInVehicle->set_active(false);
    } else if (drivingTimer == 0.0f) {
        driving = true;
        drivingTimer = kLockOut;
        playerControls->set_active(false);
        HideCrosshair();
        if (vehicleCode == 2) {
            ShootBtn->set_active(true);
            NitroBtn->set_active(false);
            RewardedgetInVehicle->set_active(false);
        }
    }
    cancel_invoke(kResetCall);
}

void GameControl::GetOutVehicle() {
    if (vehicleCode == 1) {
        Manager().GameManager_Get_Out_Helicopter();
    } else if (drivingTimer == 0.0f) {
        driving = false;
        drivingTimer = kLockOut;
        if (vehicleCode == 2) {
            ShootBtn->set_active(false);
            NitroBtn->set_active(true);
        }
        start_coroutine(wait());
    }
    // Even an ignored request schedules one; several may be pending.
    invoke(kResetCall, kResetDelay, [this] { ResetVehical(); });
}

engine::Routine GameControl::wait() {
    co_await engine::wait_seconds(3.0);
    playerControls->set_active(true);
    HideCrosshair();
}

void GameControl::ResetVehical() { Manager().GameManger_Rest_Vehicals(); }

void GameControl::HelecoptorReward() { GetInVehicle(); }

// ------------------------------------------------------------------ camera, tank gun, crosshair

void GameControl::CameraSwitch() {
    pkg::VehicleCamera& camera = vehicleCamera.get();
    camera.view_index += 1;
    if (camera.view_index > static_cast<int>(camera.extra_views.size())) camera.view_index = 0;
}

void GameControl::OnPointerDown() { Fire = true; }
void GameControl::OnPointerUp() { Fire = false; }

void GameControl::enableCorshire(bool enable) { CurrentWeapon().showCrosshair = enable; }

// ------------------------------------------------------------------ rewarded unlocks

void GameControl::rewardedGetin() {
    // The reward arrives after the ad closes; this behaviour may be gone by then.
    AdManager::Require().Applovin_Show_Rewarded_Ad([self = engine::Ref<GameControl>(this)] {
        if (GameControl* c = self.try_get()) {
            c->GetInVehicle();
            c->playerprefcar();
        }
    });
}

void GameControl::playerprefcar() {
    GameManager& gm = Manager();
    // Without a key (no lock prompt was open) there is nothing to unlock; an
    // empty key would only litter the store.
    if (gm.carname.empty()) {
        engine().log().error("GameControl: playerprefcar without a vehicle unlock key (GameManager.carname)");
        return;
    }
    engine().store().set_int(gm.carname, 1);
    gm.RewardHasBennGranted->set_active(true);
}

void GameControl::rewardTank() {
    AdManager::Require().Applovin_Show_Rewarded_Ad([self = engine::Ref<GameControl>(this)] {
        if (GameControl* c = self.try_get()) c->TankReward();
    });
}

void GameControl::TankReward() {
    engine().store().set_int(Keys::rewardtank, 1);
    Manager().RewardHasBennGranted->set_active(true);
}

bool DriveEndGetOut::pending() {
    switch (stage_) {
        case Stage::first:
            if (!GameControl::driving) return false;
            control_ = &engine::require(GameControl::manager, "GameControl.manager");
            stage_ = Stage::locked;
            [[fallthrough]];
        case Stage::locked:
            if (control_->drivingTimer > 0.0f) return true;
            control_->GetOutVehicle();
            stage_ = Stage::asked;
            return true;
        case Stage::asked: return false;
    }
    return false;
}

}  // namespace game
