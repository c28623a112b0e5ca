#include "scenes/gameplay/MissionContent.hpp"
#include "scenes/gameplay/SceneWidgets.hpp"

#include <cmath>
#include <string>

#include "engine/EngineServices.hpp"
#include "engine/Physics.hpp"
#include "engine/Renderer.hpp"
#include "engine/Ui.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "game/core/GameManager.hpp"
#include "game/missions/ButtonHandler.hpp"
#include "game/missions/Checkpoint.hpp"
#include "game/missions/CheckPointTask.hpp"
#include "game/missions/CollectCash.hpp"
#include "game/missions/CollisionHandler.hpp"
#include "game/missions/OnTriggerCheckpoints.hpp"
#include "game/missions/TriggerSetActive.hpp"
#include "packages/helicopter/CheckpointCourse.hpp"

namespace scenes {

namespace {

using engine::EngineServices;
using engine::GameObject;
using engine::Vec3;

// A mission's make: which vehicle drives it, on which straight run, for how long.
struct MissionKind {
    const char* name;
    int vehicle;
    std::size_t run;
    float total_time;
};
constexpr MissionKind kMissions[] = {
    {"CarMission", 0, 0, 120.0f},
    {"BikeMission", 2, 1, 90.0f},
};

// Along a run, in metres from the vehicle's mark: the mark itself stands
// mid-block, so the start volume beside it is on a sidewalk.
constexpr float kCheckpoints[] = {30.0f, 70.0f, 110.0f};
constexpr float kCash[] = {50.0f, 90.0f};
constexpr float kFinish = 140.0f;
constexpr float kRunOut = 10.0f;  // room left after the finish

// Where on the run the vehicle's mark goes: the middle of a block, the last
// one that leaves room for the whole course.
float car_mark_on(const StreetRun& run, const CityPlan& plan) {
    const float latest = run.length - kFinish - kRunOut;
    float s = plan.pitch() * 0.5f;  // the middle of the first block
    while (s + plan.pitch() <= latest) s += plan.pitch();
    return s;
}

float heading_of(Vec3 direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }
// The right-hand side of something heading along `direction`.
Vec3 right_of(Vec3 direction) { return Vec3(direction.z, 0.0f, -direction.x); }

// A trigger volume on the layer shots pass through, with something to see.
GameObject& volume(EngineServices& e, GameObject* parent, const std::string& name, const char* tag, Vec3 at, Vec3 size,
                   float heading) {
    GameObject& v = e.create(name, parent);
    v.set_tag(tag);
    v.set_layer(engine::kIgnoreRaycastLayer);
    v.set_position(at);
    v.set_euler_angles(Vec3(0.0f, heading, 0.0f));
    auto& box = v.add_component<engine::BoxCollider>();
    box.is_trigger = true;
    box.size = size;
    v.add_component<engine::Renderer>();
    return v;
}

GameObject& mark(EngineServices& e, const std::string& name, Vec3 at, float heading) {
    GameObject& m = e.create(name);
    m.set_position(at);
    m.set_euler_angles(Vec3(0.0f, heading, 0.0f));
    return m;
}

engine::Button& button(EngineServices& e, GameObject& parent, const char* name) {
    GameObject& o = e.create(name, &parent);
    o.add_component<engine::Image>();
    return o.add_component<engine::Button>();
}

// The prompt every mission shares, the clock and the result panels.
void add_screens(EngineServices& e, GameObject& canvas, MissionObjects& out) {
    out.prompt = &text_panel(e, canvas, "MissionPrompt", "Start the checkpoint mission?");
    auto& shared = out.prompt->add_component<game::ButtonHandler>();
    out.yes = &button(e, *out.prompt, "Yes");
    shared.btn_yes = *out.yes;
    out.no = &button(e, *out.prompt, "No");

    out.time_panel = &text_panel(e, canvas, "MissionTimePanel", "");
    out.clock = out.time_panel->find_child("Text")->get_component<engine::Text>();

    out.complete_panel = &text_panel(e, canvas, "MissionCompletePanel", "Mission complete");
    out.complete_close = &button(e, *out.complete_panel, "Close");
    out.fail_panel = &text_panel(e, canvas, "MissionFailedPanel", "Mission failed");
    out.fail_close = &button(e, *out.fail_panel, "Close");
}

// A course along a straight run: the vehicle's mark mid-block, three
// checkpoints and two cash pickups on the lane, the finish, and a limit
// along each edge of the street. The start volume stands on the sidewalk to
// the right, with the return point a few steps behind it.
MissionCourse add_course(EngineServices& e, const MissionKind& kind, const StreetRun& run, const CityPlan& plan,
                         GameObject& vehicle) {
    MissionCourse c;
    c.vehicle = kind.vehicle;
    const std::string n = kind.name;
    const Vec3 d = glm::normalize(run.direction);
    const Vec3 r = right_of(d);
    const float h = heading_of(d);
    const float mark_at = car_mark_on(run, plan);
    auto along = [&](float s, float side = 0.0f, float y = 0.0f) {
        return run.start + d * (mark_at + s) + r * side + Vec3(0, y, 0);
    };
    // From the lane's centre to the near and the far edge of the street.
    const float to_edge = plan.street_width * 0.5f - plan.lane_offset();
    const float to_far_edge = plan.street_width * 0.5f + plan.lane_offset();
    const float to_sidewalk = to_edge + plan.sidewalk_width * 0.5f;

    c.start = &volume(e, nullptr, n + "Start", "Untagged", along(-5.0f, to_sidewalk, 1.0f), Vec3(3.0f, 2.0f, 3.0f), h);
    c.return_player = &mark(e, n + "ReturnPlayer", along(-12.0f, to_sidewalk), h);
    c.return_car = &mark(e, n + "ReturnCar", along(-12.0f, 0.0f, vehicle.position().y), h);
    c.pos_car = &mark(e, n + "PosCar", along(0.0f, 0.0f, vehicle.position().y), h);
    // Beside the vehicle, inside its handle volume, so the boarding finds it.
    c.pos_player = &mark(e, n + "PosPlayer", along(0.0f, 2.0f), h);

    c.tasks = &e.create(n + "Course");
    for (std::size_t i = 0; i < std::size(kCheckpoints); ++i)
        c.checkpoints.push_back(&volume(e, c.tasks, n + "CheckPoint" + std::to_string(i), "CheckPoint",
                                        along(kCheckpoints[i], 0.0f, 1.5f), Vec3(6.0f, 3.0f, 2.0f), h));
    for (std::size_t i = 0; i < std::size(kCash); ++i)
        c.cash.push_back(&volume(e, c.tasks, n + "Cash" + std::to_string(i), "Cash", along(kCash[i], 0.0f, 1.0f),
                                 Vec3(2.0f, 2.0f, 2.0f), h));
    c.finish = &volume(e, c.tasks, n + "Finish", "Finish", along(kFinish, 0.0f, 1.5f), Vec3(8.0f, 3.0f, 2.0f), h);
    const float length = kFinish + 20.0f;
    const float middle = -10.0f + length * 0.5f;
    for (const float side : {to_edge + 0.5f, -(to_far_edge + 0.5f)})
        c.limits.push_back(&volume(e, c.tasks, n + "Limit" + std::to_string(c.limits.size()), "Limit",
                                   along(middle, side, 1.5f), Vec3(1.0f, 3.0f, length), h));
    c.tasks->set_active(false);
    return c;
}

// Cash lying at street corners, for the player on foot; the middle
// crossing, where the player starts and the vehicles park, is left clear.
void add_money(EngineServices& e, const City& city, MissionObjects& out) {
    const float corner = city.plan.street_width * 0.5f + city.plan.sidewalk_width * 0.5f;
    for (std::size_t i = 0; i < city.crossings.size(); i += 3) {
        const Vec3 crossing = city.crossings[i];
        if (glm::length(crossing) < 1.0f) continue;
        const Vec3 at = crossing + Vec3(corner, 0.5f, -corner);
        out.money.push_back(
            &volume(e, nullptr, "MoneyPickup" + std::to_string(out.money.size()), "Money", at, Vec3(1.5f), 0.0f));
    }
}

// Each gun's pickup spot shows the gun prompt with that gun's picture.
void add_gun_prompts(game::GameManager& gm, MissionObjects& out) {
    std::vector<engine::Sprite> pictures;
    if (auto* inventory = gm.gameManager_Weapon_Handler.try_get())
        for (const auto& icon : inventory->weapon_Icon)
            if (auto* image = icon->get_component<engine::Image>()) pictures.push_back(image->sprite);
    for (std::size_t i = 0; i < gm.GunTriggers.size(); ++i) {
        auto& handler = gm.GunTriggers[i]->add_component<game::CollisionHandler>();
        handler.id = static_cast<int>(i);
        handler.sprite = pictures;
        out.gun_pickups.push_back(&handler);
    }
}

// A corner where the player is handed over to a short scripted scene; its
// Continue button gives the player back.
void add_scripted_spot(EngineServices& e, GameplayObjects& objects, const City& city, MissionObjects& out) {
    // The open block around the helicopter pad, clear of the helicopter.
    const Vec3 at = city.helicopter_pad + Vec3(-12.0f, 1.0f, -12.0f);
    GameObject& spot = volume(e, nullptr, "ScriptedSpot", "Untagged", at, Vec3(2.0f, 2.0f, 2.0f), 180.0f);
    GameObject& target = e.create("ScriptedSpotTarget", objects.canvas);
    target.add_component<engine::Image>().sprite = {"nav_target"};
    out.scripted_scene = &text_panel(e, *objects.canvas, "ScriptedScene", "Someone is watching the streets...");
    out.scripted_scene_done = &button(e, *out.scripted_scene, "Continue");

    auto& t = spot.add_component<game::TriggerSetActive>();
    t.objectToActivate = out.scripted_scene;
    t.MainCamera = objects.rig.at(2);
    t.PlayerControls = objects.player_controls;
    t.TargetPoint = target;
    t.player = objects.player;
    out.scripted_spot = &t;

    // The scene's end gives everything back, as its last event.
    out.scripted_scene_done->on_click.add_persistent_listener([spot_ref = engine::Ref<game::TriggerSetActive>(t)] {
        game::TriggerSetActive& s = spot_ref.get();
        s.Iskinatick();
        s.objectToActivate->set_active(false);
        s.MainCamera->set_active(true);
        s.PlayerControls->set_active(true);
        s.TargetPoint->set_active(true);
    });
}

// Gates in the air around the helicopter pad, flown through in order.
void add_flight_course(EngineServices& e, const City& city, MissionObjects& out) {
    GameObject& holder = e.create("HelicopterCourse");
    auto& course = holder.add_component<pkg::CheckpointCourse>();
    const Vec3 offsets[] = {{0.0f, 12.0f, 40.0f}, {40.0f, 15.0f, 40.0f}, {40.0f, 12.0f, 0.0f}};
    for (std::size_t i = 0; i < std::size(offsets); ++i) {
        GameObject& gate = volume(e, &holder, "FlightGate" + std::to_string(i), "Untagged",
                                  city.helicopter_pad + offsets[i], Vec3(10.0f, 8.0f, 10.0f), 0.0f);
        auto& checkpoint = gate.add_component<game::Checkpoint>();
        checkpoint.CheckpointActivated = [c = engine::Ref<pkg::CheckpointCourse>(course), i] {
            c->gate_passed(static_cast<int>(i));
        };
        course.gates.emplace_back(gate);
        out.gates.push_back(&checkpoint);
    }
    out.flight_course = &course;
}

}  // namespace

void wire_mission_task(game::CheckPointTask& t, const MissionCourse& c, const MissionObjects& screens,
                       game::GameManager& gm, GameObject* getout_button, float total_time) {
    t.PosPlayer = c.pos_player;
    t.PosCar = c.pos_car;
    t.Fade = gm.Fade;
    t.TimePanal = screens.time_panel;
    t.ReturnPosPlayer = c.return_player;
    t.ReturnCarPos = c.return_car;
    t.Tasks = c.tasks;
    t.MissionPanal = screens.prompt;
    t.MissionCompletePanal = screens.complete_panel;
    t.MissionFailPanal = screens.fail_panel;
    t.GetoutBtn = getout_button;
    t.number = c.vehicle;
    t.timerText = screens.clock;
    t.totalTime = total_time;
}

MissionObjects add_mission_content(EngineServices& e, GameplayObjects& objects) {
    MissionObjects out;
    game::GameManager& gm = *objects.manager;
    const City& city = *objects.city;
    add_screens(e, *objects.canvas, out);

    for (const MissionKind& kind : kMissions) {
        GameObject& vehicle = *objects.vehicles.at(static_cast<std::size_t>(kind.vehicle));
        MissionCourse c = add_course(e, kind, city.runs.at(kind.run), city.plan, vehicle);
        auto& task = c.start->add_component<game::CheckPointTask>();
        wire_mission_task(task, c, out, gm, objects.get_out_button, kind.total_time);
        c.task = &task;
        // The mission vehicle reports the course it passes to its mission.
        vehicle.add_component<game::OnTriggerCheckpoints>().Task = c.start;
        out.missions.push_back(c);
    }
    // The prompt's No and the result panels' Close serve every mission alike.
    const engine::Ref<game::CheckPointTask> first(out.missions.front().task);
    out.no->on_click.add_persistent_listener([first] { first->cancle(); });
    out.complete_close->on_click.add_persistent_listener([first] { first->hideMissionPanal(); });
    out.fail_close->on_click.add_persistent_listener([first] { first->hideMissionPanal(); });

    add_money(e, city, out);
    objects.player->add_component<game::CollectCash>();
    add_gun_prompts(gm, out);
    add_scripted_spot(e, objects, city, out);
    add_flight_course(e, city, out);
    return out;
}

}  // namespace scenes
