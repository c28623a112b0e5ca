/*
 * Assembles a gameplay world around one manager and keeps a pointer to nearly every piece, so that
 * tests can act on the objects and check them directly. build() does the work in a single
 * callback: it adds the ads and the manager, then creates each group of objects and wires it into
 * the manager's fields straight away, and adds the control object last. Until build() has run, the
 * pointers are null and the object lists empty. The world member owns the run, and store() and
 * scene() read from it.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "game/ads/ScriptedAdManager.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "packages/helicopter/HelicopterController.hpp"
#include "packages/helicopter/HelicopterFollowCamera.hpp"
#include "packages/vehicles/FollowCamera.hpp"
#include "support/World.hpp"

namespace testing_support {

// A small gameplay scene around the manager: a four-element rig, both
// helicopters, two vehicles, the screens and the scripted ads. Set stored
// keys with `before_build` and call `build()`.
struct ManagerScene {
    World w;
    ScriptedAdManager* ads = nullptr;
    game::GameManager* gm = nullptr;
    game::GameControl* control = nullptr;
    // Order matters: 0 is the player, 1 the crosshair, 2 the player camera and 3 the minimap.
    // build() relies on 0 and 2.
    std::vector<engine::GameObject*> rig;
    pkg::FollowCamera* follow = nullptr;
    pkg::HelicopterController* game_heli = nullptr;
    pkg::HelicopterController* tut_heli = nullptr;
    engine::GameObject* game_target = nullptr;
    engine::GameObject* tut_target = nullptr;
    pkg::HelicopterFollowCamera* heli_cam = nullptr;
    std::vector<engine::GameObject*> vehicles;
    // The manager is given these same objects, except unlock, which goes to the control component.
    engine::GameObject *controls = nullptr, *heli_controls = nullptr, *pause = nullptr, *wasted = nullptr,
                       *loading = nullptr, *ad_wait = nullptr, *fade = nullptr, *no_money = nullptr, *cartot = nullptr,
                       *pos_player = nullptr, *pos_car = nullptr, *tank_handle = nullptr, *unlock = nullptr;
    std::vector<engine::GameObject*> emojis;
    engine::Text* money = nullptr;
    // Start positions as the scene editor holds them.
    std::vector<glm::vec3> editor_pos = {{100, 0, 0}, {200, 0, 0}};

    // Creates the object and then switches it off. Returning a reference lets the caller store its
    // address in the same statement.
    engine::GameObject& off(engine::EngineServices& e, const char* name) {
        engine::GameObject& o = e.create(name);
        o.set_active(false);
        return o;
    }

    // Hands back two things: the controller as the result, and the target child through the
    // pointer passed by reference.
    pkg::HelicopterController& helicopter(engine::EngineServices& e, const char* name, glm::vec3 at,
                                          engine::GameObject*& target) {
        engine::GameObject& h = e.create(name);
        h.set_position(at);
        auto& c = h.add_component<pkg::HelicopterController>();
        engine::GameObject& exit = e.create("Exit", &h);
        // Relative to the helicopter: with the body at {50, 5, 0} and not turned, the exit lies at
        // {53, 5, 0}.
        exit.set_local_position({3, 0, 0});
        c.exit_point = &exit;
        target = &e.create("Target", &h);
        return c;
    }

    // Call it once per scene: the lists are appended to and not cleared, so a second call would
    // leave the first set of objects at the front.
    void build() {
        w.build([&](engine::EngineServices& e) {
            ads = &add_scripted_ads(e);
            engine::GameObject& m = e.create("GameManager");
            gm = &m.add_component<game::GameManager>();

            // The names are listed in the order of the rig indexes used below, and the manager
            // receives the four objects in that same order.
            for (const char* name : {"Player", "Crosshair", "PlayerCamera", "Minimap"}) {
                rig.push_back(&e.create(name));
                gm->gameManager_Player_With_Controller.emplace_back(rig.back());
            }
            rig[0]->set_position({1, 2, 3});
            follow = &rig[2]->add_component<pkg::FollowCamera>();
            // The follow camera sits on the third rig element and tracks the first.
            follow->target = rig[0];

            game_heli = &helicopter(e, "Helicopter", {50, 5, 0}, game_target);
            tut_heli = &helicopter(e, "TutorialHelicopter", {-50, 5, 0}, tut_target);
            game_heli->player = rig[0];
            tut_heli->player = rig[0];
            gm->gameHelicopter = game_heli;
            gm->tutorial_Helicopter = tut_heli;
            gm->gameHelitarget = game_target;
            gm->tutHelitarget = tut_target;
            engine::GameObject& cam = off(e, "HeliCam");
            // Added while its object is already off. The manager gets both the component and the
            // object that carries it.
            heli_cam = &cam.add_component<pkg::HelicopterFollowCamera>();
            gm->FollowTargetCamera = heli_cam;
            gm->gameManager_Helicopter_Cam = &cam;

            for (int i = 0; i < 2; ++i) {
                vehicles.push_back(&e.create("Vehicle" + std::to_string(i)));
                // Places the vehicles at x = 10 and x = 20, away from the 100 and 200 in
                // editor_pos, so a vehicle's position tells which of the two sets it came from.
                vehicles.back()->set_position({10.0f * float(i + 1), 0, 5});
                gm->gameManager_Vehicals_Original_Position.emplace_back(vehicles.back());
            }
            // editor_pos is read at this point, so a test that wants other start positions must
            // change it before build().
            gm->gameManager_Vehicals_Pos = editor_pos;

            controls = &e.create("PlayerControls");
            gm->gameManager_Player_Controller = controls;
            // The chain runs from right to left: the fixture's pointer is set first and then
            // passed on to the manager. The screens below work the same way.
            gm->gameManager_Helicopter_Controller = heli_controls = &off(e, "HeliControls");
            gm->gameManager_UI_Pause_Screen = pause = &off(e, "Pause");
            gm->gameManager_UI_Wasted_Screen = wasted = &off(e, "Wasted");
            gm->LoadingPanal = loading = &off(e, "Loading");
            gm->AdWAitPanel = ad_wait = &off(e, "AdWait");
            gm->Fade = fade = &off(e, "Fade");
            gm->NotEnoughMoneyPanal = no_money = &off(e, "NoMoney");
            // The fixture keeps no pointer to this one; reach it through the manager's field.
            gm->RewardHasBennGranted = &off(e, "Granted");
            gm->cartot = cartot = &off(e, "cartot");
            pos_player = &e.create("PosPlayer");
            pos_player->set_position({-7, 0, 9});
            pos_player->set_euler_angles({0, 90, 0});
            pos_car = &e.create("PosCar");
            // Only the player's spot is given a rotation; this one keeps the default.
            pos_car->set_position({-3, 1, 9});
            gm->posPlayer = pos_player;
            gm->posCar = pos_car;
            tank_handle = &e.create("TankHandle");
            tank_handle->set_tag("RewardedLock");
            gm->handeltrigertank = tank_handle;
            for (int i = 0; i < 3; ++i) {
                // The temporary string lives until the whole statement ends, so the character
                // pointer stays valid throughout the call to off().
                emojis.push_back(&off(e, ("Emoji" + std::to_string(i)).c_str()));
                gm->ary_smilieEmojies.emplace_back(emojis.back());
            }
            money = &e.create("Money").add_component<engine::Text>();
            gm->gameManager_MoneyAmount_Txt = money;

            // By now the manager's fields above are all filled in.
            control = &e.create("GameControl").add_component<game::GameControl>();
            unlock = &e.create("RewardedGetIn");
            control->RewardedgetInVehicle = unlock;
        });
    }

    engine::Store& store() { return w.store(); }
    // Returns a reference, not a snapshot; copy the name first if it is to be compared across a
    // scene change.
    const std::string& scene() { return w->active_scene_name(); }
};

}  // namespace testing_support
