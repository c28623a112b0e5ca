/*
 * Checks how a player gets into and out of vehicles and jumps, and what a vehicle does on entering
 * water. The seat follows the shared flag VehicleInput::driving: F, a game callback or the test
 * itself changes the flag, and the entry component boards or leaves during a step, setting the
 * car's own driven flag to match. Trigger boxes on the vehicles decide which one is in reach, and
 * their tags tell a plain handle from a locked one. VehicleInput is static and outlives every
 * World, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Physics.hpp"
#include "engine/Renderer.hpp"
#include "packages/character/PlayerCharacter.hpp"
#include "packages/traffic/CarController.hpp"
#include "packages/vehicles/VehicleCamera.hpp"
#include "packages/vehicles/VehicleEntry.hpp"
#include "packages/vehicles/VehicleInput.hpp"
#include "packages/vehicles/WaterVolume.hpp"
#include "support/World.hpp"

namespace {

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using engine::Vec3;
using pkg::VehicleInput;
using testing_support::World;

void reset_input(pkg::InputMode mode) {
    // The reset has to come first, so that it cannot undo the mode chosen on the next line.
    VehicleInput::reset();
    VehicleInput::mode = mode;
}

// A player with the entry component beside a car and a locked car, on a floor.
struct Yard : ::testing::Test {
    World w;
    GameObject* player = nullptr;
    pkg::VehicleEntry* entry = nullptr;
    GameObject* car = nullptr;
    GameObject* locked = nullptr;
    GameObject* get_in = nullptr;
    GameObject* unlock = nullptr;
    int lock_calls = 0;
    int lock_left = 0;

    void SetUp() override { reset_input(pkg::InputMode::Simple); }
    // Resetting afterwards as well keeps a held flag, such as driving, from leaking into whatever
    // test runs next in the same process.
    void TearDown() override { reset_input(pkg::InputMode::Simple); }

    // Builds a solid body with a controller, plus a child that carries only a trigger. The tag
    // passed in goes on that child, not on the vehicle, and makes the vehicle a plain or a locked
    // one.
    GameObject& vehicle(EngineServices& e, const char* name, Vec3 at, const char* tag) {
        GameObject& v = e.create(name);
        v.set_position(at);
        auto& body = v.add_component<engine::Rigidbody>();
        v.add_component<engine::BoxCollider>().size = {2, 1.5f, 4.5f};
        v.add_component<pkg::CarController>().body = body;
        GameObject& h = e.create("Handle", &v);
        h.set_tag(tag);
        auto& box = h.add_component<engine::BoxCollider>();
        box.is_trigger = true;
        // The trigger reaches 2.5 to each side while the body reaches only 1, which leaves a strip
        // where a player can stand clear of the car and still be in reach.
        box.size = {5, 2, 6};
        return v;
    }

    void build() {
        w.build([&](EngineServices& e) {
            auto& floor = e.create("Floor");
            // The floor is 1 thick, so its top lies at y 0, and a vehicle 1.5 high rests on it
            // with its centre at 0.75.
            floor.set_position({0, -0.5f, 0});
            floor.add_component<engine::BoxCollider>().size = {200, 1, 200};
            car = &vehicle(e, "Car", {0, 0.75f, 0}, "HandleTrigger");
            locked = &vehicle(e, "Locked", {20, 0.75f, 0}, "RewardedLock");
            player = &e.create("Player");
            player->set_tag("Player");
            // This is well outside both triggers, whose nearest edge is at x -2.5, so every test
            // starts with no vehicle in reach.
            player->set_position({-10, 0, 0});
            player->add_component<engine::Rigidbody>();
            // Raising the capsule by 1 puts the object's origin at the player's feet, which is why
            // a standing player reads y 0 in the jump test.
            player->add_component<engine::CapsuleCollider>().center = {0, 1, 0};
            player->add_component<pkg::PlayerCharacter>();
            e.create("Model", player).add_component<engine::Renderer>();
            get_in = &e.create("GetIn");
            // Both prompts start switched off, so one found active later can only have been shown
            // by the entry component.
            get_in->set_active(false);
            unlock = &e.create("Unlock");
            unlock->set_active(false);
            auto& cam = e.create("Chase");
            cam.add_component<pkg::VehicleCamera>();
            cam.set_active(false);
            entry = &player->add_component<pkg::VehicleEntry>();
            entry->get_in_button = get_in;
            entry->rewarded_button = unlock;
            entry->vehicle_camera = cam.get_component<pkg::VehicleCamera>();
            entry->on_lock = [this](GameObject&) { ++lock_calls; };
            entry->on_lock_left = [this] { ++lock_left; };
        });
        // One step lets the components start before a test moves the player.
        w.step();
    }
    // The spot is 2 to the side, inside the trigger's 2.5, and lowering by 0.75 takes the
    // vehicle's centre height down to the floor for the player's feet.
    void walk_to(GameObject& v) { w.move_to(*player, v.position() + Vec3(-2.0f, -0.75f, 0.0f)); }
    // The key is down for one frame and up for the next, so two calls in a row count as two
    // separate presses.
    void key_f() {
        w->input().set_key(engine::Key::F, true);
        w.step();
        w->input().set_key(engine::Key::F, false);
        w.step();
    }
};

TEST_F(Yard, SimpleModeBoardsAndLeavesOnFAndByTheDrivingFlag) {
    build();
    walk_to(*car);
    EXPECT_TRUE(get_in->active_self());
    key_f();
    ASSERT_EQ(entry->vehicle(), car);
    EXPECT_TRUE(car->get_component<pkg::CarController>()->driven);
    EXPECT_FALSE(get_in->active_self());
    // Only the renderer goes off. The player object stays active, since its entry component still
    // has to notice when to get out.
    EXPECT_FALSE(player->find_child("Model")->get_component<engine::Renderer>()->enabled()) << "hidden";
    EXPECT_TRUE(w.logged("helecopdone1"));

    w->input().set_axis("Vertical", 1.0f);
    w.run_for(2.0);
    w->input().set_axis("Vertical", 0.0f);
    EXPECT_GT(car->position().z, 5.0f) << "the car drives by the axes";
    EXPECT_LT(glm::length(player->position() - car->position()), 1.0f) << "and carries the player";

    // No request callbacks are set in this test, so F changes the driving flag directly.
    key_f();
    EXPECT_EQ(entry->vehicle(), nullptr);
    EXPECT_FALSE(VehicleInput::driving) << "F without the game's requests works the flag itself";
    EXPECT_FALSE(car->get_component<pkg::CarController>()->driven);
    EXPECT_TRUE(player->find_child("Model")->get_component<engine::Renderer>()->enabled());
    // Measuring in the car's own frame makes the check hold wherever the car has driven or turned.
    // The body ends at x -1, so below -1.5 the player stands outside it.
    EXPECT_LT(car->inverse_transform_point(player->position()).x, -1.5f);

    // What the game's own get-in and get-out (the on-screen buttons, a
    // mission, a drive's end) do works at a keyboard too.
    VehicleInput::driving = true;
    // The player was just put down beside the car and is still in its trigger, so setting the flag
    // is enough to board again without walking up.
    w.step();
    EXPECT_EQ(entry->vehicle(), car);
    VehicleInput::driving = false;
    w.step();
    EXPECT_EQ(entry->vehicle(), nullptr);
}

TEST_F(Yard, FAsksTheGameAndTheSeatFollowsItsAnswer) {
    build();
    int asked_in = 0, asked_out = 0;
    // The callbacks capture this by reference, so changing it later in the test changes the answer
    // to the next press.
    bool allow = false;  // the game's lock-out turns the first request down
    entry->request_in = [&] {
        ++asked_in;
        if (allow) VehicleInput::driving = true;
    };
    entry->request_out = [&] {
        ++asked_out;
        VehicleInput::driving = false;
    };
    key_f();
    EXPECT_EQ(asked_in, 0) << "away from every vehicle F asks nothing";
    walk_to(*car);
    key_f();
    EXPECT_EQ(asked_in, 1);
    // A press that does not lead to the driving flag being set must not seat the player; asking
    // and boarding are separate steps.
    EXPECT_EQ(entry->vehicle(), nullptr) << "turned down, the player stays on foot";
    allow = true;
    key_f();
    EXPECT_EQ(entry->vehicle(), car);
    key_f();
    EXPECT_EQ(asked_out, 1);
    EXPECT_EQ(entry->vehicle(), nullptr);
}

TEST_F(Yard, APlayerSwitchedOffClosesItsPromptAndFindsItAgainWhenBack) {
    build();
    walk_to(*car);
    ASSERT_TRUE(get_in->active_self());
    // Switching the player off stands in for any case where it vanishes inside the trigger without
    // walking out of it.
    player->set_active(false);
    w.step();
    EXPECT_FALSE(get_in->active_self()) << "nobody stands at the car to get in";
    player->set_active(true);
    // The player comes back already inside the trigger, so the overlap has to be found afresh. Two
    // steps allow for that before the prompt is checked.
    w.step();
    w.step();
    EXPECT_TRUE(get_in->active_self());
}

TEST_F(Yard, TouchModeFollowsTheDrivingFlagAndALockAsksTheGameFirst) {
    // SetUp has already chosen Simple mode, so this replaces it before the scene takes its first
    // step.
    reset_input(pkg::InputMode::Touch);
    build();
    walk_to(*locked);
    EXPECT_FALSE(get_in->active_self()) << "a locked vehicle offers no plain get-in";
    EXPECT_GT(lock_calls, 0);
    key_f();
    EXPECT_EQ(entry->vehicle(), nullptr);

    VehicleInput::driving = true;  // what a paid-out unlock's get-in does
    w.step();
    ASSERT_EQ(entry->vehicle(), locked);
    // Getting out must leave the locked vehicle known as the one in reach: the flag goes up again
    // below with no walking in between.
    VehicleInput::driving = false;
    w.step();
    EXPECT_EQ(entry->vehicle(), nullptr);
    VehicleInput::driving = true;
    w.step();
    EXPECT_EQ(entry->vehicle(), locked) << "standing by it again, the player can get straight back in";
    VehicleInput::driving = false;
    w.step();

    // The locked vehicle's trigger spans x 17.5 to 22.5, so this move leaves it and should report
    // the lock as left.
    w.move_to(*player, {-10, 0, 0});
    EXPECT_GT(lock_left, 0);
    EXPECT_FALSE(unlock->active_self());
    walk_to(*car);
    EXPECT_TRUE(get_in->active_self());
    w.move_to(*player, {-10, 0, 0});
    EXPECT_FALSE(get_in->active_self()) << "walking away hides the button";
}

TEST_F(Yard, EitherJumpControlLiftsThePlayerInEitherMode) {
    // The game's jump button (a phone's HUD) and the "Jump" button (Space at a
    // keyboard) both jump, whichever mode the packages read.
    struct Case {
        pkg::InputMode mode;
        bool by_button;
    };
    for (const Case c : {Case{pkg::InputMode::Simple, false}, Case{pkg::InputMode::Simple, true},
                         Case{pkg::InputMode::Touch, false}, Case{pkg::InputMode::Touch, true}}) {
        SCOPED_TRACE(std::string(c.mode == pkg::InputMode::Simple ? "simple" : "touch") +
                     (c.by_button ? ", Jump button" : ", game's jump"));
        // The scene is built only for the first case. The later ones carry on in the same world,
        // so each must end with the player back on the floor.
        if (!player) build();
        VehicleInput::mode = c.mode;
        auto& character = *player->get_component<pkg::PlayerCharacter>();
        // Half a second lets the player settle, so that the jump starts from the ground.
        w.run_for(0.5);
        if (c.by_button)
            w->input().set_button("Jump", true);
        else
            VehicleInput::jump = true;
        w.step();
        // Letting go after one frame keeps a held button from starting another jump. In the cases
        // that use the flag it changes nothing.
        w->input().set_button("Jump", false);
        EXPECT_TRUE(character.jump_requested());
        // The flag is used up by the step that reads it; left set, it would ask for a jump again
        // after landing.
        EXPECT_FALSE(VehicleInput::jump) << "cleared at once";
        w.run_for(0.2);
        EXPECT_GT(player->position().y, 0.3f);
        w.run_for(2.0);
        EXPECT_NEAR(player->position().y, 0.0f, 0.05f) << "and comes down again";
    }
}

TEST(WaterVolume, AVehicleInTheWaterReloadsTheSceneWithTheHeldInputCleared) {
    World w;
    reset_input(pkg::InputMode::Touch);
    int builds = 0;
    // The builder is kept in the scene table and runs at every load, so the count of its calls
    // tells how often the scene was loaded.
    auto scene = [&](EngineServices& e) {
        ++builds;
        auto& water = e.create("Water");
        water.set_position({0, 0, 30});
        auto& box = water.add_component<engine::BoxCollider>();
        box.is_trigger = true;
        // The water covers z 25 to 35. At 20 units per second the walker, from z 10, is in it
        // after about 0.75 s, and the car, from z 0, after about 1.25 s. The first second thus
        // tests the walker alone and the next one the car.
        box.size = {50, 2, 10};
        water.add_component<pkg::WaterVolume>();
        auto& car = e.create("Car");
        car.set_position({0, 0.75f, 0});
        auto& body = car.add_component<engine::Rigidbody>();
        body.use_gravity = false;
        body.velocity = {0, 0, 20};
        car.add_component<engine::BoxCollider>();
        car.add_component<pkg::CarController>();
        auto& walker = e.create("Walker");
        walker.set_position({5, 0.75f, 10});
        auto& wb = walker.add_component<engine::Rigidbody>();
        wb.use_gravity = false;
        wb.velocity = {0, 0, 20};
        walker.add_component<engine::CapsuleCollider>();
    };
    // The scene is registered by name instead of built directly, because a reload needs an entry
    // from which to make it again.
    w->set_scene_table({{0, "Harbour", scene}});
    w->load_scene_now("Harbour");
    VehicleInput::driving = true;
    // These stand for controls held at the moment of the reload, which would otherwise carry on
    // into the new scene.
    VehicleInput::brake = true;
    w.run_for(1.0);
    EXPECT_EQ(builds, 1) << "someone on foot in the water reloads nothing";
    w.run_for(1.0);
    EXPECT_GE(builds, 2);
    EXPECT_FALSE(VehicleInput::driving);
    EXPECT_FALSE(VehicleInput::brake);
    // This test has no fixture to clean up after it, so it puts the shared input back itself.
    reset_input(pkg::InputMode::Simple);
}

}  // namespace
