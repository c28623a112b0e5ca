#include "scenes/gameplay/GameplayScene.hpp"

#include <string>

#include "engine/Engine.hpp"
#include "engine/Physics.hpp"
#include "engine/Render.hpp"
#include "engine/Ui.hpp"
#include "game/ads/AdManager.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/GameManager.hpp"
#include "packages/helicopter/HelicopterController.hpp"
#include "packages/helicopter/HelicopterFollowCamera.hpp"
#include "packages/traffic/CarController.hpp"
#include "scenes/boot/AdObjects.hpp"
#include "packages/vehicles/FollowCamera.hpp"
#include "scenes/gameplay/Characters.hpp"
#include "scenes/gameplay/CityBlocks.hpp"
#include "scenes/gameplay/HudLayout.hpp"

namespace scenes {

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vec3;

GameObject& panel(Engine& e, GameObject& canvas, const char* name, bool active = false) {
    GameObject& p = e.create(name, &canvas);
    p.set_layer(e.layers().index("UI"));
    p.add_component<engine::Image>();
    p.set_active(active);
    return p;
}

engine::Text& label(Engine& e, GameObject& parent, const char* name, std::string text) {
    GameObject& o = e.create(name, &parent);
    auto& t = o.add_component<engine::Text>();
    t.text = std::move(text);
    return t;
}

// A button wired to a manager operation, as the scene editor binds it.
template <class F>
engine::Button& button(Engine& e, GameObject& parent, const char* name, game::GameManager& gm, F op) {
    GameObject& o = e.create(name, &parent);
    o.add_component<engine::Image>();
    auto& b = o.add_component<engine::Button>();
    b.on_click.add_persistent_listener([m = engine::Ref<game::GameManager>(&gm), op] { op(m.get()); });
    return b;
}

// A button that only switches its screen off again.
engine::Button& close_button(Engine& e, GameObject& screen) {
    GameObject& o = e.create("Close", &screen);
    auto& b = o.add_component<engine::Button>();
    b.on_click.add_persistent_listener([s = engine::Ref<GameObject>(&screen)] { s->set_active(false); });
    return b;
}

// The volume around a vehicle where the player can get in; its tag says
// whether it is open ("HandleTrigger") or needs an unlock ("RewardedLock").
GameObject& handle_volume(Engine& e, GameObject& vehicle, const char* name, const char* tag, Vec3 size) {
    GameObject& handle = e.create(name, &vehicle);
    handle.set_tag(tag);
    // Trigger volumes sit on the layer shots pass through.
    handle.set_layer(engine::kIgnoreRaycastLayer);
    auto& volume = handle.add_component<engine::BoxCollider>();
    volume.is_trigger = true;
    volume.size = size;
    return handle;
}

pkg::HelicopterController& helicopter(Engine& e, const char* name, Vec3 at, GameObject& player, GameObject*& cam_target) {
    GameObject& h = e.create(name);
    h.set_position(at);
    h.add_component<engine::BoxCollider>().size = Vec3(4.0f, 3.0f, 10.0f);
    auto& flight = h.add_component<pkg::HelicopterController>();
    GameObject& exit = e.create("ExitPoint", &h);
    exit.set_local_position(Vec3(4.0f, -1.0f, 0.0f));
    flight.exit_point = &exit;
    flight.player = &player;
    cam_target = &e.create("CameraTarget", &h);
    cam_target->set_local_position(Vec3(0.0f, 1.0f, 0.0f));
    return flight;
}

GameObject& vehicle(Engine& e, const char* name, Vec3 at, bool bike) {
    GameObject& v = e.create(name);
    v.set_position(at);
    auto& body = v.add_component<engine::Rigidbody>();
    body.mass = bike ? 200.0f : 1200.0f;
    v.add_component<engine::BoxCollider>().size = bike ? Vec3(0.8f, 1.2f, 2.0f) : Vec3(2.0f, 1.5f, 4.5f);
    pkg::CarController& drive = bike ? v.add_component<pkg::BikeController>() : v.add_component<pkg::CarController>();
    drive.body = &body;
    handle_volume(e, v, "HandleTrigger", "HandleTrigger", Vec3(4.0f, 2.0f, 6.0f));
    return v;
}

}  // namespace

