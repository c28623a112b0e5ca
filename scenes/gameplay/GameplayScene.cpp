#include "scenes/gameplay/GameplayScene.hpp"

#include <string>
#include <vector>

#include "engine/Audio.hpp"
#include "engine/Camera.hpp"
#include "engine/Color.hpp"
#include "engine/EngineServices.hpp"
#include "engine/Physics.hpp"
#include "engine/Ui.hpp"
#include "game/ads/AdManager.hpp"
#include "game/combat/Destroy.hpp"
#include "game/combat/Die.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/VehicleEntryLink.hpp"
#include "packages/helicopter/HelicopterController.hpp"
#include "packages/helicopter/HelicopterFollowCamera.hpp"
#include "packages/vehicles/FollowCamera.hpp"
#include "packages/vehicles/VehicleCamera.hpp"
#include "packages/vehicles/VehicleEntry.hpp"
#include "scenes/Sounds.hpp"
#include "scenes/boot/AdObjects.hpp"
#include "scenes/gameplay/Characters.hpp"
#include "scenes/gameplay/CityTraffic.hpp"
#include "scenes/gameplay/CombatContent.hpp"
#include "scenes/gameplay/HudLayout.hpp"
#include "scenes/gameplay/MissionContent.hpp"
#include "scenes/gameplay/PlayerVehicles.hpp"
#include "scenes/gameplay/SceneWidgets.hpp"
#include "scenes/gameplay/TutorialContent.hpp"

