/*
 * Follows one object's tag through creation, unlocking and locking again, to show that the stored
 * key overrides the tag set in the scene.
 */
#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "game/frontend/SpriteHandler.hpp"
#include "support/World.hpp"

namespace {

using testing_support::World;

TEST(SpriteHandler, TagFollowsTheStoredUnlockKeyFromFrameToFrame) {
    World w;
    // Another unlocked key must not unlock this object.
    w.store().set_int("othercar", 1);
    engine::GameObject* volume = nullptr;
    w.build([&](engine::EngineServices& e) {
        volume = &e.create("Handle");
        volume->set_tag("HandleTrigger");  // whatever the scene says, the key decides
        volume->add_component<game::SpriteHandler>().name = "sportscar";
    });
    EXPECT_TRUE(volume->compare_tag("RewardedLock")) << "from creation on";
    w.step();
    EXPECT_TRUE(volume->compare_tag("RewardedLock"));

    // Each change in the store gets one frame to reach the tag, in both directions.
    w.store().set_int("sportscar", 1);
    w.step();
    EXPECT_TRUE(volume->compare_tag("HandleTrigger"));
    w.store().set_int("sportscar", 0);
    w.step();
    EXPECT_TRUE(volume->compare_tag("RewardedLock"));
}

}  // namespace
