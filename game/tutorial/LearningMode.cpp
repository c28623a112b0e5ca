/*
 * Switches the tutorial's objects in two steps, guarded by the stored Tatorial value: start()
 * enters Task1 only while it is 0, and Task2 undoes part of what Task1 set up. Instance gives
 * access to the behaviour last awakened.
 */
#include "game/tutorial/LearningMode.hpp"

#include "engine/Animator.hpp"
#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace game {

LearningMode* LearningMode::Instance = nullptr;

LearningMode::~LearningMode() {
    // The comparison keeps an older object's end from clearing an Instance that a newer one has
    // taken over.
    if (Instance == this) Instance = nullptr;
}

void LearningMode::awake() { Instance = this; }

void LearningMode::on_destroy() {
    if (Instance == this) Instance = nullptr;
}

void LearningMode::start() {
    if (engine().store().get_int(Keys::Tatorial) == 0) Task1();
}

void LearningMode::SetFireAnimation(bool on) {
    engine::GameObject& button = fire.get();
    auto* animation = button.get_component<engine::Animation>();
    if (!animation) throw engine::MissingReference("no animation on 'fire' (" + button.name() + ")");
    animation->set_enabled(on);
}

void LearningMode::Task1() {
    if (engine().store().get_int(Keys::Tatorial) != 0) return;
    // Throws if the button has no animation, before any object below has been switched.
    SetFireAnimation(true);
    Person->set_active(true);
    for (auto* part : {&pause, &jump, &map, &wapom, &map2, &gamepad, &HudNev}) (*part)->set_active(false);
    TaskPanal1->set_active(true);
}

void LearningMode::Task2() {
    taskpanal2->set_active(true);
    TaskPanal1->set_active(false);
    aerrows->set_active(true);
    Car->set_active(true);
    SetFireAnimation(false);
    fire->set_active(false);
    // Of the objects Task1 hides, only this one returns here.
    gamepad->set_active(true);
    getout->set_active(false);
    helegetout->set_active(false);
}

}  // namespace game
