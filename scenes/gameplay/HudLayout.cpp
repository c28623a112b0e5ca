#include "scenes/gameplay/HudLayout.hpp"

#include <string>

#include "engine/Behaviour.hpp"
#include "engine/Engine.hpp"
#include "engine/Ref.hpp"
#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"
#include "scenes/gameplay/GameplayScene.hpp"

namespace scenes {

namespace {

using engine::Anchor;
using engine::Color;
using engine::GameObject;

constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Color kScreen{0.06f, 0.08f, 0.14f, 1.0f};
constexpr Color kPopup{0.10f, 0.12f, 0.20f, 0.96f};
constexpr Color kHudButton{0.16f, 0.42f, 0.86f, 1.0f};
constexpr Color kGo{0.20f, 0.62f, 0.30f, 1.0f};
constexpr Color kWarm{0.86f, 0.56f, 0.16f, 1.0f};
constexpr Color kLight{0.95f, 0.95f, 0.95f, 1.0f};

void rect(GameObject* o, Anchor a, float x, float y, float w, float h) {
    if (!o) return;
    auto* r = o->get_component<engine::UiRect>();
    if (!r) r = &o->add_component<engine::UiRect>();
    r->anchor = a;
    r->offset_x = x;
    r->offset_y = y;
    r->width = w;
    r->height = h;
}

// A full-screen panel.
void screen(GameObject* o, Color c) {
    if (!o) return;
    rect(o, Anchor::Center, 0, 0, 0, 0);
    if (auto* image = o->get_component<engine::Image>()) image->color = c;
}

void tint(GameObject* o, Color c) {
    if (!o) return;
    if (auto* image = o->get_component<engine::Image>()) image->color = c;
}

// Light text on the dark screens.
void light_texts(GameObject* o) {
    if (!o) return;
    for (auto* t : o->get_components_in_children<engine::Text>(true)) t->color = kLight;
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
        GameObject* c = &canvas.get();
        auto find = [c](const char* name) { return c->find_child(name); };

        // The on-foot and flying overlays are see-through: only their buttons show.
        screen(find("PlayerControls"), kClear);
        screen(find("HelicopterControls"), kClear);
        GameObject* pause = find("PauseButton");
        rect(pause, Anchor::TopRight, -24, 24, 120, 64);
        tint(pause, kHudButton);
        caption(pause, "Pause");
        shortcut(pause, "Back");
        GameObject* next = find("NextWeapon");
        rect(next, Anchor::BottomRight, -24, -24, 150, 64);
        tint(next, kHudButton);
        caption(next, "Next gun");
        shortcut(next, "NextWeapon");
        GameObject* previous = find("PreviousWeapon");
        rect(previous, Anchor::BottomRight, -190, -24, 150, 64);
        tint(previous, kHudButton);
        caption(previous, "Prev gun");
        shortcut(previous, "PreviousWeapon");
        rect(find("WeaponIcons"), Anchor::BottomRight, -24, -104, 150, 56);
        GameObject* money = find("MoneyText");
        rect(money, Anchor::TopLeft, 24, 24, 160, 48);
        if (money)
            if (auto* t = money->get_component<engine::Text>()) t->color = {1.0f, 0.86f, 0.2f, 1.0f};
        for (int i = 0; i < 3; ++i)
            rect(find(("SmileEmoji" + std::to_string(i)).c_str()), Anchor::Top, -120.0f + 120.0f * static_cast<float>(i),
                 24, 96, 96);
        GameObject* unlock = find("RewardedGetInVehicle");
        rect(unlock, Anchor::Right, -24, 0, 240, 72);
        tint(unlock, kWarm);
        caption(unlock, "Watch ad to unlock");

        // The on-foot buttons, clear of the map's legend at the bottom left.
        GameObject* jump = find("JumpButton");
        rect(jump, Anchor::BottomLeft, 176, -24, 120, 64);
        tint(jump, kHudButton);
        caption(jump, "Jump");
        GameObject* fire = find("FireButton");
        rect(fire, Anchor::BottomLeft, 312, -24, 120, 64);
        tint(fire, kHudButton);
        // Held by a finger on a phone; at a desktop the mouse and R stand in
        // for them, and the controls say so.
        const bool touch = engine().device().touch_screen;
        caption(fire, touch ? "Fire" : "Fire: left mouse");
        GameObject* reload = find("ReloadButton");
        rect(reload, Anchor::BottomLeft, 448, -24, 120, 64);
        tint(reload, kHudButton);
        caption(reload, touch ? "Reload" : "Reload: R");
        // Markers point into the world; on the map they would only hide it.
        for (const char* name : {"NavigationMarkers", "ScriptedSpotTarget"}) {
            rect(find(name), Anchor::Top, 0, 96, 48, 24);
            tint(find(name), kClear);
        }

        // Vehicles: getting in, the driving pad along the bottom, the offers at the right.
        GameObject* get_in = find("GetInButton");
        rect(get_in, Anchor::Right, -24, -90, 240, 72);
        tint(get_in, kGo);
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
                {"SteerLeft", "Left", Anchor::BottomLeft, 176},     {"SteerRight", "Right", Anchor::BottomLeft, 312},
                {"Handbrake", "Brake", Anchor::BottomLeft, 448},    {"Reverse", "Reverse", Anchor::BottomRight, -456},
                {"Nitro", "Nitro", Anchor::BottomRight, -320},
                {"TankFire", touch ? "Fire" : "Fire: left mouse", Anchor::BottomRight, -320},
                {"Accelerator", "Gas", Anchor::BottomRight, -184},
            };
            for (const Place& p : kPad) {
                GameObject* b = pad->find_child(p.name);
                rect(b, p.anchor, p.x, -104, 120, 64);
                tint(b, kHudButton);
                caption(b, p.text);
            }
            GameObject* camera_button = pad->find_child("CameraButton");
            rect(camera_button, Anchor::TopRight, -160, 24, 120, 64);
            tint(camera_button, kHudButton);
            caption(camera_button, "Camera");
            GameObject* get_out = pad->find_child("GetOutButton");
            rect(get_out, Anchor::Right, -24, -90, 240, 72);
            tint(get_out, kWarm);
            caption(get_out, "Get out");
        }
        if (GameObject* heli_out = find("HelicopterControls") ? find("HelicopterControls")->find_child("HelicopterGetOut")
                                                              : nullptr) {
            // Clear of the get-in button's place, which the helicopter's own
            // volume keeps asking for while the player stands beside it.
            rect(heli_out, Anchor::Right, -24, 0, 240, 72);
            tint(heli_out, kWarm);
            caption(heli_out, "Get out");
        }
        GameObject* tank = find("TankOffer");
        rect(tank, Anchor::Right, -24, 90, 240, 150);
        tint(tank, kPopup);
        tint(tank ? tank->find_child("WatchAdForTank") : nullptr, kWarm);
        caption(tank ? tank->find_child("WatchAdForTank") : nullptr, "Watch ad for the tank");
        tint(tank ? tank->find_child("BuyTank") : nullptr, kGo);
        caption(tank ? tank->find_child("BuyTank") : nullptr, "Buy the tank");

