#include "scenes/gameplay/PlayerVehicles.hpp"

#include <string>

#include "engine/Audio.hpp"
#include "engine/Camera.hpp"
#include "engine/Color.hpp"
#include "engine/EngineServices.hpp"
#include "engine/Input.hpp"
#include "engine/Physics.hpp"
#include "engine/Renderer.hpp"
#include "engine/Ui.hpp"
#include "game/combat/Weapon.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "game/core/SitHelicopter.hpp"
#include "game/core/SitTank.hpp"
#include "game/core/Tank.hpp"
#include "game/frontend/SpriteHandler.hpp"
#include "packages/helicopter/HelicopterController.hpp"
#include "packages/touch/HeldByButton.hpp"
#include "packages/touch/TouchButton.hpp"
#include "packages/traffic/CarComponents.hpp"
#include "packages/traffic/CarController.hpp"
#include "packages/vehicles/VehicleCamera.hpp"
#include "packages/vehicles/VehicleInput.hpp"
#include "scenes/Sounds.hpp"
#include "scenes/gameplay/SceneWidgets.hpp"

namespace scenes {

using engine::EngineServices;
using engine::GameObject;
using engine::Vec3;

namespace {

// The tank's price in coins.
constexpr int kTankPrice = 3000;

// A tap control wired to a driving-bridge operation.
template <class F>
GameObject& control_button(EngineServices& e, GameObject& parent, const char* name, game::GameControl& gc, F op) {
    GameObject& o = e.create(name, &parent);
    o.add_component<engine::Image>();
    o.add_component<engine::Button>().on_click.add_persistent_listener(
        [c = engine::Ref<game::GameControl>(&gc), op] { op(c.get()); });
    return o;
}

// F at a keyboard leaves the helicopter, as it leaves a car: it presses what
// the flying controls' get-out button presses. It sits on those controls, so
// it listens only in flight; the frame they come on (the F that boarded) is
// not a second press.
class KeyboardGetOut : public engine::Behaviour {
public:
    engine::Ref<game::GameControl> control{"control"};

