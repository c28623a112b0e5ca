#include "scenes/gameplay/HudLayout.hpp"

#include <string>

#include "engine/Behaviour.hpp"
#include "engine/EngineServices.hpp"
#include "engine/ObjectPath.hpp"
#include "engine/Ref.hpp"
#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"
#include "scenes/UiBuilders.hpp"
#include "scenes/gameplay/GameplayScene.hpp"

namespace scenes {

namespace {

using engine::Anchor;
using engine::Color;
using engine::GameObject;
using ui::at;
using ui::place;
using namespace ui::look;

// The HUD's own colours, beside the palette it shares with the front-end screens.
constexpr Color kPopup{0.10f, 0.12f, 0.20f, 0.96f};
constexpr Color kWasted{0.35f, 0.02f, 0.04f, 0.85f};
constexpr Color kWastedTitle{1.0f, 0.25f, 0.25f, 1.0f};

// A full-screen panel.
void screen(GameObject* o, Color c) {
    place(o, Anchor::Center, 0, 0, 0, 0);
    ui::tint(o, c);
}

// A marker pointing into the world: kept small and see-through over the map.
void marker(GameObject* o) {
    place(o, Anchor::Top, 0, 96, 48, 24);
    ui::tint(o, kClear);
}

// A message over the middle of the world.
void popup(GameObject* o) {
    place(o, Anchor::Center, 0, 0, 560, 240);
    ui::tint(o, kPopup);
    ui::ink(o, kLight);
}

void caption(GameObject* o, const char* text) {
    if (!o || o->get_component<engine::Text>()) return;
    auto& t = o->add_component<engine::Text>();
    t.text = text;
    t.color = kLight;
}

// Drawn over every sibling created before it: the window draws a parent's
// children in their order, so a popup or a screen must come after the HUD
// it covers (the money, the markers, the gun icons are made after the screens).
void to_front(GameObject* o) {
    if (!o || !o->parent()) return;
    GameObject* parent = o->parent();
    o->set_parent(nullptr);
    o->set_parent(parent);
}

void shortcut(GameObject* o, const char* action) {
    if (!o) return;
    if (auto* b = o->get_component<engine::Button>()) b->shortcut = action;
}

class HudPlacement : public engine::Behaviour {
public:
    engine::Ref<GameObject> canvas{"canvas"};
    engine::Ref<GameObject> crosshair{"crosshair"};
    engine::Ref<GameObject> minimap{"minimap"};