        // Missions and the tutorial: prompts and results in the middle, clocks and tasks at the top.
        rect(find("MissionTimePanel"), Anchor::Top, 0, 24, 200, 56);
        for (const char* name : {"TaskPanel1", "TaskPanel2"}) rect(find(name), Anchor::Top, 0, 120, 640, 64);
        for (const char* name : {"MissionPrompt", "MissionCompletePanel", "MissionFailedPanel"}) {
            rect(find(name), Anchor::Center, 0, 0, 560, 240);
            tint(find(name), kPopup);
            light_texts(find(name));
        }

        // Screens over the world.
        GameObject* paused = find("PauseScreen");
        screen(paused, kScreen);
        light_texts(paused);
        shortcut(paused ? paused->find_child("Resume") : nullptr, "Back");
        tint(paused ? paused->find_child("Resume") : nullptr, kGo);
        tint(paused ? paused->find_child("Restart") : nullptr, kWarm);
        tint(paused ? paused->find_child("Home") : nullptr, kHudButton);
        GameObject* wasted = find("WastedScreen");
        screen(wasted, {0.35f, 0.02f, 0.04f, 0.85f});
        if (wasted)
            if (auto* title = wasted->find_child("Title"))
                if (auto* t = title->get_component<engine::Text>()) t->color = {1.0f, 0.25f, 0.25f, 1.0f};
        tint(wasted ? wasted->find_child("Restart") : nullptr, kWarm);
        tint(wasted ? wasted->find_child("Home") : nullptr, kHudButton);
        for (const char* name : {"LoadingPanel", "AdWaitPanel"}) {
            screen(find(name), kScreen);
            light_texts(find(name));
        }
        rect(find("Fade"), Anchor::Center, 0, 0, 0, 0);  // its colour is the game's
        for (const char* name : {"NotEnoughMoneyPanel", "RewardGrantedPopup"}) {
            rect(find(name), Anchor::Center, 0, 0, 560, 240);
            tint(find(name), kPopup);
            light_texts(find(name));
        }
        GameObject* guns = find("GunSelectPanel");
        rect(guns, Anchor::Center, 0, 0, 520, 320);
        tint(guns, kPopup);
        if (GameObject* unlock_gun = guns ? guns->find_child("WatchAdForGun") : nullptr) {
            tint(unlock_gun, kWarm);
            caption(unlock_gun, "Watch ad for this gun");
        }

        // Popups over the HUD, screens over popups, and the loading, ad-wait and fade panels over everything.
        // The small popups answer what the player just did, the gun prompt's
        // ad included, so they come after the prompts.
        for (const char* name : {"MissionPrompt", "MissionCompletePanel", "MissionFailedPanel", "GunSelectPanel",
                                 "NotEnoughMoneyPanel", "RewardGrantedPopup", "PauseScreen", "WastedScreen",
                                 "LoadingPanel", "AdWaitPanel", "Fade"})
            to_front(find(name));

        // The aim point and the minimap sit outside the canvas.
        if (GameObject* aim = crosshair.try_get()) rect(aim, Anchor::Center, 0, 0, 6, 6);
        // The map fills the window here, so the minimap's picture would only hide part of it.
        if (GameObject* map = minimap.try_get()) {
            rect(map, Anchor::TopRight, -24, 104, 160, 160);
            tint(map, kClear);
        }
    }
};

}  // namespace

void place_gameplay_hud(engine::Engine& e, const GameplayObjects& objects) {
    GameObject& o = e.create("HudLayout");
    auto& placement = o.add_component<HudPlacement>();
    placement.canvas = objects.canvas;
    if (objects.rig.size() > 3) {
        placement.crosshair = objects.rig[1];
        placement.minimap = objects.rig[3];
    }
}

}  // namespace scenes