    void on_enable() override { armed_ = false; }
    void update() override {
        if (!armed_) {
            armed_ = true;
            return;
        }
        if (pkg::VehicleInput::mode != pkg::InputMode::Simple) return;
        if (engine().input().get_key_down(engine::Key::F)) control->GetOutVehicle();
    }

private:
    bool armed_ = false;
};

}  // namespace

Vec3 get_in_area(Vec3 body) {
    // Wide at the sides, where the doors are and where a player walks past;
    // shorter at the ends, so cars parked nose to tail keep areas of their own.
    constexpr float kBesideSides = 2.0f;
    constexpr float kBeyondEnds = 1.0f;
    // Tall enough for a standing player's whole height from the ground up.
    constexpr float kAboveAndBelow = 1.0f;
    return body + Vec3(2.0f * kBesideSides, 2.0f * kAboveAndBelow, 2.0f * kBeyondEnds);
}

GameObject& handle_volume(EngineServices& e, GameObject& vehicle, const char* name, const char* tag, Vec3 size) {
    GameObject& handle = e.create(name, &vehicle);
    handle.set_tag(tag);
    // Trigger volumes sit on the layer shots pass through.
    handle.set_layer(engine::kIgnoreRaycastLayer);
    auto& volume = handle.add_component<engine::BoxCollider>();
    volume.is_trigger = true;
    volume.size = size;
    return handle;
}

// The engine of a vehicle the player drives: it runs while someone is at the wheel.
void engine_sound(GameObject& v, const char* clip, engine::Rigidbody& body, pkg::CarController& drive) {
    auto& sound = v.add_component<engine::AudioSource>();
    sound.clip = scenes::sound(clip);
    auto& parts = v.add_component<pkg::CarComponents>();
    parts.engine_sound = sound;
    parts.body = body;
    parts.driven_by = drive;
}

// A vehicle of the player's: a body that stops when the player leaves it,
// car or bike physics, and the volume where the player gets in.
GameObject& player_vehicle(EngineServices& e, const char* name, Vec3 at, float heading, bool bike) {
    GameObject& v = e.create(name);
    v.set_tag("Vehicle");
    v.set_position(at);
    v.set_euler_angles(Vec3(0.0f, heading, 0.0f));
    auto& body = v.add_component<engine::Rigidbody>();
    body.mass = bike ? 200.0f : 1200.0f;
    const Vec3 size = bike ? Vec3(0.8f, 1.2f, 2.0f) : Vec3(2.0f, 1.5f, 4.5f);
    v.add_component<engine::BoxCollider>().size = size;
    v.add_component<engine::Renderer>();
    pkg::CarController& drive = bike ? v.add_component<pkg::BikeController>() : v.add_component<pkg::CarController>();
    drive.body = &body;
    drive.hold_when_idle = true;
    engine_sound(v, bike ? "bike_engine" : "car_engine", body, drive);
    handle_volume(e, v, "HandleTrigger", "HandleTrigger", get_in_area(size));
    return v;
}

// A car that opens only once its unlock key is stored (a rewarded ad pays it).
GameObject& locked_vehicle(EngineServices& e, const char* name, Vec3 at, float heading, const char* key,
                           GameObject*& handle) {
    GameObject& v = player_vehicle(e, name, at, heading, false);
    GameObject& volume = *v.find_child("HandleTrigger");
    volume.set_tag("RewardedLock");
    auto& lock = volume.add_component<game::SpriteHandler>();
    lock.name = key;
    lock.sprite = {std::string("unlock_") + name};
    lock.isrewarded = true;
    handle = &volume;
    return v;
}

// The tank: slow and heavy, locked until "rewardtank" is stored (a rewarded
// ad or a coin purchase); its front crushes cars and people, and its gun
// fires while the tank's fire button is held.
GameObject& tank(EngineServices& e, Vec3 at, game::GameManager& gm, GameObject*& handle) {
    GameObject& t = e.create("Tank");
    t.set_tag("Vehicle");
    t.set_position(at);
    auto& body = t.add_component<engine::Rigidbody>();
    body.mass = 30000.0f;
    const Vec3 size(4.0f, 2.5f, 7.0f);
    t.add_component<engine::BoxCollider>().size = size;
    t.add_component<engine::Renderer>();
    auto& drive = t.add_component<pkg::CarController>();
    drive.kind = pkg::CarController::Kind::Tank;
    drive.body = &body;
    drive.hold_when_idle = true;
    drive.max_speed = 14.0f;
    drive.acceleration = 3.0f;
    drive.wheelbase = 3.5f;
    drive.max_steer_angle = 30.0f;
    drive.boost = 1.0f;
    // Tracks turn it on the spot's edge at a crawl, and slowly once it rolls.
    drive.turn_rate = 60.0f;
    drive.turn_rate_at_speed = 35.0f;
    drive.fade_speed = drive.max_speed;
    engine_sound(t, "tank_engine", body, drive);

    handle = &handle_volume(e, t, "TankHandleTrigger", "RewardedLock", get_in_area(size));
    auto& lock = handle->add_component<game::SpriteHandler>();
    lock.name = std::string(game::Keys::rewardtank);
    lock.sprite = {"unlock_tank"};
    handle->add_component<game::SitTank>();
    gm.handeltrigertank = handle;

    GameObject& crush = e.create("CrushVolume", &t);
    crush.set_layer(engine::kIgnoreRaycastLayer);
    crush.set_local_position(Vec3(0.0f, 0.2f, 4.0f));
    auto& front = crush.add_component<engine::BoxCollider>();
    front.is_trigger = true;
    front.size = Vec3(4.4f, 2.2f, 1.6f);
    auto& crusher = crush.add_component<game::Tank>();

    GameObject& gun = e.create("TankGun", &t);
    gun.set_local_position(Vec3(0.0f, 2.2f, 4.2f));
    auto& w = gun.add_component<game::Weapon>();
    w.type = game::WeaponType::Raycast;
    w.rateOfFire = 1.0f;
    w.ammoCapacity = 20;
    w.power = 400.0f;
    w.reloadTime = 3.0f;
    w.spitShells = false;
    w.makeBulletHoles = false;
    w.showCrosshair = false;
    crusher.Gun = &w;
    gm.gameManager_Tank = &crusher;
    return t;
}

// The driving controls, the get-in, get-out and unlock buttons, and the
// tank's fire button, all wired to the driving input bridge.
void driving_hud(EngineServices& e, GameObject& canvas, game::GameControl& gc, game::GameManager& gm,
                 GameplayObjects& out) {
    using game::GameControl;
    GameObject& pad = panel(e, canvas, "DrivingControls");
    out.driving_controls = &pad;
    hold_control(
        e, pad, "Accelerator", [] { GameControl::VehicleAccelForward(1.0f); },
        [] { GameControl::VehicleAccelForward(0.0f); });
    hold_control(
        e, pad, "Reverse", [] { GameControl::VehicleAccelBack(-1.0f); }, [] { GameControl::VehicleAccelBack(0.0f); });
    hold_control(
        e, pad, "SteerLeft", [] { GameControl::VehicleSteer(-1.0f); }, [] { GameControl::VehicleSteer(0.0f); });
    hold_control(
        e, pad, "SteerRight", [] { GameControl::VehicleSteer(1.0f); }, [] { GameControl::VehicleSteer(0.0f); });
    hold_control(
        e, pad, "Handbrake", [] { GameControl::VehicleHandBrake(true); }, [] { GameControl::VehicleHandBrake(false); });
    gc.NitroBtn = &hold_control(
        e, pad, "Nitro", [] { GameControl::VehicleShift(true); }, [] { GameControl::VehicleShift(false); });
    const engine::Ref<GameControl> control(&gc);
    GameObject& shoot = hold_control(
        e, pad, "TankFire", [control] { control->OnPointerDown(); }, [control] { control->OnPointerUp(); });
    // At a keyboard the mouse's "Fire" holds it, as a finger would on a phone.
    shoot.add_component<pkg::HeldByButton>().button = "Fire";
    shoot.set_active(false);
    gc.ShootBtn = &shoot;
    control_button(e, pad, "CameraButton", gc, [](GameControl& c) { c.CameraSwitch(); });
    out.car_getout_button = &control_button(e, pad, "GetOutButton", gc, [](GameControl& c) { c.GetOutVehicle(); });
    out.get_out_button = out.car_getout_button;
    // The helicopter's get-out is the same exit as every other vehicle's, so
    // leaving it also schedules the vehicles' reset.
    if (GameObject* heli_controls = canvas.find_child("HelicopterControls")) {
        out.heli_getout_button =
            &control_button(e, *heli_controls, "HelicopterGetOut", gc, [](GameControl& c) { c.GetOutVehicle(); });
        heli_controls->add_component<KeyboardGetOut>().control = &gc;
    }

    GameObject& get_in = control_button(e, canvas, "GetInButton", gc, [](GameControl& c) { c.GetInVehicle(); });
    get_in.set_active(false);
    gc.getInVehicle = &get_in;
    out.get_in_button = &get_in;
    GameObject& unlock =
        control_button(e, canvas, "RewardedGetInVehicle", gc, [](GameControl& c) { c.rewardedGetin(); });
    unlock.set_active(false);
    gc.RewardedgetInVehicle = &unlock;
    gc.RewardedgetInVehicleSprite = unlock.get_component<engine::Image>();
    out.rewarded_get_in_button = &unlock;

    // Beside it at the tank: the tank's own rewarded ad and its coin price.
    GameObject& offer = panel(e, canvas, "TankOffer");
    control_button(e, offer, "WatchAdForTank", gc, [](GameControl& c) { c.rewardTank(); });
    auto& buy = button(e, offer, "BuyTank", gm, [](game::GameManager& m) { m.Deduct_Money(kTankPrice); });
    // The price on the button: a player decides by it.
    auto& price = buy.game_object().add_component<engine::Text>();
    price.text = "Buy for " + std::to_string(kTankPrice) + " coins";
    price.color = engine::Color::white();
    out.tank_offer = &offer;
}

// The chase camera of the vehicle the player drives: behind, on the bonnet, high behind.
pkg::VehicleCamera& chase_camera(EngineServices& e) {
    GameObject& o = e.create("VehicleCamera");
    o.add_component<engine::Camera>();
    auto& cam = o.add_component<pkg::VehicleCamera>();
    cam.extra_views = {{Vec3(0.0f, 1.4f, 0.6f), Vec3(0.0f, 1.2f, 20.0f)},
                       {Vec3(0.0f, 8.0f, -16.0f), Vec3(0.0f, 0.0f, 4.0f)}};
    o.set_active(false);
    return cam;
}

// The helicopter's own volume: standing in it makes the get-in button mean the helicopter.
void helicopter_seat(EngineServices& e, pkg::HelicopterController& heli) {
    const auto& body =
        engine::require(heli.game_object().get_component<engine::BoxCollider>(), "helicopter's BoxCollider");
    GameObject& seat = handle_volume(e, heli.game_object(), "SitHelicopter", "HandleTrigger", get_in_area(body.size));
    seat.add_component<game::SitHelicopter>().Helicopter = &heli;
}

}  // namespace scenes
