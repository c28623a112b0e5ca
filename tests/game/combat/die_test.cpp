/*
 * Takes NPCs and vehicles through death and removal in small worlds whose clock moves only when a
 * test steps it. A test creates its objects inside World::build, steps once so the components
 * start, then deals damage through DecreaseHealth, calls Death directly, or leaves it to a
 * weapon's rays or a moving car. Effects due at once are checked right after the call, and delayed
 * ones just before and just after their moment. The traffic controller's live counts are shared by
 * the scene and show whether a removal was counted exactly once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CombatFixtures.hpp"
#include "game/tutorial/LearningModeFixture.hpp"
#include "game/combat/Weapon.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using testing_support::World;
using namespace combat_fixtures;

namespace {

// One NPC in a world with a player and traffic, already stepped once when the constructor returns.
// The world owns the objects behind the pointers, so once the NPC has been removed, tests look
// only at npc_gone() and the traffic count.
struct NpcScene {
    World w;
    game::GameManager* gm = nullptr;
    Traffic traffic;
    Npc npc;

    explicit NpcScene(engine::Vec3 player_at = {0, 0, 0}, engine::Vec3 npc_at = {5, 0, 0}) {
        w.build([&](EngineServices& e) {
            gm = &quiet_manager(e);
            traffic = make_traffic(e, player_at);
            // Three rather than one, so that a removal counted once reads 2 and a removal counted
            // twice reads 1.
            traffic.controller->live_npcs = 3;
            npc = make_npc(e, npc_at);
        });
        w.step();
    }
    // Searches the world by name, because the pointers in npc cannot tell whether their object
    // still exists.
    bool npc_gone() { return w->find("Npc") == nullptr; }
};

TEST(Die, BecomesTheInstanceAndStartsAtFullHealth) {
    NpcScene s;
    EXPECT_EQ(game::Die::instance, s.npc.die);
    EXPECT_FLOAT_EQ(s.npc.die->currentHealth, 100.0f);
}

// Five hits of 20 take the health through 80, 60, 40, 20 and 0. The first hit alone drops the
// agent's speed from 3.5 to 1.25 and raises the movement multiplier from 1.0 to 1.75.
TEST(Die, DefaultNpcSlowsFromTheFirstHitAndDiesOnTheFifth) {
    NpcScene s;
    auto& n = s.npc;
    n.die->DecreaseHealth(20);
    EXPECT_FLOAT_EQ(n.nav->speed, 1.25f);
    EXPECT_FLOAT_EQ(n.tps->move_speed_multiplier, 1.75f);
    // Stops one hit short of death, so the checks below show that slowing down is separate from
    // dying.
    for (int i = 0; i < 3; ++i) n.die->DecreaseHealth(20);
    EXPECT_FLOAT_EQ(n.die->currentHealth, 20.0f);
    EXPECT_FALSE(n.anim->get_bool("Die"));
    EXPECT_TRUE(n.collider->enabled());

    n.die->DecreaseHealth(20);
    EXPECT_TRUE(n.body->freeze_all);
    EXPECT_TRUE(n.anim->get_bool("Die"));
    EXPECT_EQ(n.sound->plays, 1);
    EXPECT_FALSE(n.collider->enabled());
    EXPECT_TRUE(n.nav->is_stopped);
    EXPECT_FALSE(n.control->enabled());
    EXPECT_FALSE(n.tps->enabled());
    // An ordinary death leaves isdie false; it turns true in the tutorial death further down,
    // where the manager's isTot is set.
    EXPECT_FALSE(n.die->isdie);
}

TEST(Die, HealingHitsOfNegativeAmountDoNotSlowTheNpc) {
    // The slow-down comes with damage: a "hit" that leaves health above the
    // maximum changes nothing.
    NpcScene s;
    s.npc.die->DecreaseHealth(-10);
    EXPECT_FLOAT_EQ(s.npc.nav->speed, 3.5f);
    EXPECT_FLOAT_EQ(s.npc.tps->move_speed_multiplier, 1.0f);
}

// Goes the whole way from held fire button to death: the gun at the origin fires along its forward
// axis at an NPC three units ahead, and each ray that hits costs 20 health.
TEST(Die, FifthHitscanRayKillsAPersonInFrontOfTheGun) {
    World w;
    Npc n;
    game::Weapon* gun = nullptr;
    w.build([&](EngineServices& e) {
        quiet_manager(e);
        n = make_npc(e, {0, 0, 3});  // the capsule's middle at the muzzle's height
        n.body->mass = 70.0f;        // a person, not a feather: the rays' push barely moves it
        auto& g = e.create("Gun");
        gun = &g.add_component<game::Weapon>();
        gun->type = game::WeaponType::Raycast;
        gun->rateOfFire = 1000.0f;  // one shot per frame
        gun->burstPause = 0.0f;
        gun->makeMuzzleEffects = false;
        gun->makeHitEffects = false;
        gun->makeBulletHoles = false;
    });
    w.step(2);
    w.press("Fire");
    // Fire until the person falls, noting the health after every ray that hit.
    std::vector<float> after_hits;
    float last = n.die->currentHealth;
    // The limit of 120 frames ends the loop even if the NPC never falls, and the checks below then
    // fail instead of the test hanging.
    for (int frame = 0; frame < 120 && !n.anim->get_bool("Die"); ++frame) {
        w.step();
        gun->CheckForUserInput();
        // The assignment inside push_back also updates last, so a frame without a hit adds
        // nothing. Two hits in one frame would show up as a skipped value, such as 60 straight
        // after 100.
        if (n.die->currentHealth != last) after_hits.push_back(last = n.die->currentHealth);
    }
    EXPECT_EQ(after_hits, (std::vector<float>{80, 60, 40, 20, 0}));
    EXPECT_TRUE(n.anim->get_bool("Die"));
    // The body no longer stops rays.
    w.run_for(0.5);
    // Fire is still held here. Another hit would take the health from 0 to -20, so a health of 0
    // shows that the rays no longer reach the disabled collider.
    for (int frame = 0; frame < 10; ++frame) {
        w.step();
        gun->CheckForUserInput();
    }
    EXPECT_FLOAT_EQ(n.die->currentHealth, 0.0f);
}

// The running times add up to 1.95, 2.05, 8.95, 9.05 and 12.05 s after the death, one check on
// either side of each event and a last one well after the removal.
TEST(Die, CourseOfDeathBloodAndCashAtTwoSecondsRemovalAtNine) {
    NpcScene s;
    auto& n = s.npc;
    // Leaves health for exactly one hit, so the clock of the death starts at the next line.
    n.die->currentHealth = 20;
    n.die->DecreaseHealth(20);

    s.w.run_for(1.95);
    EXPECT_FALSE(n.blood->active_self());
    EXPECT_FALSE(n.money[0]->active_self());
    s.w.run_for(0.1);
    EXPECT_TRUE(n.blood->active_self());
    EXPECT_TRUE(n.money[0]->active_self());
    EXPECT_TRUE(n.money[1]->active_self());

    s.w.run_for(6.9);  // 8.95 s after the death
    EXPECT_FALSE(s.npc_gone());
    EXPECT_EQ(s.traffic.controller->live_npcs, 3);
    s.w.run_for(0.1);
    EXPECT_TRUE(s.npc_gone());
    EXPECT_EQ(s.traffic.controller->live_npcs, 2);
    // The count must stay at 2, which shows that nothing left over from the death counts the same
    // NPC again.
    s.w.run_for(3.0);
    EXPECT_EQ(s.traffic.controller->live_npcs, 2);
}

// With isTot set, the death follows a shorter course: the checks fall at 3.95 and 4.05 s around
// the tutorial's next panel, and at 4.95 and 5.05 s around the removal.
TEST(Die, TutorialDeathFadesAtOnceAdvancesAtFourAndRemovesAtFive) {
    NpcScene s;
    auto tutorial = testing_support::make_learning_mode(s.w.engine());
    auto* fade = tutorial.fade;
    // Lets the newly created tutorial objects start before the death needs them.
    s.w.step();
    s.gm->isTot = true;

    s.npc.die->Death();
    EXPECT_TRUE(s.npc.die->isdie);
    EXPECT_TRUE(fade->active_self());

    s.w.run_for(3.95);
    EXPECT_FALSE(tutorial.panel2->active_self());
    s.w.run_for(0.1);
    EXPECT_TRUE(tutorial.panel2->active_self());
    EXPECT_FALSE(s.npc_gone());
    s.w.run_for(0.9);  // 4.95 s
    EXPECT_FALSE(s.npc_gone());
    s.w.run_for(0.1);
    EXPECT_TRUE(s.npc_gone());
    EXPECT_EQ(s.traffic.controller->live_npcs, 2) << "two removals were scheduled; the body goes once";
}

// The missing controller costs an error line and nothing more: blood still appears by 2.05 s and
// the body is gone by 5.05 s, long before the nine seconds of an ordinary death.
TEST(Die, TutorialDeathWithoutATutorialControllerStillRunsItsCourse) {
    NpcScene s;
    s.gm->isTot = true;
    s.npc.die->Death();
    EXPECT_TRUE(s.w.logged_error("no tutorial controller"));
    s.w.run_for(2.05);
    EXPECT_TRUE(s.npc.blood->active_self());
    s.w.run_for(3.0);
    EXPECT_TRUE(s.npc_gone());
}

// Both flags are set on one NPC because they affect different things: taskpersons leaves the
// navigation agent unstopped, where an ordinary death stops it, and cutScen switches on task2
// about four seconds after the death.
TEST(Die, MissionNpcKeepsItsAgentRunningAndCutsceneNpcShowsTheNextTask) {
    NpcScene s;
    auto& task2 = s.w->create("Task2");
    task2.set_active(false);
    s.npc.die->taskpersons = true;
    s.npc.die->cutScen = true;
    s.npc.die->task2 = task2;
    s.npc.die->Death();
    EXPECT_FALSE(s.npc.nav->is_stopped);
    s.w.run_for(3.95);
    EXPECT_FALSE(task2.active_self());
    s.w.run_for(0.1);
    EXPECT_TRUE(task2.active_self());
}

// Health has no floor at zero, and a hit on a dead NPC plays the death sound again. The second
// death comes one second after the first, so its own nine seconds would end at 10 s.
TEST(Die, HitsOnADeadNpcRunTheDeathAgain) {
    NpcScene s;
    s.npc.die->currentHealth = 20;
    s.npc.die->DecreaseHealth(20);
    s.w.run_for(1.0);
    s.npc.die->DecreaseHealth(20);
    EXPECT_FLOAT_EQ(s.npc.die->currentHealth, -20.0f);
    EXPECT_EQ(s.npc.sound->plays, 2);
    // The first death's removal still comes first.
    s.w.run_for(8.05);
    EXPECT_TRUE(s.npc_gone());
    EXPECT_EQ(s.traffic.controller->live_npcs, 2);
}

// The car's front starts two units from the NPC's centre and covers at least five units in half a
// second, so both speeds end in contact. A speed of 10 spares the NPC and 12 kills it, and the
// health stays at 100 because this death does not go through DecreaseHealth.
TEST(Die, VehicleRunningTheNpcOverKillsItWhateverItsHealth) {
    struct Case {
        float speed;
        bool dies;
    };
    for (const Case c : {Case{10.0f, false}, Case{12.0f, true}}) {
        NpcScene s({0, 0, 0}, {0, 1, 0});
        auto& car = s.w->create("PlayerCar");
        car.set_tag("Vehicle");
        car.set_position({-3, 1, 0});
        car.add_component<engine::BoxCollider>().size = {2, 2, 2};
        auto& body = car.add_component<engine::Rigidbody>();
        // Without gravity the car stays level with the NPC, so the impact comes from the
        // horizontal speed alone.
        body.use_gravity = false;
        body.velocity = {c.speed, 0, 0};
        s.w.run_for(0.5);
        EXPECT_EQ(s.npc.anim->get_bool("Die"), c.dies) << c.speed;
        EXPECT_FLOAT_EQ(s.npc.die->currentHealth, 100.0f);
    }
}

// ---------------------------------------------------------------- far and unseen

TEST(DestroyGameObject, FarUnseenNpcIsRemovedOnThatFrameAndCountedOnce) {
    struct Case {
        float distance;
        bool visible;
        bool removed;
    };
    // Removal needs both conditions: more than 150 units away and out of sight. At exactly 150 the
    // NPC stays, so the limit itself is not far enough.
    const Case cases[] = {
        {151.0f, false, true},
        {151.0f, true, false},
        {150.0f, false, false},
        {20.0f, false, false},
    };
    for (const auto& c : cases) {
        NpcScene s({0, 0, 0}, {c.distance, 0, 0});
        s.npc.renderer->is_visible = c.visible;
        if (c.visible) {  // and a camera keeps it in view from then on
            auto& camera = s.w->create("Camera");
            camera.set_position({c.distance, 1, -10});
            camera.add_component<engine::Camera>();
        }
        s.w.step();
        EXPECT_EQ(s.npc_gone(), c.removed) << c.distance << (c.visible ? " seen" : " unseen");
        // Five further frames would show a removal that is counted on more than one frame.
        s.w.step(5);
        EXPECT_EQ(s.traffic.controller->live_npcs, c.removed ? 2 : 3);
    }
}

// While the controller has no player the NPC stays, although the player object already stands 495
// units away. Once the reference is back, the next frame removes it, so the distance is measured
// afresh from the player's present position.
TEST(DestroyGameObject, FarCheckFollowsThePlayerAndIgnoresAMissingPlayer) {
    NpcScene s;
    s.npc.renderer->is_visible = false;
    s.traffic.controller->player = nullptr;
    s.traffic.player->set_position({500, 0, 0});
    s.w.step(3);
    EXPECT_FALSE(s.npc_gone());
    s.traffic.controller->player = *s.traffic.player;
    s.w.step();
    EXPECT_TRUE(s.npc_gone());
}

// At 400 units and unseen, an ordinary object would be removed. The player's vehicle stays in the
// world but still leaves the live count, once: 4 becomes 3 and stays there for ten frames.
TEST(DestroyGameObject, PlayerVehicleIsNeverRemovedAndCountedAtMostOnce) {
    World w;
    Traffic t;
    Vehicle v;
    w.build([&](EngineServices& e) {
        quiet_manager(e);
        t = make_traffic(e, {0, 0, 0});
        t.controller->live_vehicles = 4;
        v = make_vehicle(e, false, {400, 0, 0});
        v.remover->isPlayerVehicals = true;
        v.renderer->is_visible = false;
    });
    w.step(10);
    EXPECT_NE(w->find("Car"), nullptr);
    EXPECT_EQ(t.controller->live_vehicles, 3);
}

// ---------------------------------------------------------------- vehicles

TEST(Destroy, DefaultVehicleSlowsFromTheFirstHitAndIsDestroyedOnTheFifth) {
    // Car and bike share the same course and differ only in which control and parts components are
    // switched off.
    for (bool bike : {false, true}) {
        SCOPED_TRACE(bike ? "bike" : "car");
        World w;
        Traffic t;
        Vehicle v;
        w.build([&](EngineServices& e) {
            quiet_manager(e);
            t = make_traffic(e);
            t.controller->live_vehicles = 2;
            v = make_vehicle(e, bike, {10, 0, 0});
        });
        w.step();
        EXPECT_FLOAT_EQ(v.destroy->currentHealth, 100.0f);
        v.destroy->DecreaseHealth(20);
        EXPECT_FLOAT_EQ(v.ai->forward_speed, 3.0f);
        for (int i = 0; i < 3; ++i) v.destroy->DecreaseHealth(20);
        EXPECT_TRUE(v.ai->enabled());
        EXPECT_EQ(v.explosions[0]->plays, 0);

        v.destroy->DecreaseHealth(20);
        if (bike) {
            EXPECT_FALSE(v.bike_control->enabled());
            EXPECT_FALSE(v.bike_parts->enabled());
        } else {
            EXPECT_FALSE(v.car_control->enabled());
            EXPECT_FALSE(v.car_parts->enabled());
        }
        for (auto* p : v.explosions) EXPECT_EQ(p->plays, 1);
        for (auto* d : v.doors) EXPECT_FALSE(d->active_self());
        EXPECT_EQ(v.blast->plays, 1);
        EXPECT_FALSE(v.ai->enabled());
        EXPECT_FALSE(v.collider->enabled());
        EXPECT_TRUE(v.body->freeze_all);

        // The wreck stays for five seconds, checked at 4.95 and 5.05 s, and its removal lowers the
        // live count from 2 to 1.
        w.run_for(4.95);
        EXPECT_NE(w->find(bike ? "Bike" : "Car"), nullptr);
        w.run_for(0.1);
        EXPECT_EQ(w->find(bike ? "Bike" : "Car"), nullptr);
        EXPECT_EQ(t.controller->live_vehicles, 1);
    }
}

// The vehicle is under way when it dies. At a forward speed of 8 it would cover about eight units
// in the next second if anything still drove it. One second also stays clear of the removal at
// five.
TEST(Destroy, WreckStopsDriving) {
    World w;
    Vehicle v;
    w.build([&](EngineServices& e) {
        quiet_manager(e);
        v = make_vehicle(e, false);
        v.ai->forward_speed = 8.0f;
    });
    w.run_for(0.5);
    v.destroy->Death();
    const auto at = v.root->position();
    w.run_for(1.0);
    EXPECT_NEAR(glm::distance(v.root->position(), at), 0.0f, 1e-3f);
}

}  // namespace
