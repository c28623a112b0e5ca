// What the HUD over the 3D view reads: the game's components read out their
// numbers, and the places the player is sent to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "desktop/Hud.hpp"
#include "desktop/Projection.hpp"
#include "engine/Engine.hpp"
#include "engine/Physics.hpp"
#include "engine/Store.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SitHelicopter.hpp"
#include "game/tutorial/LearningMode.hpp"
#include "game/tutorial/TotTrigger.hpp"
#include "support/World.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;

// The first live object with that name in the engine's own order, or null when there is none.
// Switched-off objects are found too, which the tests need in order to switch things on or ask
// whether they are active. The engine keeps ownership; the pointer is only borrowed.
GameObject* find(engine::Engine& e, std::string_view name) {
    for (const auto& o : e.objects())
        if (!o->destroyed() && o->name() == name) return o.get();
    return nullptr;
}

TEST(Readouts, TheAmmunitionReadoutFallsByOnePerShotAndShowsTheReload) {
    testing_support::World w;
    // Stored before the load, because the scene picks its start from the store: with the key left
    // unset, as in the tutorial tests below, the same scene begins with the tutorial.
    w.store().set_int("Tatorial", 1);
    w.load("Gameplay");
    w.run_for(0.5);
    GameObject* player = find(w.engine(), "Player");
    ASSERT_TRUE(player);
    // Reads the components again at each call, so the value is the current one and not a copy from
    // the start of the test.
    auto ammo = [&] { return desktop::readout(desktop::readouts_of(*player), "ammo"); };
    ASSERT_EQ(ammo(), 12.0f) << "a full pistol";
    EXPECT_EQ(desktop::readout(desktop::readouts_of(*player), "ammoCapacity"), 12.0f);
    // Only the gun in hand reads out: the others wait switched off.
    const auto all = desktop::readouts_of(*player);
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const engine::Readout& r) { return std::string_view(r.name) == "ammo"; }),
              1);
    // Each turn is one whole press, held for a single step and then let go, so the next turn
    // counts as a new shot.
    for (int shot = 1; shot <= 12; ++shot) {
        w.press("Fire");
        w.step();
        w.release("Fire");
        w.run_for(0.3);  // longer than the pistol's time between shots
        // Shots 1 to 11 leave 11 down to 1. Shot 12 empties the magazine and the reload fills it
        // at once, so the value expected is 12 - 0 = 12 and not 0.
        ASSERT_EQ(ammo(), 12.0f - static_cast<float>(shot == 12 ? 0 : shot)) << "after shot " << shot;
    }
    // The last round reloads by itself: the magazine is full again while the wait runs.
    EXPECT_EQ(desktop::readout(desktop::readouts_of(*player), "reloading", 0.0f), 1.0f);
    // Two seconds outlast the reload, whose wait is still running at the check above.
    w.run_for(2.0);
    EXPECT_EQ(desktop::readout(desktop::readouts_of(*player), "reloading", 0.0f), 0.0f);
}

