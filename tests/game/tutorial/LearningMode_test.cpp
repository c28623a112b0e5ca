/*
 * Checks the tutorial's two screen layouts and the trigger that ends its practice drive. The
 * LearningMode tests build the fixture's parts, let one step run the opening, and call a task by
 * hand where they need one. What they check is which parts are on or off. The TotTrigger tests use
 * a MissionScene instead, because they need a player, a car and the get-in and get-out lock. They
 * move the car into a mark and follow the fade to its end.
 */
#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/Keys.hpp"
#include "game/missions/MissionFixture.hpp"
#include "game/tutorial/LearningMode.hpp"
#include "game/tutorial/LearningModeFixture.hpp"
#include "game/tutorial/TotTrigger.hpp"
#include "support/World.hpp"

namespace {

using testing_support::LearningModeParts;
using testing_support::World;

TEST(LearningMode, AFreshInstallOpensOnTaskOneWithMostOfThePlayScreenHidden) {
    World w;
    LearningModeParts p;
    w.build([&](engine::EngineServices& e) { p = testing_support::make_learning_mode(e); });
    // The instance is already set when the build returns, before any step, while the screen is
    // only rearranged by the step that follows.
    EXPECT_EQ(game::LearningMode::Instance, p.mode);
    w.step();
    EXPECT_TRUE(p.panel1->active_self());
    EXPECT_TRUE(p.person->active_self());
    EXPECT_TRUE(p.fire_animation->enabled()) << "the fire button's animation runs";
    EXPECT_TRUE(p.fire->active_self());
    for (auto* hidden : {p.pause, p.jump, p.map, p.wapom, p.map2, p.gamepad, p.nav})
        EXPECT_FALSE(hidden->active_self()) << hidden->name();
    EXPECT_FALSE(p.panel2->active_self());
}

TEST(LearningMode, ACompletedTutorialLeavesTheScreenAloneEvenWhenTaskOneIsCalled) {
    World w;
    // The flag has to be in the store before the build, so that the mode finds the tutorial
    // completed from its very start.
    w.store().set_int(game::Keys::Tatorial, 1);
    LearningModeParts p;
    w.build([&](engine::EngineServices& e) { p = testing_support::make_learning_mode(e); });
    w.step();
    // Even a direct call must do nothing now. The panel and person were created off and the pause
    // button on, and they stay that way.
    p.mode->Task1();
    EXPECT_FALSE(p.panel1->active_self());
    EXPECT_FALSE(p.person->active_self());
    EXPECT_TRUE(p.pause->active_self());
}

TEST(LearningMode, TaskTwoSwapsThePanelsBringsTheCarAndTheGamepadAndTakesTheFireButton) {
    World w;
    LearningModeParts p;
    w.build([&](engine::EngineServices& e) { p = testing_support::make_learning_mode(e); });
    // This step opens task one, which hides the gamepad and starts the fire animation. Task2 then
    // has something to undo, and the checks below would mean less without it.
    w.step();
    p.mode->Task2();
    EXPECT_TRUE(p.panel2->active_self());
    EXPECT_FALSE(p.panel1->active_self());
    EXPECT_TRUE(p.arrows->active_self());
    EXPECT_TRUE(p.car->active_self());
    EXPECT_FALSE(p.fire_animation->enabled());
    EXPECT_FALSE(p.fire->active_self());
    EXPECT_TRUE(p.gamepad->active_self());
    EXPECT_FALSE(p.getout->active_self());
    EXPECT_FALSE(p.heli_getout->active_self());
}

TEST(LearningMode, AFireButtonWithoutItsAnimationIsANamedError) {
    World w;
    LearningModeParts p;
    w.build([&](engine::EngineServices& e) {
        p = testing_support::make_learning_mode(e);
        // Replaces the fixture's fire button after the wiring but before the first step, so the
        // opening meets a button with no Animation. The error gives both the field name and the
        // object's name.
        p.mode->fire = e.create("PlainFire");
    });
    w.step();
    EXPECT_TRUE(w.logged_error("no animation on 'fire' (PlainFire)"));
}

TEST(TotTrigger, OnlyAVehicleEndsTheDriveThenTheCarGoesAndThePlayerStandsAtTheMark) {
    testing_support::MissionScene s;
    engine::Engine& e = s.w().engine();
    engine::GameObject& mark = s.volume("TutorialDriveEnd", "Untagged", {0, 0, 30}, nullptr);
    auto& t = mark.add_component<game::TotTrigger>();
    engine::GameObject& panel = e.create("TaskPanel2");
    engine::GameObject& stand = e.create("AfterDrive");
    // The stand is away from the mark and turned by -90 degrees, so both the position and the
    // heading of the player at the end must come from it.
    stand.set_position({5, 0, 35});
    stand.set_euler_angles({0, -90, 0});
    t.car = s.car();
    t.fade = s.m.fade;
    t.objectivepanal = panel;
    t.posPlayer = stand;
    s.w().step();
    game::GameControl::driving = true;

    // The player walks in with driving set, so it is the visitor that is refused here, not the
    // state of the drive.
    s.w().move_into(s.player(), mark);
    EXPECT_FALSE(s.m.fade->active_self()) << "walking in does nothing";
    EXPECT_TRUE(panel.active_self());
    s.w().move_to(s.player(), {0, 0, -50});

    s.w().move_into(s.car(), mark);
    EXPECT_TRUE(s.m.fade->active_self());
    EXPECT_FALSE(game::GameControl::driving) << "taken out of the vehicle";
    EXPECT_FALSE(panel.active_self());
    // The contact ends the drive and hides the panel at once, but the car goes only when the 2 s
    // fade is over: still there at 1.9 s, gone at 2.05 s.
    s.w().run_for(1.9);
    EXPECT_TRUE(s.car().active_self());
    s.w().run_for(0.15);
    EXPECT_FALSE(s.m.fade->active_self());
    EXPECT_FALSE(s.car().active_self());
    EXPECT_LT(glm::length(s.player().position() - stand.position()), 1e-3f);
    EXPECT_GT(std::abs(glm::dot(s.player().rotation(), stand.rotation())), 0.9999f);
}

TEST(TotTrigger, ACarArrivingInsideTheGetOutLockStillLetsThePlayerOut) {
    testing_support::MissionScene s;
    engine::Engine& e = s.w().engine();
    engine::GameObject& mark = s.volume("TutorialDriveEnd", "Untagged", {0, 0, 30}, nullptr);
    auto& t = mark.add_component<game::TotTrigger>();
    engine::GameObject& stand = e.create("AfterDrive");
    stand.set_position({5, 0, 35});
    t.car = s.car();
    t.fade = s.m.fade;
    t.objectivepanal = e.create("TaskPanel2");
    t.posPlayer = stand;
    s.w().step();
    // Cleared first so that the true checked after the contact is the result of boarding.
    game::GameControl::driving = false;
    s.m.control->GetInVehicle();  // boarded: get-in and get-out locked for 3 s
    s.w().run_for(1.0);

    s.w().move_into(s.car(), mark);
    EXPECT_TRUE(game::GameControl::driving) << "the get-out fell in the lock";
    // This brings the time since boarding to 1.0 + 2.1 = 3.1 s, just past the 3 s lock. The fade
    // that began at about 1.0 s is due at about 3.0 s as well, so the get-out, the car's removal
    // and the move to the stand must all be done by now.
    s.w().run_for(2.1);
    EXPECT_FALSE(game::GameControl::driving) << "asked again once the lock ran out";
    EXPECT_FALSE(s.car().active_self());
    EXPECT_LT(glm::length(s.player().position() - stand.position()), 1e-3f);
}

}  // namespace
