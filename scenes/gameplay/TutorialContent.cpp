#include "scenes/gameplay/TutorialContent.hpp"
#include "scenes/gameplay/SceneWidgets.hpp"

#include <string>

#include "engine/Animator.hpp"
#include "engine/Color.hpp"
#include "engine/EngineServices.hpp"
#include "engine/Physics.hpp"
#include "engine/Renderer.hpp"
#include "engine/Ui.hpp"
#include "game/combat/Die.hpp"
#include "game/combat/PoolDisable.hpp"
#include "game/core/GameManager.hpp"
#include "game/tutorial/LearningMode.hpp"
#include "game/tutorial/TotTrigger.hpp"
#include "packages/helicopter/HelicopterController.hpp"
#include "scenes/gameplay/CombatContent.hpp"

namespace scenes {

namespace {

using engine::EngineServices;
using engine::GameObject;
using engine::Vec3;

constexpr float kPersonAhead = 7.0f;  // metres in front of the player's mark, in the line of fire
constexpr float kDriveLength =
    35.0f;  // from the car mark to the drive's end, straight ahead: more than the 3 s lock-out after getting in
constexpr float kWalkToHelicopter = 10.0f;

// The flash at the person's death: it goes again by itself 2 s after each
// showing, well before the second task comes up.
GameObject& death_flash(EngineServices& e, GameObject& canvas) {
    GameObject& f = e.create("TutorialFade", &canvas);
    f.set_layer(e.layers().index("UI"));
    f.add_component<engine::Image>().color = engine::Color{0.0f, 0.0f, 0.0f, 0.5f};
    // Switched off, not removed, when its time is up: the death flash is shown again on every run.
    f.add_component<game::PoolDisable>().KeepForPool();
    f.set_active(false);
    return f;
}

// The guide arrows of the drive and, among them, the mark the drive ends at:
// both exist for the player only once the second task shows them.
game::TotTrigger& drive_end(EngineServices& e, GameObject& arrows, Vec3 at, float heading) {
    GameObject& pointer = e.create("Arrow", &arrows);
    pointer.set_position(at + Vec3(0.0f, 3.0f, 0.0f));
    pointer.add_component<engine::Renderer>();
    GameObject& end = e.create("TutorialDriveEnd", &arrows);
    end.set_layer(engine::kIgnoreRaycastLayer);
    end.set_position(at + Vec3(0.0f, 1.5f, 0.0f));
    end.set_euler_angles(Vec3(0.0f, heading, 0.0f));
    auto& volume = end.add_component<engine::BoxCollider>();
    volume.is_trigger = true;
    volume.size = Vec3(6.0f, 3.0f, 6.0f);
    end.add_component<engine::Renderer>();
    return end.add_component<game::TotTrigger>();
}

engine::Animation& fire_animation(GameObject& fire) {
    if (auto* a = fire.get_component<engine::Animation>()) return *a;
    auto& a = fire.add_component<engine::Animation>();
    a.clip = "pulse";
    a.set_enabled(false);  // the first task starts it
    return a;
}

}  // namespace

TutorialObjects add_tutorial_content(EngineServices& e, GameplayObjects& objects) {
    TutorialObjects out;
    game::GameManager& gm = *objects.manager;
    GameObject& canvas = *objects.canvas;
    GameObject& player_mark = gm.posPlayer.get();
    GameObject& car_mark = gm.posCar.get();
    // The manager's tutorial start puts vehicle 1 on the car mark, keeping its heading.
    out.car = objects.vehicles.at(1);

    const Vec3 person_at = player_mark.position() + player_mark.forward() * kPersonAhead;
    out.person = &make_person(e, e.create("TutorialPerson"), person_at, nullptr, false);
    out.person->game_object().look_at(player_mark.position());
    out.person->game_object().set_active(false);

    out.task_panel1 = &text_panel(e, canvas, "TaskPanel1", "Task 1: shoot the man in front of you", 0.6f);
    out.task_panel2 = &text_panel(e, canvas, "TaskPanel2", "Task 2: get in the car and drive to the marked spot", 0.6f);
    out.fade = &death_flash(e, canvas);
    out.arrows = &e.create("TutorialGuideArrows");
    const Vec3 forward = out.car->forward();
    const Vec3 end_at = Vec3(car_mark.position().x, 0.0f, car_mark.position().z) + forward * kDriveLength;
    out.drive_end = &drive_end(e, *out.arrows, end_at, out.car->euler_angles().y);
    out.arrows->set_active(false);

    // After the drive the player stands a short walk from the tutorial helicopter, facing it.
    const Vec3 heli = objects.tutorial_helicopter->game_object().position();
    Vec3 away = Vec3(end_at.x - heli.x, 0.0f, end_at.z - heli.z);
    away = glm::length(away) > 0.1f ? glm::normalize(away) : Vec3(0.0f, 0.0f, -1.0f);
    out.after_drive = &e.create("TutorialAfterDrive");
    out.after_drive->set_position(Vec3(heli.x, 0.0f, heli.z) + away * kWalkToHelicopter);
    out.after_drive->look_at(Vec3(heli.x, 0.0f, heli.z));

    game::TotTrigger& end = *out.drive_end;
    end.car = out.car;
    end.fade = out.fade;
    end.objectivepanal = out.task_panel2;
    end.posPlayer = out.after_drive;

    GameObject& mode_object = e.create("LearningMode");
    auto& m = mode_object.add_component<game::LearningMode>();
    m.Car = out.car;
    m.Person = out.person->game_object();
    m.pause = objects.pause_button;
    m.jump = objects.jump_button;
    m.map = objects.minimap;
    m.wapom = objects.weapon_button;
    m.map2 = objects.map2;
    m.HudNev = objects.nav_markers;
    if (objects.fire_button) fire_animation(*objects.fire_button);
    m.fire = objects.fire_button;
    m.gamepad = objects.gamepad;
    m.aerrows = out.arrows;
    m.fade = out.fade;
    m.getout = objects.car_getout_button;
    m.helegetout = objects.heli_getout_button;
    m.TaskPanal1 = out.task_panel1;
    m.taskpanal2 = out.task_panel2;
    out.mode = &m;
    return out;
}

}  // namespace scenes