GameplayObjects build_gameplay(Engine& e) {
    GameplayObjects out;

    // The ad facade normally comes from the boot scene and outlives it; a run
    // started straight in this scene makes its own, once.
    if (!game::AdManager::Instance) out.ads = build_ad_objects(e).facade;

    GameObject& ground = e.create("Ground");
    ground.set_position(Vec3(0.0f, -0.5f, 0.0f));
    ground.add_component<engine::BoxCollider>().size = Vec3(600.0f, 1.0f, 600.0f);

    GameObject& manager_object = e.create("GameManager");
    auto& gm = manager_object.add_component<game::GameManager>();
    out.manager = &gm;

    // ---- player rig
    GameObject& player = e.create("Player");
    player.set_tag("Player");
    player.set_position(Vec3(0.0f, 0.0f, 0.0f));
    auto& capsule = player.add_component<engine::CapsuleCollider>();
    capsule.center = Vec3(0.0f, 1.0f, 0.0f);
    // The player's body makes it one of the things trigger volumes report.
    player.add_component<engine::Rigidbody>().mass = 75.0f;
    GameObject& crosshair = e.create("Crosshair");
    crosshair.add_component<engine::Image>();
    GameObject& camera = e.create("PlayerCamera");
    camera.add_component<engine::Camera>();
    auto& follow = camera.add_component<pkg::FollowCamera>();
    follow.target = &player;
    GameObject& minimap = e.create("Minimap");
    minimap.add_component<engine::Image>();
    out.rig = {&player, &crosshair, &camera, &minimap};
    out.player = &player;
    out.follow_camera = &follow;
    for (GameObject* element : out.rig) gm.gameManager_Player_With_Controller.emplace_back(element);

    // ---- helicopters and their camera
    GameObject* game_target = nullptr;
    GameObject* tutorial_target = nullptr;
    out.game_helicopter = &helicopter(e, "Helicopter", Vec3(60.0f, 1.5f, 40.0f), player, game_target);
    out.tutorial_helicopter = &helicopter(e, "TutorialHelicopter", Vec3(-25.0f, 1.5f, 30.0f), player, tutorial_target);
    gm.gameHelicopter = out.game_helicopter;
    gm.tutorial_Helicopter = out.tutorial_helicopter;
    gm.gameHelitarget = game_target;
    gm.tutHelitarget = tutorial_target;
    GameObject& heli_cam = e.create("HelicopterCamera");
    heli_cam.add_component<engine::Camera>();
    gm.FollowTargetCamera = &heli_cam.add_component<pkg::HelicopterFollowCamera>();
    heli_cam.set_active(false);
    gm.gameManager_Helicopter_Cam = &heli_cam;

    // ---- vehicles, the tank, traffic and the tutorial marks
    const Vec3 starts[] = {{10.0f, 0.75f, 5.0f}, {14.0f, 0.75f, 5.0f}, {18.0f, 0.6f, 5.0f}};
    out.vehicles = {&vehicle(e, "Car0", starts[0], false), &vehicle(e, "Car1", starts[1], false),
                    &vehicle(e, "Bike0", starts[2], true)};
    for (std::size_t i = 0; i < out.vehicles.size(); ++i) {
        gm.gameManager_Vehicals_Original_Position.emplace_back(out.vehicles[i]);
        gm.gameManager_Vehicals_Pos.push_back(starts[i]);
    }
    GameObject& tank = e.create("Tank");
    tank.set_position(Vec3(-40.0f, 1.0f, -20.0f));
    tank.add_component<engine::BoxCollider>().size = Vec3(4.0f, 2.5f, 7.0f);
    GameObject& tank_handle = handle_volume(e, tank, "TankHandleTrigger", "RewardedLock", Vec3(6.0f, 3.0f, 9.0f));
    gm.handeltrigertank = &tank_handle;
    out.tank = &tank;

    GameObject& traffic = e.create("CityTraffic");
    traffic.set_active(false);
    gm.cartot = &traffic;
    out.traffic = &traffic;

    GameObject& player_mark = e.create("TutorialPlayerMark");
    player_mark.set_position(Vec3(-20.0f, 0.0f, 20.0f));
    player_mark.set_euler_angles(Vec3(0.0f, 90.0f, 0.0f));
    GameObject& car_mark = e.create("TutorialCarMark");
    car_mark.set_position(Vec3(-16.0f, 0.75f, 24.0f));
    gm.posPlayer = &player_mark;
    gm.posCar = &car_mark;

    // ---- screens
    GameObject& canvas = e.create("Canvas");
    canvas.set_layer(e.layers().index("UI"));
    out.canvas = &canvas;

    // The pause button belongs to no mode's controls: on foot, driving and
    // flying each switch their own overlay, and every one of them can pause.
    GameObject& controls = panel(e, canvas, "PlayerControls", true);
    button(e, canvas, "PauseButton", gm, [](game::GameManager& m) { m.GameManager_Pause_Btn(); });
    gm.gameManager_Player_Controller = &controls;
    out.player_controls = &controls;
    gm.gameManager_Helicopter_Controller = &panel(e, canvas, "HelicopterControls");

    GameObject& pause = panel(e, canvas, "PauseScreen");
    button(e, pause, "Resume", gm, [](game::GameManager& m) { m.GameManager_Resume_Btn(); });
    button(e, pause, "Restart", gm, [](game::GameManager& m) { m.GameManager_Restart_Btn(); });
    button(e, pause, "Home", gm, [](game::GameManager& m) { m.GameManager_Home_Btn(); });
    gm.gameManager_UI_Pause_Screen = &pause;

    GameObject& wasted = panel(e, canvas, "WastedScreen");
    label(e, wasted, "Title", "WASTED");
    button(e, wasted, "Restart", gm, [](game::GameManager& m) { m.GameManager_Restart_Btn(); });
    button(e, wasted, "Home", gm, [](game::GameManager& m) { m.GameManager_Home_Btn(); });
    gm.gameManager_UI_Wasted_Screen = &wasted;

    GameObject& loading = panel(e, canvas, "LoadingPanel");
    label(e, loading, "Text", "Loading...");
    gm.LoadingPanal = &loading;
    GameObject& ad_wait = panel(e, canvas, "AdWaitPanel");
    label(e, ad_wait, "Text", "Ad is loading...");
    gm.AdWAitPanel = &ad_wait;
    GameObject& fade = panel(e, canvas, "Fade");
    fade.get_component<engine::Image>()->color = engine::Color::black();
    gm.Fade = &fade;

    GameObject& no_money = panel(e, canvas, "NotEnoughMoneyPanel");
    label(e, no_money, "Text", "Not enough coins");
    close_button(e, no_money);
    gm.NotEnoughMoneyPanal = &no_money;
    GameObject& granted = panel(e, canvas, "RewardGrantedPopup");
    label(e, granted, "Text", "Reward has been granted");
    close_button(e, granted);
    gm.RewardHasBennGranted = &granted;
    out.reward_granted = &granted;

    GameObject& gun_panel = panel(e, canvas, "GunSelectPanel");
    GameObject& gun_picture = e.create("GunPicture", &gun_panel);
    gm.GunSelectPanelsprite = &gun_picture.add_component<engine::Image>();
    gm.GunSelectPanel = &gun_panel;
    out.gun_select_panel = &gun_panel;

    GameObject& money = e.create("MoneyText", &canvas);
    gm.gameManager_MoneyAmount_Txt = &money.add_component<engine::Text>();

    for (int i = 0; i < 3; ++i) {
        GameObject& emoji = panel(e, canvas, ("SmileEmoji" + std::to_string(i)).c_str());
        emoji.get_component<engine::Image>()->sprite = {"smile_" + std::to_string(i)};
        gm.ary_smilieEmojies.emplace_back(&emoji);
    }

    // ---- driving input bridge with its rewarded unlock button
    GameObject& control_object = e.create("GameControl");
    out.control = &control_object.add_component<game::GameControl>();
    GameObject& unlock = panel(e, canvas, "RewardedGetInVehicle");
    unlock.add_component<engine::Button>();
    out.control->RewardedgetInVehicle = &unlock;

    add_characters(e, out);
    add_city_blocks(e);
    place_gameplay_hud(e, out);
    return out;
}

}  // namespace scenes