namespace scenes {

namespace {

using engine::EngineServices;
using engine::GameObject;
using engine::Vec3;

pkg::HelicopterController& helicopter(EngineServices& e, const char* name, Vec3 at, GameObject& player,
                                      GameObject*& cam_target) {
    GameObject& h = e.create(name);
    h.set_position(at);
    h.add_component<engine::BoxCollider>().size = Vec3(4.0f, 3.0f, 10.0f);
    // Flight is scripted: a kinematic body, so its contacts are still reported.
    auto& body = h.add_component<engine::Rigidbody>();
    body.is_kinematic = true;
    body.use_gravity = false;
    auto& flight = h.add_component<pkg::HelicopterController>();
    auto& rotor = h.add_component<engine::AudioSource>();
    rotor.clip = scenes::sound("rotor");
    flight.rotor_sound = rotor;
    GameObject& exit = e.create("ExitPoint", &h);
    exit.set_local_position(Vec3(4.0f, -1.0f, 0.0f));
    flight.exit_point = &exit;
    flight.player = &player;
    cam_target = &e.create("CameraTarget", &h);
    cam_target->set_local_position(Vec3(0.0f, 1.0f, 0.0f));
    return flight;
}

}  // namespace

GameplayObjects build_gameplay(EngineServices& e, const CityPlan& plan) {
    GameplayObjects out;

    // The ad facade normally comes from the boot scene and outlives it; a run
    // started straight in this scene makes its own, once.
    if (!game::AdManager::Instance) out.ads = build_ad_objects(e).facade;

    // ---- the city
    out.city = std::make_shared<City>(build_city(e, plan));
    const City& city = *out.city;
    out.crossings = city.crossings;
    const float kerb = city.plan.street_width * 0.5f + city.plan.sidewalk_width * 0.5f;
    out.player_start = Vec3(0.0f, 0.0f, 0.0f);

    GameObject& manager_object = e.create("GameManager");
    auto& gm = manager_object.add_component<game::GameManager>();
    out.manager = &gm;

    // ---- player rig
    GameObject& player = e.create("Player");
    player.set_tag("Player");
    player.set_position(out.player_start);
    auto& capsule = player.add_component<engine::CapsuleCollider>();
    capsule.center = Vec3(0.0f, 1.0f, 0.0f);
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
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
    out.minimap = &minimap;
    for (GameObject* element : out.rig) gm.gameManager_Player_With_Controller.emplace_back(element);

    // ---- helicopters and their camera: the game's on its pad, the tutorial's in the park
    GameObject* game_target = nullptr;
    GameObject* tutorial_target = nullptr;
    out.game_helicopter =
        &helicopter(e, "Helicopter", city.helicopter_pad + Vec3(0.0f, 1.5f, 0.0f), player, game_target);
    out.tutorial_helicopter =
        &helicopter(e, "TutorialHelicopter", city.park + Vec3(6.0f, 1.5f, 10.0f), player, tutorial_target);
    helicopter_seat(e, *out.game_helicopter);
    helicopter_seat(e, *out.tutorial_helicopter);
    for (pkg::HelicopterController* h : {out.game_helicopter, out.tutorial_helicopter}) {
        h->bounded = true;
        h->area_min = out.city->play_area_min;
        h->area_max = out.city->play_area_max;
    }
    gm.gameHelicopter = out.game_helicopter;
    gm.tutorial_Helicopter = out.tutorial_helicopter;
    gm.gameHelitarget = game_target;
    gm.tutHelitarget = tutorial_target;
    GameObject& heli_cam = e.create("HelicopterCamera");
    heli_cam.add_component<engine::Camera>();
    gm.FollowTargetCamera = &heli_cam.add_component<pkg::HelicopterFollowCamera>();
    heli_cam.set_active(false);
    gm.gameManager_Helicopter_Cam = &heli_cam;

    // ---- the player's vehicles, parked at the kerb beside the start, the
    // locked car and the tank in its yard
    // In a row facing +x, the first car at the front so it can drive straight off.
    const Vec3 starts[] = {{24.0f, 0.75f, kerb}, {17.0f, 0.75f, kerb}, {11.0f, 0.6f, kerb}};
    out.vehicles = {&player_vehicle(e, "Car0", starts[0], 90.0f, false),
                    &player_vehicle(e, "Car1", starts[1], 90.0f, false),
                    &player_vehicle(e, "Bike0", starts[2], 90.0f, true)};
    for (std::size_t i = 0; i < out.vehicles.size(); ++i) {
        gm.gameManager_Vehicals_Original_Position.emplace_back(out.vehicles[i]);
        gm.gameManager_Vehicals_Pos.push_back(starts[i]);
    }
    out.locked_car =
        &locked_vehicle(e, "SportsCar", Vec3(-12.0f, 0.75f, -kerb), 270.0f, "sportscar", out.locked_car_handle);
    out.tank = &tank(e, city.tank_yard + Vec3(0.0f, 1.25f, 0.0f), gm, out.tank_handle);

    GameObject& traffic = e.create("CityTraffic");
    traffic.set_active(false);
    gm.cartot = &traffic;
    out.traffic = &traffic;

    GameObject& player_mark = e.create("TutorialPlayerMark");
    player_mark.set_position(city.park + Vec3(-8.0f, 0.0f, -10.0f));
    player_mark.set_euler_angles(Vec3(0.0f, 90.0f, 0.0f));
    GameObject& car_mark = e.create("TutorialCarMark");
    car_mark.set_position(city.park + Vec3(-4.0f, 0.75f, -6.0f));
    gm.posPlayer = &player_mark;
    gm.posCar = &car_mark;

    // ---- screens
    GameObject& canvas = e.create("Canvas");
    canvas.set_layer(e.layers().index("UI"));
    out.canvas = &canvas;

    // The pause button belongs to no mode's controls: on foot, driving and
    // flying each switch their own overlay, and every one of them can pause.
    GameObject& controls = panel(e, canvas, "PlayerControls", true);
    out.pause_button =
        &button(e, canvas, "PauseButton", gm, [](game::GameManager& m) { m.GameManager_Pause_Btn(); }).game_object();
    gm.gameManager_Player_Controller = &controls;
    out.player_controls = &controls;
    GameObject& heli_controls = panel(e, canvas, "HelicopterControls");
    gm.gameManager_Helicopter_Controller = &heli_controls;

    GameObject& pause = panel(e, canvas, "PauseScreen");
    label(e, pause, "Title", "PAUSED");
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

    // The on-foot HUD the tutorial points at: jump, fire, the big map and
    // the navigation markers.
    GameObject& jump = e.create("JumpButton", &controls);
    jump.add_component<engine::Image>();
    jump.add_component<engine::Button>().on_click.add_persistent_listener([] { game::GameControl::Jumping(); });
    out.jump_button = &jump;
    // The trigger: one finger holds both of the guns' fire buttons (hitscan
    // guns read "Fire", rockets and the beam "Fire1"), as the mouse does.
    GameObject& fire = virtual_buttons_control(e, controls, "FireButton", {"Fire", "Fire1"});
    out.fire_button = &fire;
    virtual_buttons_control(e, controls, "ReloadButton", {"Reload"});
    // The walking pad: where a phone's joystick stands among the on-foot
    // controls. It is the tutorial's gamepad, which the first task takes away
    // and the second gives back; the driving pad is the car's and comes with it.
    GameObject& gamepad = e.create("Gamepad", &controls);
    gamepad.set_layer(e.layers().index("UI"));
    out.gamepad = &gamepad;
    out.map2 = &panel(e, canvas, "BigMap");
    out.nav_markers = &panel(e, canvas, "NavigationMarkers", true);

    // ---- driving input bridge, its HUD and the vehicle entry on the player
    GameObject& control_object = e.create("GameControl");
    auto& gc = control_object.add_component<game::GameControl>();
    // On-screen controls on a phone; keys (WASD, Space, F) where there is a keyboard.
    gc.controlMode = e.device().touch_screen ? game::ControlMode::touch : game::ControlMode::simple;
    gc.playerControls = &controls;
    out.control = &gc;
    driving_hud(e, canvas, gc, gm, out);
    out.vehicle_camera = &chase_camera(e);

    auto& entry = player.add_component<pkg::VehicleEntry>();
    entry.get_in_button = out.get_in_button;
    entry.rewarded_button = out.rewarded_get_in_button;
    entry.vehicle_camera = out.vehicle_camera;
    entry.on_foot_camera = &camera;
    entry.driving_controls = out.driving_controls;
    game::LinkVehicleEntry(entry, out.tank_offer);
    out.vehicle_entry = &entry;

    add_characters(e, out);
    place_gameplay_hud(e, out);
    return out;
}

void build_gameplay_scene(EngineServices& e, const CityPlan& plan) {
    GameplayObjects objects = build_gameplay(e, plan);
    const CombatObjects combat = add_combat_content(e, objects);
    if (!combat.icons.empty()) objects.weapon_button = e.find("NextWeapon");
    adopt_city_traffic(e, objects, combat);
    // Missions and the tutorial come after the combat content: the gun
    // pickups' prompts take the inventory's icons, and the tutorial points at
    // the weapon button.
    add_mission_content(e, objects);
    add_tutorial_content(e, objects);

    // Last: whatever stands in the city keeps its ground free of buildings,
    // but for a busier plan's extras, which keep to the sidewalks and lanes.
    std::vector<const GameObject*> extras;
    for (std::size_t i = combat.npcs.size() - static_cast<std::size_t>(plan.more_people); i < combat.npcs.size(); ++i)
        extras.push_back(&combat.npcs[i]->game_object());
    for (std::size_t i = combat.vehicles.size() - static_cast<std::size_t>(plan.more_cars); i < combat.vehicles.size();
         ++i)
        extras.push_back(&combat.vehicles[i]->game_object());
    clear_building_sites(e, *objects.city, extras);
}

}  // namespace scenes