    void awake() override {
        GameObject& c = canvas.get();
        // A widget the layout names and the scene lacks is an error; a piece
        // of content a scene leaves out (tests build the core alone) is not,
        // and its first widget says whether it is there.
        auto find = [&c](const std::string& path) { return at(c, path); };
        auto has = [&c](const char* first) {
            return engine::find_object_path(c, first, engine::PathRule::any) != nullptr;
        };

        // The on-foot and flying overlays are see-through: only their buttons show.
        screen(find("PlayerControls"), kClear);
        screen(find("HelicopterControls"), kClear);
        GameObject* pause = find("PauseButton");
        place(pause, Anchor::TopRight, -24, 24, 120, 64);
        ui::tint(pause, kButton);
        caption(pause, "Pause");
        shortcut(pause, "Back");
        GameObject* next = find("PlayerControls/NextWeapon");
        place(next, Anchor::BottomRight, -24, -24, 150, 64);
        ui::tint(next, kButton);
        caption(next, "Next gun");
        shortcut(next, "NextWeapon");
        GameObject* previous = find("PlayerControls/PreviousWeapon");
        place(previous, Anchor::BottomRight, -190, -24, 150, 64);
        ui::tint(previous, kButton);
        caption(previous, "Prev gun");
        shortcut(previous, "PreviousWeapon");
        place(find("WeaponIcons"), Anchor::BottomRight, -24, -104, 150, 56);
        GameObject* money = find("MoneyText");
        place(money, Anchor::TopLeft, 24, 24, 160, 48);
        if (money)
            if (auto* t = money->get_component<engine::Text>()) t->color = kGold;
        for (int i = 0; i < 3; ++i)
            place(find("SmileEmoji" + std::to_string(i)), Anchor::Top, -120.0f + 120.0f * static_cast<float>(i), 24, 96,
                  96);
        GameObject* unlock = find("RewardedGetInVehicle");
        place(unlock, Anchor::Right, -24, 0, 240, 72);
        ui::tint(unlock, kBuy);
        caption(unlock, "Watch ad to unlock");

        // The on-foot buttons, clear of the map's legend at the bottom left.
        GameObject* jump = find("PlayerControls/JumpButton");
        place(jump, Anchor::BottomLeft, 176, -24, 120, 64);
        ui::tint(jump, kButton);
        caption(jump, "Jump");
        GameObject* fire = find("PlayerControls/FireButton");
        place(fire, Anchor::BottomLeft, 312, -24, 120, 64);
        ui::tint(fire, kButton);
        // Held by a finger on a phone; at a desktop the mouse and R stand in
        // for them, and the controls say so.
        const bool touch = engine().device().touch_screen;
        caption(fire, touch ? "Fire" : "Fire: left mouse");
        GameObject* reload = find("PlayerControls/ReloadButton");
        place(reload, Anchor::BottomLeft, 448, -24, 120, 64);
        ui::tint(reload, kButton);
        caption(reload, touch ? "Reload" : "Reload: R");
        // The walking pad, left of them: a phone's joystick stands there while it shows.
        place(find("PlayerControls/Gamepad"), Anchor::BottomLeft, 24, -24, 136, 136);
        // Markers point into the world; on the map they would only hide it.
        marker(find("NavigationMarkers"));

        // Vehicles: getting in, the driving pad along the bottom, the offers at the right.
        GameObject* get_in = find("GetInButton");
        place(get_in, Anchor::Right, -24, -90, 240, 72);
        ui::tint(get_in, kGo);
        caption(get_in, "Get in");
        if (GameObject* pad = find("DrivingControls")) {
            screen(pad, kClear);
            struct Place {
                const char* name;
                const char* text;
                Anchor anchor;
                float x;
            };
            // A row above the on-foot buttons and clear of the gun icons, so
            // that the pad never hides a control of the other set, whichever
            // shows when.
            // At a keyboard the tank's gun fires by the mouse, as the on-foot gun does.
            const Place kPad[] = {
                {"SteerLeft", "Left", Anchor::BottomLeft, 176},
                {"SteerRight", "Right", Anchor::BottomLeft, 312},
                {"Handbrake", "Brake", Anchor::BottomLeft, 448},
                {"Reverse", "Reverse", Anchor::BottomRight, -456},
                {"Nitro", "Nitro", Anchor::BottomRight, -320},
                {"TankFire", touch ? "Fire" : "Fire: left mouse", Anchor::BottomRight, -320},
                {"Accelerator", "Gas", Anchor::BottomRight, -184},
            };
            for (const Place& p : kPad) {
                GameObject* b = at(*pad, p.name);
                place(b, p.anchor, p.x, -104, 120, 64);
                ui::tint(b, kButton);
                caption(b, p.text);
            }
            GameObject* camera_button = at(*pad, "CameraButton");
            place(camera_button, Anchor::TopRight, -160, 24, 120, 64);
            ui::tint(camera_button, kButton);
            caption(camera_button, "Camera");
            GameObject* get_out = at(*pad, "GetOutButton");
            place(get_out, Anchor::Right, -24, -90, 240, 72);
            ui::tint(get_out, kBuy);
            caption(get_out, "Get out");
        }
        if (GameObject* heli_out = find("HelicopterControls/HelicopterGetOut")) {
            // Clear of the get-in button's place, which the helicopter's own
            // volume keeps asking for while the player stands beside it.
            place(heli_out, Anchor::Right, -24, 0, 240, 72);
            ui::tint(heli_out, kBuy);
            caption(heli_out, "Get out");
        }
        // Beside the locked tank its offer shows under the unlock button (which
        // ends 36 below the middle) and above the magazine's count.
        GameObject* tank = find("TankOffer");
        place(tank, Anchor::Right, -24, 94, 240, 104);
        ui::tint(tank, kPopup);
        GameObject* watch_for_tank = find("TankOffer/WatchAdForTank");
        place(watch_for_tank, Anchor::Top, 0, 6, 224, 44);
        ui::tint(watch_for_tank, kBuy);
        caption(watch_for_tank, "Watch ad for the tank");
        GameObject* buy_tank = find("TankOffer/BuyTank");
        place(buy_tank, Anchor::Bottom, 0, -6, 224, 44);
        ui::tint(buy_tank, kGo);
        caption(buy_tank, "Buy the tank");

        // Missions and the tutorial: prompts and results in the middle, clocks and tasks at the top.
        if (has("MissionPrompt")) {
            marker(find("ScriptedSpotTarget"));
            place(find("MissionTimePanel"), Anchor::Top, 0, 24, 200, 56);
            for (const char* name : {"MissionPrompt", "MissionCompletePanel", "MissionFailedPanel"}) popup(find(name));
        }
        if (has("TaskPanel1"))
            for (const char* name : {"TaskPanel1", "TaskPanel2"}) place(find(name), Anchor::Top, 0, 120, 640, 64);

        // Screens over the world.
        GameObject* paused = find("PauseScreen");
        screen(paused, kBackdrop);
        ui::ink(paused, kLight);
        shortcut(find("PauseScreen/Resume"), "Back");
        ui::tint(find("PauseScreen/Resume"), kGo);
        ui::tint(find("PauseScreen/Restart"), kBuy);
        ui::tint(find("PauseScreen/Home"), kButton);
        GameObject* wasted = find("WastedScreen");
        screen(wasted, kWasted);
        if (GameObject* title = find("WastedScreen/Title"))
            if (auto* t = title->get_component<engine::Text>()) t->color = kWastedTitle;
        ui::tint(find("WastedScreen/Restart"), kBuy);
        ui::tint(find("WastedScreen/Home"), kButton);
        for (const char* name : {"LoadingPanel", "AdWaitPanel"}) {
            GameObject* panel = find(name);
            screen(panel, kBackdrop);
            ui::ink(panel, kLight);
        }
        place(find("Fade"), Anchor::Center, 0, 0, 0, 0);  // its colour is the game's
        for (const char* name : {"NotEnoughMoneyPanel", "RewardGrantedPopup"}) popup(find(name));
        GameObject* guns = find("GunSelectPanel");
        place(guns, Anchor::Center, 0, 0, 520, 320);
        ui::tint(guns, kPopup);
        if (GameObject* unlock_gun = find("GunSelectPanel/WatchAdForGun")) {
            ui::tint(unlock_gun, kBuy);
            caption(unlock_gun, "Watch ad for this gun");
        }

        // Popups over the HUD, screens over popups, and the loading, ad-wait and fade panels over everything.
        // The small popups answer what the player just did, the gun prompt's
        // ad included, so they come after the prompts. Content a scene leaves
        // out has nothing to order.
        for (const char* name :
             {"MissionPrompt", "MissionCompletePanel", "MissionFailedPanel", "GunSelectPanel", "NotEnoughMoneyPanel",
              "RewardGrantedPopup", "PauseScreen", "WastedScreen", "LoadingPanel", "AdWaitPanel", "Fade"})
            to_front(engine::find_object_path(c, name, engine::PathRule::any));

        // The aim point and the minimap sit outside the canvas.
        if (GameObject* aim = crosshair.try_get()) place(aim, Anchor::Center, 0, 0, 6, 6);
        // The map fills the window here, so the minimap's picture would only hide part of it.
        if (GameObject* map = minimap.try_get()) {
            place(map, Anchor::TopRight, -24, 104, 160, 160);
            if (auto* picture = map->get_component<engine::Image>()) picture->color = kClear;
        }
    }
};

}  // namespace

void place_gameplay_hud(engine::EngineServices& e, const GameplayObjects& objects) {
    GameObject& o = e.create("HudLayout");
    auto& placement = o.add_component<HudPlacement>();
    placement.canvas = objects.canvas;
    if (objects.rig.size() > 3) {
        placement.crosshair = objects.rig[1];
        placement.minimap = objects.rig[3];
    }
}

}  // namespace scenes
