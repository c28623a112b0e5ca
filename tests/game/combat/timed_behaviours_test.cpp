/*
 * Checks components that act by themselves as frames pass: one switches its object off after a
 * delay, one moves and spawns copies, and one changes the time scale while a key is held. None of
 * them is called directly; a test sets fields or keys, steps the world and reads the result. The
 * frame length matters, because the spawner moves by a fixed amount per frame while its spawning
 * follows the clock.
 */
#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "game/combat/SlowMotion.hpp"
#include "game/combat/Spawner.hpp"
#include "game/combat/objectDisabler.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using testing_support::World;

namespace {

// The delay runs once, from the first frame. Switching the object on again does not start another,
// so it is still on ten seconds later.
TEST(objectDisabler, SwitchesItsObjectOffSevenSecondsAfterItsFirstFrame) {
    World w;
    GameObject* o = nullptr;
    w.build([&](EngineServices& e) {
        o = &e.create("Banner");
        o->add_component<game::objectDisabler>();
    });
    w.run_for(6.95);
    EXPECT_TRUE(o->active_self());
    w.run_for(0.1);
    EXPECT_FALSE(o->active_self());
    o->set_active(true);
    w.run_for(10.0);
    EXPECT_TRUE(o->active_self()) << "once in its life";
}

// Switching off at 3 s cancels the delay for good, even though the object is on again at once.
// PoolDisable behaves differently and starts a new lifetime at every switch-on.
TEST(objectDisabler, SwitchedOffEarlyItStaysOnForGood) {
    World w;
    GameObject* o = nullptr;
    w.build([&](EngineServices& e) {
        o = &e.create("Banner");
        o->add_component<game::objectDisabler>();
    });
    w.run_for(3.0);
    o->set_active(false);
    o->set_active(true);
    w.run_for(10.0);
    EXPECT_TRUE(o->active_self());
}

TEST(Spawner, SpawnsEverySixSecondsWhereTheMovingSpawnerStands) {
    // At half a second per frame, six seconds are exactly twelve frames.
    World w(0.5f);  // a coarse frame so the circle is easy to follow
    GameObject* spawner = nullptr;
    w.build([&](EngineServices& e) {
        auto& prefab = e.create_template("Crate");
        prefab.set_euler_angles({0, 45, 0});
        spawner = &e.create("Spawner");
        auto& s = spawner->add_component<game::Spawner>();
        s.prefabToSpawn = prefab;
        s.spawnOnStart = true;
    });
    auto crates = [&] {
        std::vector<GameObject*> out;
        // Skips objects marked as destroyed, which can still be in the world's list.
        for (auto& o : w->objects())
            if (o->name() == "Crate" && !o->destroyed()) out.push_back(o.get());
        return out;
    };

    // Where the spawner stands after n frames: 5 forward then 5 degrees left each frame.
    auto pose_after = [](int frames) {
        engine::Vec3 p(0.0f);
        float yaw = 0.0f;
        // Moves along the current heading and turns afterwards, so the first move goes straight
        // along z. One frame gives (0, 0, 5), two give about (0.44, 0, 9.98).
        for (int i = 0; i < frames; ++i) {
            const float r = glm::radians(yaw);
            p += engine::Vec3(std::sin(r), 0.0f, std::cos(r)) * 5.0f;
            yaw += 5.0f;
        }
        return p;
    };

    w.step();  // first frame: the spawn on start, then the first move
    ASSERT_EQ(crates().size(), 1u);
    EXPECT_NEAR(glm::length(crates()[0]->position()), 0.0f, 1e-4f);
    // The template is turned by 45 degrees, so an unrotated copy shows that the spawner does not
    // take over the template's rotation.
    EXPECT_NEAR(glm::dot(crates()[0]->rotation(), engine::Quat(1, 0, 0, 0)), 1.0f, 1e-5f) << "no rotation";

    w.step(10);  // 5.5 s
    EXPECT_EQ(crates().size(), 1u);
    w.step();  // 6 s: the twelfth frame spawns before it moves
    ASSERT_EQ(crates().size(), 2u);
    // Eleven moves, not twelve, because the spawn in the twelfth frame comes before that frame's
    // move. The spawner itself has made all twelve.
    const engine::Vec3 expected = pose_after(11);
    EXPECT_NEAR(glm::distance(crates()[1]->position(), expected), 0.0f, 1e-2f);
    EXPECT_NEAR(glm::distance(spawner->position(), pose_after(12)), 0.0f, 1e-2f);

    w.step(12);
    EXPECT_EQ(crates().size(), 3u);
}

TEST(Spawner, StepsAndTurnsPerFrameWhateverTheFrameTime) {
    // Ten frames turn the spawner by 50 degrees at either frame length, so it covers its circle
    // twice as fast at 60 frames per second as at 30.
    for (float dt : {1.0f / 30.0f, 1.0f / 60.0f}) {
        World w(dt);
        GameObject* spawner = nullptr;
        w.build([&](EngineServices& e) {
            spawner = &e.create("Spawner");
            spawner->add_component<game::Spawner>();
        });
        w.step();
        EXPECT_NEAR(spawner->position().z, 5.0f, 1e-4f);
        EXPECT_NEAR(spawner->euler_angles().y, 5.0f, 1e-3f);
        w.step(9);
        EXPECT_NEAR(spawner->euler_angles().y, 50.0f, 1e-2f) << dt;
    }
}

TEST(Spawner, WithoutATemplateSpawnsNothing) {
    World w;
    w.build([&](EngineServices& e) {
        auto& s = e.create("Spawner").add_component<game::Spawner>();
        // Spawning is due at the start and then every tenth of a second, so a missing template is
        // met many times within the one second.
        s.spawnOnStart = true;
        s.spawnFrequency = 0.1f;
    });
    const auto before = w->objects().size();
    w.run_for(1.0);
    EXPECT_EQ(w->objects().size(), before);
    EXPECT_FALSE(w.logged_error(""));
}

// The physics step is scaled along with time, 0.02 * 0.25 = 0.005, so the number of physics steps
// per real second stays the same in slow motion.
TEST(SlowMotion, QuarterSpeedWhileQIsHeldWithThePhysicsStepInProportion) {
    World w;
    game::SlowMotion* slow = nullptr;
    w.build([&](EngineServices& e) { slow = &e.create("SlowMotion").add_component<game::SlowMotion>(); });
    w.step();
    EXPECT_FLOAT_EQ(w->time().time_scale(), 1.0f);
    EXPECT_FLOAT_EQ(w->time().fixed_delta_time(), 0.02f);

    w->input().set_key(engine::Key::Q, true);
    w.step();
    EXPECT_FLOAT_EQ(w->time().time_scale(), 0.25f);
    EXPECT_FLOAT_EQ(w->time().fixed_delta_time(), 0.005f);

    w->input().set_key(engine::Key::Q, false);
    w.step();
    EXPECT_FLOAT_EQ(w->time().time_scale(), 1.0f);
    EXPECT_FLOAT_EQ(w->time().fixed_delta_time(), 0.02f);

    // Another setting of the time scale lasts until the next frame.
    w.set_time_scale(0.0f);
    w.step();
    EXPECT_FLOAT_EQ(w->time().time_scale(), 1.0f);

    // Once disabled, the component leaves time alone altogether: the held key has no effect, the
    // 0.5 set from outside survives the frame, and the physics step stays at 0.02 instead of
    // following to 0.01.
    slow->enableSloMo = false;
    w->input().set_key(engine::Key::Q, true);
    w.set_time_scale(0.5f);
    w.step();
    EXPECT_FLOAT_EQ(w->time().time_scale(), 0.5f);
    EXPECT_FLOAT_EQ(w->time().fixed_delta_time(), 0.02f);
}

}  // namespace
