/*
 * Checks when a player character may fire, when a fall kills it and what counts as ground. Scene
 * builds the character above a solid floor and counts its fire_weapon and fatal_fall callbacks.
 * The tests choose a start height, hold or release a button, step the world and compare the counts
 * with grounded() and alive.
 */
#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "packages/character/PlayerCharacter.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using testing_support::World;

namespace {

// A player character with a body and a capsule above its feet, over a wide
// floor whose top is at y = 0.
struct Scene {
    World w;
    GameObject* player = nullptr;
    pkg::PlayerCharacter* character = nullptr;
    int fires = 0;
    int fatal = 0;

    // The height is that of the feet, so the default of 0 starts the character standing on the
    // floor.
    explicit Scene(float start_height = 0.0f) {
        w.build([&](EngineServices& e) {
            auto& floor = e.create("Floor");
            floor.set_position({0, -0.5f, 0});
            floor.add_component<engine::BoxCollider>().size = {200, 1, 200};
            player = &e.create("Player");
            player->set_position({0, start_height, 0});
            player->add_component<engine::Rigidbody>();
            auto& capsule = player->add_component<engine::CapsuleCollider>();
            // The capsule's centre is raised by 1 so that the object's origin lies at the feet and
            // not at the waist.
            capsule.center = {0, 1, 0};
            character = &player->add_component<pkg::PlayerCharacter>();
            // Both callbacks keep a pointer to this Scene, so it must not be copied or moved while
            // its world is running.
            character->fire_weapon = [this] { ++fires; };
            character->fatal_fall = [this] { ++fatal; };
        });
    }
};

TEST(PlayerCharacter, FiresEveryFrameWhileFireIsHeldOnTheGround) {
    Scene s;
    // A few frames to settle on the floor. They also show that nothing is fired without the
    // button.
    s.w.step(5);
    EXPECT_TRUE(s.character->grounded());
    EXPECT_EQ(s.fires, 0);
    s.w.press("Fire");
    s.w.step(10);
    // One shot per frame, so the count equals the number of steps and not the number of presses.
    EXPECT_EQ(s.fires, 10);
    s.w.release("Fire");
    s.w.step(3);
    EXPECT_EQ(s.fires, 10);
}

TEST(PlayerCharacter, DoesNotFireInTheAir) {
    // A fall from 20 units takes about 2 s, and the check comes while the character is still on
    // its way down.
    Scene s(20.0f);
    s.w.press("Fire");
    s.w.step(30);
    EXPECT_FALSE(s.character->grounded());
    EXPECT_EQ(s.fires, 0);
}

// Falling from rest: about 1.3 s from 8.3 units, about 1.7 s from 14.2.
TEST(PlayerCharacter, LandingAfterMoreThanOneAndAHalfSecondsInTheAirIsFatal) {
    struct Case {
        float height;
        int fatal;
    };
    for (const Case c : {Case{8.3f, 0}, Case{14.2f, 1}}) {
        Scene s(c.height);
        // 1.2 s is before either landing, so neither fall may have been judged yet. After 3.2 s in
        // all, both have landed.
        s.w.run_for(1.2);
        EXPECT_EQ(s.fatal, 0) << "nothing while still falling";
        s.w.run_for(2.0);
        EXPECT_TRUE(s.character->grounded()) << c.height;
        EXPECT_EQ(s.fatal, c.fatal) << c.height;
        EXPECT_EQ(s.character->alive, c.fatal == 0);
    }
}

TEST(PlayerCharacter, ADeadCharacterDoesNotDieAgain) {
    Scene s(14.2f);
    s.w.run_for(3.0);
    ASSERT_EQ(s.fatal, 1);
    // Puts the character back up for a second fall of about 1.7 s, long enough to be fatal to a
    // living one. The count must stay at 1.
    s.player->set_position({0, 14.2f, 0});
    s.w.run_for(3.0);
    EXPECT_EQ(s.fatal, 1);
}

TEST(PlayerCharacter, TriggerVolumesAreNotGround) {
    Scene s(0.0f);
    // This second build points player and character at new objects, and those are what the checks
    // use.
    s.w.build([&](EngineServices& e) {
        auto& zone = e.create("Zone");
        zone.add_component<engine::BoxCollider>().is_trigger = true;
        zone.get_component<engine::BoxCollider>()->size = {10, 10, 10};
        s.player = &e.create("Player");
        s.player->set_position({0, 3, 0});
        // Without gravity the character stays at height 3, inside the 10-unit zone and clear of
        // the floor, so only the trigger could make it count as grounded.
        s.player->add_component<engine::Rigidbody>().use_gravity = false;
        s.character = &s.player->add_component<pkg::PlayerCharacter>();
    });
    s.w.step(3);
    EXPECT_FALSE(s.character->grounded());
}

}  // namespace
