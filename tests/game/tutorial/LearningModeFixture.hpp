/*
 * Builds a LearningMode with all the objects it switches, for use inside a world's build callback.
 * Each object is made in a known on or off state, wired to the matching field of the component,
 * and also handed back in a struct, so a test can run the mode and then look at the parts
 * directly.
 */
#pragma once

#include <string>

#include "engine/Animator.hpp"
#include "engine/Engine.hpp"
#include "game/tutorial/LearningMode.hpp"

namespace testing_support {

// A tutorial controller with every screen part it switches, each a plain
// object that starts switched on except the panels, the arrows and the fade.
struct LearningModeParts {
    game::LearningMode* mode = nullptr;
    // These have no initial value, so read them only after make_learning_mode has filled the
    // struct. They point at objects created by the engine and must not be used once that world is
    // gone.
    engine::GameObject *car, *person, *pause, *jump, *map, *wapom, *map2, *nav, *fire, *gamepad, *arrows, *fade,
        *getout, *heli_getout, *panel1, *panel2;
    engine::Animation* fire_animation = nullptr;
};

inline LearningModeParts make_learning_mode(engine::EngineServices& e) {
    LearningModeParts p;
    auto obj = [&](const char* name, bool on) {
        engine::GameObject& o = e.create(name);
        o.set_active(on);
        return &o;
    };
    // The car and the person start off as well, since the tutorial is what brings them in.
    p.car = obj("TutorialCar", false);
    p.person = obj("Person", false);
    p.pause = obj("Pause", true);
    p.jump = obj("Jump", true);
    p.map = obj("Map", true);
    p.wapom = obj("Weapon", true);
    p.map2 = obj("Map2", true);
    p.nav = obj("HudNav", true);
    p.fire = obj("Fire", true);
    p.fire_animation = &p.fire->add_component<engine::Animation>();
    // Disabled here so that a test can tell that the mode itself started the animation.
    p.fire_animation->set_enabled(false);
    p.gamepad = obj("Gamepad", true);
    p.arrows = obj("Arrows", false);
    p.fade = obj("TutorialFade", false);
    p.getout = obj("GetOut", true);
    p.heli_getout = obj("HeliGetOut", true);
    p.panel1 = obj("TaskPanel1", false);
    p.panel2 = obj("TaskPanel2", false);

    // The references are set right after the component is added, still within the build, so they
    // are in place before the first step, when the mode opens its first task.
    auto& m = e.create("LearningMode").add_component<game::LearningMode>();
    m.Car = p.car;
    m.Person = p.person;
    m.pause = p.pause;
    m.jump = p.jump;
    m.map = p.map;
    m.wapom = p.wapom;
    m.map2 = p.map2;
    m.HudNev = p.nav;
    m.fire = p.fire;
    m.gamepad = p.gamepad;
    m.aerrows = p.arrows;
    m.fade = p.fade;
    m.getout = p.getout;
    m.helegetout = p.heli_getout;
    m.TaskPanal1 = p.panel1;
    m.taskpanal2 = p.panel2;
    p.mode = &m;
    return p;
}

}  // namespace testing_support