TEST(Readouts, ObjectivesAreSwitchedOnCheckpointsFinishesAndMarksThatSaySo) {
    testing_support::World w;
    w.build([](engine::EngineServices& e) {
        // Returns the object so that a caller can go on to switch it off, as is done for Later.
        auto volume = [&](const char* name, const char* tag, Vec3 at, bool trigger) -> GameObject& {
            GameObject& o = e.create(name);
            o.set_tag(tag);
            o.set_position(at);
            o.add_component<engine::BoxCollider>().is_trigger = trigger;
            return o;
        };
        volume("Next", "CheckPoint", Vec3(10, 0, 0), true);
        volume("Later", "CheckPoint", Vec3(20, 0, 0), true).set_active(false);
        volume("Goal", "Finish", Vec3(0, 0, 30), true);
        volume("Wall", "Building", Vec3(5, 0, 5), false);
        volume("Solid", "CheckPoint", Vec3(9, 9, 9), false);  // not a volume to drive through
        GameObject& mark = e.create("DriveEnd");
        mark.set_position(Vec3(-40, 0, 0));
        mark.add_component<engine::BoxCollider>().is_trigger = true;
        // The mark is given no tag, so it is this component that makes it a place to go to.
        mark.add_component<game::TotTrigger>().car = e.create("TutorialCar");  // the drive still on
    });
    auto found = desktop::objectives(w.engine());
    // Compares by distance with a small tolerance and at any position in the list, so the order of
    // the objectives does not matter.
    auto has = [&](Vec3 p) {
        return std::any_of(found.begin(), found.end(), [&](const Vec3& f) { return glm::length(f - p) < 1e-3f; });
    };
    // Next, Goal and DriveEnd. Together with the three places checked below, this count is what
    // rules out Later, Wall and Solid.
    EXPECT_EQ(found.size(), 3u);
    EXPECT_TRUE(has(Vec3(10, 0, 0)));
    EXPECT_TRUE(has(Vec3(0, 0, 30)));
    EXPECT_TRUE(has(Vec3(-40, 0, 0)));
    find(w.engine(), "DriveEnd")->set_active(false);
    EXPECT_EQ(desktop::objectives(w.engine()).size(), 2u);
}

// The arrow to `target` as the player's camera sees it, against the true bearing.
void expect_arrow_points_at(engine::Engine& e, Vec3 target) {
    GameObject* camera = find(e, "PlayerCamera");
    // A failed ASSERT leaves only this helper; the test that called it goes on, already marked as
    // failed.
    ASSERT_TRUE(camera);
    const desktop::Eye eye = desktop::eye_of(*camera->get_component<engine::Camera>());
    Vec3 ahead = eye.rotation * Vec3(0, 0, 1), to = target - eye.position;
    // Both angles are measured in the ground plane from +z towards +x, so height plays no part.
    // With the camera facing +z and the target 10 units along +x, this is atan2(10, 0) - atan2(0,
    // 1), a quarter turn.
    const float truth = std::atan2(to.x, to.z) - std::atan2(ahead.x, ahead.z);
    // Brings the difference into the range -pi to pi. Bearings of 179 and -179 degrees differ by
    // 358, which becomes -2, so they count as 2 degrees apart.
    const float off = std::remainder(desktop::bearing(eye, target) - truth, 2.0f * 3.14159265f);
    EXPECT_LT(std::fabs(off), glm::radians(20.0f));
}

bool near(const std::vector<Vec3>& found, Vec3 p, float within = 1e-3f) {
    return std::any_of(found.begin(), found.end(), [&](const Vec3& f) { return glm::length(f - p) < within; });
}

TEST(Readouts, AfterTheTutorialsDriveTheHelicopterIsTheObjectiveUntilBoarded) {
    testing_support::World w;
    w.load("Gameplay");  // a first run: the tutorial
    w.step();
    ASSERT_TRUE(game::LearningMode::Instance);
    // Starts the drive directly, without playing through the first task.
    game::LearningMode::Instance->Task2();
    w.step();
    GameObject* end = find(w.engine(), "TutorialDriveEnd");
    GameObject* seat = nullptr;
    // Picks the seat by the helicopter it refers to, which must be the very object the game
    // manager holds for the tutorial; the seat of another helicopter does not match.
    for (const auto& o : w.engine().objects())
        if (auto* s = o->get_component<game::SitHelicopter>();
            s && s->Helicopter.try_get() == game::GameManager::Instance->tutorial_Helicopter.try_get())
            seat = o.get();
    ASSERT_TRUE(end && seat);
    auto found = desktop::objectives(w.engine());
    ASSERT_EQ(found.size(), 1u) << "the drive first";
    EXPECT_TRUE(near(found, end->position()));

    // The car reaches the mark: after the fade the player stands near the helicopter.
    GameObject* car = game::LearningMode::Instance->Car.try_get();
    ASSERT_TRUE(car);
    // Placing the car on the mark takes the place of driving it there. The run that follows leaves
    // time for the trigger and the fade.
    car->set_position(end->position() + Vec3(0, 0.5f, 0));
    w.run_for(3.0);
    ASSERT_FALSE(car->active_self()) << "the drive has ended";
    found = desktop::objectives(w.engine());
    ASSERT_EQ(found.size(), 1u) << "the mark is behind the player now";
    EXPECT_TRUE(near(found, seat->position()));
    expect_arrow_points_at(w.engine(), found[0]);

    game::GameManager::Instance->GameManager_Get_In_Helicopter();
    w.step();
    EXPECT_TRUE(desktop::objectives(w.engine()).empty()) << "aboard, nowhere left to go";
}

