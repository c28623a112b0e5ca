/*
 * Builds the scene the checkpoint mission tests run in and adds missions to it on request. The
 * constructor extends a ManagerScene with a weapon, a tank, a shared prompt and physics bodies for
 * the player and vehicle 0. add_mission then lays out trigger volumes, marks and panels and hands
 * them to scenes::wire_mission_task. Tests keep the returned Mission, move bodies into its
 * volumes, and use accept or start_running to reach a given stage. The prompt, its Yes button and
 * the car's course handler are shared by all missions of a scene.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Physics.hpp"
#include "engine/Ui.hpp"
#include "game/combat/Weapon.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "game/core/Tank.hpp"
#include "game/core/GameManagerFixture.hpp"
#include "game/missions/ButtonHandler.hpp"
#include "game/missions/CheckPointTask.hpp"
#include "game/missions/OnTriggerCheckpoints.hpp"
#include "packages/vehicles/VehicleCamera.hpp"
#include "scenes/gameplay/MissionContent.hpp"

namespace testing_support {

// One checkpoint mission with its own course, panels and marks.
struct Mission {
    // The task component sits on the start object itself, so entering that volume reaches the task
    // directly.
    game::CheckPointTask* task = nullptr;
    engine::GameObject *start = nullptr, *tasks = nullptr, *time_panel = nullptr, *complete = nullptr, *fail = nullptr,
                       *pos_player = nullptr, *pos_car = nullptr, *return_player = nullptr, *return_car = nullptr;
    std::vector<engine::GameObject*> checkpoints;
    engine::GameObject *finish = nullptr, *limit = nullptr, *cash = nullptr;
    engine::Text* clock = nullptr;
};

// The manager's small scene in normal play, with a driving input bridge
// wired enough to run (a weapon for the crosshair, a tank gun, the on-foot
// overlay), a mission prompt with the shared Yes button, and missions added
// with `add_mission`. Vehicle 0 (the mission vehicle) is a body tagged
// "Vehicle" that carries the course handler; the player has a body too.
struct MissionScene {
    // Holds the World and the engine objects that the raw pointers below refer to, so those
    // pointers are of use only while this scene exists.
    ManagerScene m;
    engine::GameObject *prompt = nullptr, *getout_btn = nullptr;
    engine::Button* yes = nullptr;
    engine::Button* no = nullptr;
    game::OnTriggerCheckpoints* course_handler = nullptr;
    game::Weapon* weapon = nullptr;
    std::deque<Mission> missions;  // stable addresses: tests hold on to them

    MissionScene() {
        // Stored before the build so that the scene comes up with the value already in place.
        m.store().set_int(game::Keys::Tatorial, 1);
        m.build();
        engine::Engine& e = m.w.engine();

        // What the driving input bridge reaches every frame.
        engine::GameObject& handler_object = e.create("WeaponHandler");
        auto& handler = handler_object.add_component<game::WeaponHandler>();
        // The handler and the weapon are disabled here because the scene needs their fields, not
        // their own updates.
        handler.set_enabled(false);
        // The static pointer is set by hand for each new MissionScene, so it refers to this
        // scene's handler and not to one from an earlier test.
        game::WeaponHandler::instance = &handler;
        weapon = &e.create("Gun").add_component<game::Weapon>();
        weapon->set_enabled(false);
        // Starts as shown, so that hiding the crosshair is a change a test can see.
        weapon->showCrosshair = true;
        handler.weapon_Weapons.emplace_back(*weapon);
        m.gm->gameManager_Weapon_Handler = handler;
        auto& tank = e.create("Tank").add_component<game::Tank>();
        // The tank gun and the handler's list share one weapon, which leaves tests a single
        // crosshair flag to watch.
        tank.Gun = *weapon;
        m.gm->gameManager_Tank = tank;
        m.control->playerControls = m.controls;
        m.control->vehicleCamera = &e.create("ChaseCamera").add_component<pkg::VehicleCamera>();
        // These are bare objects made for their names; no pointer to them is kept.
        for (const char* name : {"ShootBtn", "NitroBtn", "GetIn"}) e.create(name);

        engine::GameObject& player = *m.rig[0];
        player.set_tag("Player");
        player.add_component<engine::CapsuleCollider>();
        // Kinematic bodies are not moved by gravity or collisions, so the player and the car stay
        // where a test or the mission puts them.
        player.add_component<engine::Rigidbody>().is_kinematic = true;

        engine::GameObject& car = *m.vehicles[0];
        car.set_tag("Vehicle");
        car.add_component<engine::BoxCollider>().size = {2, 1.5f, 4};
        car.add_component<engine::Rigidbody>().is_kinematic = true;
        course_handler = &car.add_component<game::OnTriggerCheckpoints>();

        prompt = &e.create("MissionPrompt");
        // The prompt begins hidden, and both buttons are its children, so they appear and
        // disappear with it.
        prompt->set_active(false);
        auto& shared = prompt->add_component<game::ButtonHandler>();
        yes = &e.create("Yes", prompt).add_component<engine::Button>();
        shared.btn_yes = *yes;
        no = &e.create("No", prompt).add_component<engine::Button>();
        getout_btn = &e.create("GetOutButton");
    }

    // Makes a trigger box 4 wide, 3 high and 4 deep at the given position. With a parent it is
    // active only while that parent is; with a null parent it stands on its own.
    engine::GameObject& volume(const std::string& name, const char* tag, engine::Vec3 at, engine::GameObject* parent) {
        engine::GameObject& v = m.w->create(name, parent);
        v.set_tag(tag);
        v.set_position(at);
        auto& box = v.add_component<engine::BoxCollider>();
        box.is_trigger = true;
        box.size = {4, 3, 4};
        return v;
    }

    // A mission whose course lies along +z from `origin`; the car handler
    // reports to the last mission added.
    Mission& add_mission(engine::Vec3 origin, float total_time = 120.0f) {
        engine::Engine& e = m.w.engine();
        Mission ms;
        // Numbered by the missions already present, so the first gets the prefix Mission0 and
        // object names stay distinct.
        const std::string n = "Mission" + std::to_string(missions.size());
        // The start has no parent because it must be reachable while the course is off. It lies 20
        // units to the side, clear of the course volumes.
        ms.start = &volume(n + "Start", "Untagged", origin + engine::Vec3(-20, 0, 0), nullptr);
        ms.task = &ms.start->add_component<game::CheckPointTask>();
        ms.tasks = &e.create(n + "Course");
        ms.tasks->set_active(false);
        // The checkpoints land at z offsets 20 and 40. The limit is also at 40 but 10 units to the
        // side, so its box begins at x = 8, while a 2-unit-wide car centred on the second
        // checkpoint reaches only x = 1.
        for (int i = 0; i < 2; ++i)
            ms.checkpoints.push_back(&volume(n + "CheckPoint" + std::to_string(i), "CheckPoint",
                                             origin + engine::Vec3(0, 0, 20.0f * float(i + 1)), ms.tasks));
        ms.cash = &volume(n + "Cash", "Cash", origin + engine::Vec3(0, 0, 30), ms.tasks);
        ms.finish = &volume(n + "Finish", "Finish", origin + engine::Vec3(0, 0, 80), ms.tasks);
        ms.limit = &volume(n + "Limit", "Limit", origin + engine::Vec3(10, 0, 40), ms.tasks);
        auto mark = [&](const char* what, engine::Vec3 at, float heading) {
            engine::GameObject& o = e.create(n + what);
            o.set_position(at);
            o.set_euler_angles({0, heading, 0});
            return &o;
        };
        ms.pos_player = mark("PosPlayer", origin + engine::Vec3(1.8f, 0, 0), 90);
        ms.pos_car = mark("PosCar", origin, 0);
        ms.return_player = mark("ReturnPlayer", origin + engine::Vec3(-30, 0, 5), 0);
        // The 180 degree heading differs from the car mark's 0, so a test can tell which of the
        // two the car's rotation came from.
        ms.return_car = mark("ReturnCar", origin + engine::Vec3(-30, 0, 10), 180);
        ms.time_panel = &e.create(n + "TimePanel");
        ms.time_panel->set_active(false);
        ms.clock = &e.create("Clock", ms.time_panel).add_component<engine::Text>();
        ms.complete = &e.create(n + "Complete");
        ms.complete->set_active(false);
        ms.fail = &e.create(n + "Fail");
        ms.fail->set_active(false);

        scenes::MissionCourse course;
        course.pos_player = ms.pos_player;
        course.pos_car = ms.pos_car;
        course.return_player = ms.return_player;
        course.return_car = ms.return_car;
        course.tasks = ms.tasks;
        // Index 0 is the same vehicle that car() returns and that carries the course handler.
        course.vehicle = 0;
        scenes::MissionObjects screens;
        screens.prompt = prompt;
        screens.time_panel = ms.time_panel;
        screens.clock = ms.clock;
        screens.complete_panel = ms.complete;
        screens.fail_panel = ms.fail;
        // Wiring comes last because it takes the marks, panels and clock created above.
        scenes::wire_mission_task(*ms.task, course, screens, *m.gm, getout_btn, total_time);
        course_handler->Task = ms.start;
        // The struct is copied, but it holds pointers, so the stored copy refers to the same
        // objects.
        missions.push_back(ms);
        return missions.back();
    }

    World& w() { return m.w; }
    engine::Store& store() { return m.store(); }
    engine::GameObject& player() { return *m.rig[0]; }
    engine::GameObject& car() { return *m.vehicles[0]; }
    ScriptedAdManager& ads() { return *m.ads; }

    // Walks into the start volume and presses Yes.
    void accept(Mission& ms) {
        w().move_into(player(), *ms.start);
        yes->click();
    }
    // Accepts and runs until the clock has started (3 s + 1.1 s + 4 s).
    void start_running(Mission& ms) {
        accept(ms);
        // The clock starts 8.1 s after Yes; the extra 0.1 s leaves it just begun, so a 12 s
        // mission has roughly 11.9 s left on return.
        w().run_for(8.2);
    }
};

}  // namespace testing_support