TEST(Readouts, EachMissionsStartIsAnObjectiveWhileNoMissionIsOfferedOrRunning) {
    testing_support::World w;
    w.store().set_int("Tatorial", 1);
    w.load("Gameplay");
    w.run_for(0.5);
    GameObject* car_start = find(w.engine(), "CarMissionStart");
    GameObject* bike_start = find(w.engine(), "BikeMissionStart");
    ASSERT_TRUE(car_start && bike_start);
    auto found = desktop::objectives(w.engine());
    EXPECT_EQ(found.size(), 2u) << "the two starts and nothing else";
    EXPECT_TRUE(near(found, car_start->position()));
    EXPECT_TRUE(near(found, bike_start->position()));
    expect_arrow_points_at(w.engine(), car_start->position());

    // Walking into a start offers its mission: the arrows go to its course instead.
    GameObject* player = find(w.engine(), "Player");
    ASSERT_TRUE(player);
    // The player is moved straight into the start's volume; the trigger needs the steps that
    // follow before the prompt shows.
    player->set_position(car_start->position());
    w.run_for(0.5);
    ASSERT_TRUE(find(w.engine(), "MissionPrompt")->active_self());
    found = desktop::objectives(w.engine());
    // Both starts leave the list once one mission is merely offered, the other vehicle's start
    // included.
    EXPECT_FALSE(near(found, car_start->position()));
    EXPECT_FALSE(near(found, bike_start->position()));
    // The first checkpoint and the finish are looked for without a count, so the test does not fix
    // how many places the course has.
    EXPECT_TRUE(near(found, find(w.engine(), "CarMissionCheckPoint0")->position()));
    EXPECT_TRUE(near(found, find(w.engine(), "CarMissionFinish")->position()));
}

TEST(Readouts, NoMissionStartOrHelicopterIsAnObjectiveDuringTheTutorialsFirstTask) {
    testing_support::World w;
    w.load("Gameplay");
    w.run_for(0.5);
    EXPECT_TRUE(desktop::objectives(w.engine()).empty());
}

TEST(Readouts, TheTutorialsDriveEndIsAnObjectiveOnceItsArrowsShow) {
    testing_support::World w;
    w.load("Gameplay");  // a first run: the tutorial
    w.step();
    EXPECT_TRUE(desktop::objectives(w.engine()).empty()) << "the first task is in front of the player";
    GameObject* arrows = find(w.engine(), "TutorialGuideArrows");
    GameObject* end = find(w.engine(), "TutorialDriveEnd");
    ASSERT_TRUE(arrows && end);
    // Switched on by hand and without a step in between: the arrows being active is enough to make
    // the mark an objective.
    arrows->set_active(true);
    const auto found = desktop::objectives(w.engine());
    // Asserted rather than expected, because found[0] is read below and an empty list has no such
    // element.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_LT(glm::length(found[0] - end->position()), 1e-3f);
    // The arrow's bearing from the player's camera is the mark's true one.
    expect_arrow_points_at(w.engine(), found[0]);
}

}  // namespace
