// The weapons package: health, projectiles, explosions and bullet-hole pools.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "packages/weapons/BulletHolePool.hpp"
#include "packages/weapons/DamageReceiver.hpp"
#include "packages/weapons/Explosion.hpp"
#include "packages/weapons/Health.hpp"
#include "packages/weapons/Projectile.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using engine::Vec3;
using testing_support::World;

namespace {

constexpr float kDt = 1.0f / 50.0f;  // one physics step per frame

// Both pointers belong to the scene's objects and must not be followed once the target has been
// destroyed.
struct Target {
    GameObject* object = nullptr;
    pkg::Health* health = nullptr;
};

// Makes a solid box with default Health. The current health is filled from the maximum when the
// component starts, so a test can still change max_health until the first step.
Target make_target(EngineServices& e, Vec3 at, Vec3 size = {4, 4, 1}, const char* name = "Crate") {
    Target t;
    t.object = &e.create(name);
    t.object->set_position(at);
    t.object->add_component<engine::BoxCollider>().size = size;
    t.health = &t.object->add_component<pkg::Health>();
    return t;
}

// Counts live objects with this name. Objects already marked destroyed can still be in the list,
// so they are skipped; templates do not count.
int count_named(World& w, std::string_view name) {
    int n = 0;
    for (const auto& o : w->objects()) n += o->name() == name && !o->destroyed();
    return n;
}

TEST(Health, TakesDamageHealsUpToItsMaximumAndDiesOnceAtZero) {
    World w;
    Target crate;
    w.build([&](EngineServices& e) {
        crate = make_target(e, {0, 0, 0});
        auto& debris = e.create_template("Debris");
        crate.health->dead_replacement = debris;
    });
    // The first step starts the Health component, which fills the current health that is read
    // below.
    w.step();
    EXPECT_FLOAT_EQ(crate.health->current_health, 100.0f);
    crate.object->send_message("ChangeHealth", -30.0f);
    EXPECT_FLOAT_EQ(crate.health->current_health, 70.0f);
    // 70 plus 50 would be 120, but healing stops at the maximum of 100.
    crate.object->send_message("ChangeHealth", 50.0f);
    EXPECT_FLOAT_EQ(crate.health->current_health, 100.0f);
    crate.object->send_message("ChangeHealth");  // no amount: nothing to change
    EXPECT_FLOAT_EQ(crate.health->current_health, 100.0f);

    // Sending upwards starts at the object itself, so a component on the crate gets the message as
    // well as any on its parents.
    crate.object->send_message_upwards("ChangeHealth", -100.0f);
    crate.object->send_message("ChangeHealth", -10.0f);  // still there this frame; no second death
    EXPECT_TRUE(crate.health->dead());
    // The replacement appears at the moment of death, before any step, and the extra damage above
    // must not have made a second one.
    EXPECT_EQ(count_named(w, "Debris"), 1);
    // The destroyed crate leaves the scene during the step, so only now does a search by name find
    // nothing.
    w.step();
    EXPECT_EQ(w->find("Crate"), nullptr);
    EXPECT_EQ(count_named(w, "Debris"), 1);
}

TEST(Health, CanSwitchItsObjectOffInsteadOfDestroyingIt) {
    World w;
    Target turret;
    w.build([&](EngineServices& e) {
        turret = make_target(e, {0, 0, 0});
        turret.health->destroy_on_death = false;
        // Set before the first step, this value also becomes the starting health, as the check of
        // 40 shows.
        turret.health->max_health = 40.0f;
    });
    w.step();
    EXPECT_FLOAT_EQ(turret.health->current_health, 40.0f);
    // The hit goes past zero, 40 - 45 = -5, and must still count as a death.
    turret.object->send_message("ChangeHealth", -45.0f);
    w.step();
    EXPECT_FALSE(turret.object->active_self());
    EXPECT_FALSE(turret.object->destroyed());
}

// A rocket at the origin flies along +z towards a wall centred at z 20. The wall is 1 thick, so
// its near face is at 19.5. The two switches choose whether the rocket has a rigid body and
// whether it leaves a blast behind.
struct RangeScene {
    World w{kDt};
    Target wall;
    GameObject* rocket = nullptr;
    pkg::Projectile* projectile = nullptr;

    explicit RangeScene(bool with_body, bool with_explosion = false) {
        w.build([&](EngineServices& e) {
            wall = make_target(e, {0, 0, 20}, {10, 10, 1}, "Wall");
            auto& tmpl = e.create_template("Rocket");
            auto& p = tmpl.add_component<pkg::Projectile>();
            p.damage = 30.0f;
            p.initial_force = 20.0f;
            // With a body, the physics carries the rocket; without one, the projectile moves
            // itself. Both ways have to hit the same wall.
            if (with_body) {
                auto& body = tmpl.add_component<engine::Rigidbody>();
                body.use_gravity = false;
                body.mass = 2.0f;
                tmpl.add_component<engine::SphereCollider>().radius = 0.1f;
            }
            if (with_explosion) {
                auto& blast = e.create_template("Blast");
                blast.add_component<pkg::Explosion>().damage = 10.0f;
                // The projectile holds the blast as a template, and a copy of it appears where the
                // rocket ends.
                p.explosion = blast;
            }
            // This quaternion takes w first, so it is no rotation and the rocket faces +z. The
            // template is complete by now, and the copy takes over its settings.
            rocket = &e.instantiate(tmpl, {0, 0, 0}, engine::Quat(1, 0, 0, 0));
            projectile = rocket->get_component<pkg::Projectile>();
        });
    }
};

TEST(Projectile, FliesByItselfHitsWhatLiesAheadDamagesItAndGoes) {
    RangeScene sc(false);
    // The launch happens in the first step, and without a body the initial force of 20 is taken
    // straight as a speed of 20.
    sc.w.step();
    EXPECT_TRUE(sc.projectile->launched());
    EXPECT_EQ(sc.projectile->velocity(), Vec3(0, 0, 20));
    // 19.5 units at 20 per second.
    sc.w.run_for(0.9);
    EXPECT_FALSE(sc.projectile->exploded());
    EXPECT_NEAR(sc.rocket->position().z, 20.0f * 0.9f, 0.5f);
    // Some 1.12 s have passed by now, time for 22.4 units, so the rocket has met the face at 19.5
    // and is gone.
    sc.w.run_for(0.2);
    EXPECT_EQ(sc.w->find("Rocket"), nullptr);
    EXPECT_FLOAT_EQ(sc.wall.health->current_health, 70.0f);
}

TEST(Projectile, WithARigidBodyTheImpulseSetsItOffAndTheMultipliersScaleIt) {
    RangeScene sc(true);
    // The multipliers have to arrive before the first step, because the launch there uses up the
    // initial force.
    sc.rocket->send_message("MultiplyDamage", 2.0f);
    sc.rocket->send_message("MultiplyInitialForce", 3.0f);
    EXPECT_FLOAT_EQ(sc.projectile->damage, 60.0f);
    EXPECT_FLOAT_EQ(sc.projectile->initial_force, 60.0f);
    sc.w.step();
    EXPECT_NEAR(glm::length(sc.projectile->velocity()), 30.0f, 1e-3f);  // 60 on 2 kg
    // At 30 units per second the wall is reached after about 0.65 s, well within this second.
    sc.w.run_for(1.0);
    EXPECT_EQ(sc.w->find("Rocket"), nullptr);
    // The doubled damage of 60 is taken from 100, once.
    EXPECT_FLOAT_EQ(sc.wall.health->current_health, 40.0f);
}

TEST(Projectile, HitLeavesItsExplosionAndAnUnspentOneGoesOffAtTheEndOfItsLife) {
    RangeScene hit(false, true);
    // The rocket hits after about 0.98 s, which leaves some 0.2 s for the blast to do its damage.
    // The blast must still be in the scene when it is counted.
    hit.w.run_for(1.2);
    EXPECT_EQ(count_named(hit.w, "Blast"), 1);
    // The round's own 30, then the blast's 10 at the wall's centre 0.5 away.
    EXPECT_NEAR(hit.wall.health->current_health, 100.0f - 30.0f - 10.0f * (1.0f - 0.5f / 5.0f), 1e-3f);

    RangeScene dud(false, true);
    // After 0.5 s at speed 20 the rocket is near z 10, so its blast with a reach of 5 cannot touch
    // the wall, and the wall keeps its full health.
    dud.projectile->life_time = 0.5f;
    dud.w.run_for(0.3);
    EXPECT_NE(dud.w->find("Rocket"), nullptr);
    dud.w.run_for(0.3);
    EXPECT_EQ(dud.w->find("Rocket"), nullptr);
    EXPECT_EQ(count_named(dud.w, "Blast"), 1);
    EXPECT_FLOAT_EQ(dud.wall.health->current_health, 100.0f);
}

TEST(Explosion, DamagesAndPushesWhatIsInRangeByDistanceThenRemovesItself) {
    World w{kDt};
    Target near, edge, far;
    engine::Rigidbody* body = nullptr;
    pkg::Explosion* blast = nullptr;
    engine::AudioSource* bang = nullptr;
    w.build([&](EngineServices& e) {
        // The three targets stand at distances 1, 4 and 6 from the blast. With the default reach
        // of 5 the strength falls off as 1 - distance / 5, which gives 0.8, 0.2 and nothing.
        near = make_target(e, {1, 0, 0}, {0.5f, 0.5f, 0.5f}, "Near");
        body = &near.object->add_component<engine::Rigidbody>();
        body->use_gravity = false;
        edge = make_target(e, {0, 0, 4}, {0.5f, 0.5f, 0.5f}, "Edge");
        far = make_target(e, {0, 6, 0}, {0.5f, 0.5f, 0.5f}, "Far");
        auto& o = e.create("Blast");
        blast = &o.add_component<pkg::Explosion>();
        blast->damage = 50.0f;
        blast->impulse = 10.0f;
        blast->linger = 0.5f;
        bang = &o.add_component<engine::AudioSource>();
        bang->clip = std::make_shared<engine::AudioClip>("bang", 0.4f);
    });
    // The blast goes off in its first step, so one step is enough for damage, push and sound.
    w.step();
    EXPECT_TRUE(bang->is_playing()) << "the blast's bang starts with it";
    EXPECT_EQ(bang->plays, 1);
    EXPECT_FLOAT_EQ(near.health->current_health, 100.0f - 50.0f * 0.8f);
    EXPECT_FLOAT_EQ(edge.health->current_health, 100.0f - 50.0f * 0.2f);
    EXPECT_FLOAT_EQ(far.health->current_health, 100.0f);
    EXPECT_EQ(blast->damaged(), 2);
    // Two targets are hurt, but only the near one has a rigid body that can be pushed.
    EXPECT_EQ(blast->pushed(), 1);
    // An impulse of 10 weakened to 8 gives a speed of 8, as the body has its default mass of 1.
    // The push runs straight out from the blast, here along x.
    EXPECT_NEAR(body->velocity.x, 10.0f * 0.8f, 1e-3f);
    EXPECT_NEAR(body->velocity.y, 0.0f, 1e-5f);
    // With the first step this makes 0.42 s, inside the linger time of 0.5; the next 0.2 s take it
    // to 0.62, past the end.
    w.run_for(0.4);
    EXPECT_NE(w->find("Blast"), nullptr);
    w.run_for(0.2);
    EXPECT_EQ(w->find("Blast"), nullptr);
}

TEST(Explosion, HitsAnObjectOnceByItsNearestColliderAndOnlyOnItsLayers) {
    World w{kDt};
    Target car, hidden, wall;
    engine::Rigidbody* body = nullptr;
    pkg::Explosion* blast = nullptr;
    w.build([&](EngineServices& e) {
        // Its first collider's middle is out of reach; two others are in it.
        car.object = &e.create("Car");
        car.object->set_position({0, 0, 3});
        // With the car at z 3, the centres of its box, sphere and capsule lie at z 6, 2 and 3. The
        // nearest, at 2, sets the strength to 1 - 2 / 5 = 0.6, so the damage is 30. Counting the
        // capsule too would add another 20.
        car.object->add_component<engine::BoxCollider>().center = {0, 0, 3};
        car.object->add_component<engine::SphereCollider>().center = {0, 0, -1};
        car.object->add_component<engine::CapsuleCollider>();
        car.health = &car.object->add_component<pkg::Health>();
        body = &car.object->add_component<engine::Rigidbody>();
        body->use_gravity = false;
        hidden = make_target(e, {-2, 0, 0}, {0.5f, 0.5f, 0.5f}, "Hidden");
        // At distance 2 this target would lose 30 health if its layer did not keep it out of the
        // blast.
        hidden.object->set_layer(engine::kIgnoreRaycastLayer);
        // The blast reaches its face, not its middle.
        wall = make_target(e, {0, 0, -5.2f}, {20, 4, 1}, "Wall");
        auto& o = e.create("Blast");
        o.add_component<engine::SphereCollider>().is_trigger = true;
        // The blast's object has a collider and health of its own at distance 0, so it would take
        // the full 50 if it were not left out.
        o.add_component<pkg::Health>();
        blast = &o.add_component<pkg::Explosion>();
        blast->damage = 50.0f;
        blast->impulse = 10.0f;
    });
    w.step();
    EXPECT_FLOAT_EQ(car.health->current_health, 100.0f - 50.0f * 0.6f);
    EXPECT_NEAR(body->velocity.z, 10.0f * 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(hidden.health->current_health, 100.0f);
    EXPECT_FLOAT_EQ(wall.health->current_health, 100.0f);
    EXPECT_FLOAT_EQ(w->find("Blast")->get_component<pkg::Health>()->current_health, 100.0f);
    EXPECT_EQ(blast->damaged(), 1);
    EXPECT_EQ(blast->pushed(), 1);
}

// Keeps its health in a behaviour of its own, as people and vehicles do.
class Hurtable : public engine::Behaviour, public pkg::DamageReceiver {
public:
    // Each hit is kept as its own entry, so a test can tell one hit of 30 from two smaller ones
    // with the same sum.
    std::vector<float> taken;
    void take_damage(float amount) override { taken.push_back(amount); }
};

// Several limbs in one blast hurt their owner once, by the nearest limb, and
// a projectile's strike on a limb reaches the owner too.
TEST(DamageReceiver, BlastHurtsAnOwnerOnceByItsNearestPartAndAStrikeReachesItToo) {
    World w{kDt};
    Hurtable* person = nullptr;
    w.build([&](EngineServices& e) {
        auto& root = e.create("Person");
        root.set_position({0, 0, 2});
        person = &root.add_component<Hurtable>();
        // The owner itself has no collider. Its two limbs lie at world z 2 and 3, so the blast has
        // to find the owner through them.
        for (float z : {0.0f, 1.0f}) {
            auto& limb = e.create("Limb", &root);
            limb.set_local_position({0, 0, z});
            limb.add_component<engine::SphereCollider>().radius = 0.3f;
        }
        auto& o = e.create("Blast");
        auto& blast = o.add_component<pkg::Explosion>();
        blast.radius = 5.0f;
        blast.damage = 50.0f;
    });
    w.step();
    // The near limb gives 50 * 0.6 = 30. A second entry of 20 would mean that the far limb had
    // counted as well.
    EXPECT_EQ(person->taken, std::vector<float>{50.0f * (1.0f - 2.0f / 5.0f)});

    // Clearing the list leaves only the projectile's hit for the check below.
    person->taken.clear();
    w->physics().gravity = Vec3(0.0f);
    auto& round = w->create("Round");
    // The round flies along +z from z -3. The near limb's surface starts at 2 - 0.3 = 1.7, so it
    // has 4.7 units to cover.
    round.set_position({0, 0, -3});
    round.add_component<pkg::Projectile>().damage = 30.0f;
    w.run_for(0.5);
    EXPECT_EQ(person->taken, std::vector<float>{30.0f});
}

TEST(BulletHolePool, ReusesItsHolesInTurnAttachedToWhatTheyMark) {
    World w;
    pkg::BulletHolePool* pool = nullptr;
    GameObject *wall = nullptr, *car = nullptr;
    w.build([&](EngineServices& e) {
        auto& mark = e.create_template("Hole");
        pool = &e.create("Holes").add_component<pkg::BulletHolePool>();
        pool->bullet_hole = mark;
        // The size has to be set before the first step, in which the pool makes all its holes,
        // inactive until they are used.
        pool->pool_size = 3;
        wall = &e.create("Wall");
        // The wall's face towards the shooter is at z 9.5, where the holes below are placed.
        wall->set_position({0, 0, 10});
        wall->add_component<engine::BoxCollider>().size = {20, 20, 1};
        car = &e.create("Car");
        car->set_position({0, 0, -10});
        car->add_component<engine::BoxCollider>();
    });
    w.step();
    ASSERT_EQ(pool->holes().size(), 3u);
    for (const auto& h : pool->holes()) EXPECT_FALSE(h->active_self());

    const engine::Quat facing_shooter = glm::angleAxis(glm::radians(-90.0f), Vec3(1, 0, 0));  // up -> -z
    // These three calls fill slots 0, 1 and 2, side by side on the wall.
    for (int i = 0; i < 3; ++i) pool->place_bullet_hole({static_cast<float>(i), 0, 9.5f}, facing_shooter);
    auto* first = pool->holes()[0].try_get();
    EXPECT_TRUE(first->active_self());
    EXPECT_EQ(first->parent(), wall);
    // The hole sits surface_offset in front of the face, moved along the rotation's up axis, here
    // -z. Attaching it to the wall must not change its place in the world.
    EXPECT_NEAR(glm::distance(first->position(), Vec3(0, 0, 9.5f - pool->surface_offset)), 0.0f, 1e-5f);

    // The fourth hole is the first one, moved; it now rides on the car.
    const engine::Quat facing_back = glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));  // up -> +z
    pool->place_bullet_hole({0, 0, -9.5f}, facing_back);
    // The same pointer as before shows that the oldest hole was moved and no new one was made.
    EXPECT_EQ(pool->holes()[0].try_get(), first);
    EXPECT_EQ(first->parent(), car);
    // As a child of the car the hole moves with it, from x 0 to x 5.
    car->translate_world({5, 0, 0});
    EXPECT_NEAR(first->position().x, 5.0f, 1e-5f);

    // A hole goes with the car; its slot gets a new hole when its turn comes.
    w->destroy(*car);
    w.step();
    // The pool's handle reads as null once its hole is gone, so slots have to be checked before
    // use.
    EXPECT_EQ(pool->holes()[0].try_get(), nullptr);
    pool->place_bullet_hole({1, 1, 9.5f}, facing_shooter);  // slot 1
    pool->place_bullet_hole({2, 2, 9.5f}, facing_shooter);  // slot 2
    pool->place_bullet_hole({3, 3, 9.5f}, facing_shooter);  // slot 0 again
    ASSERT_NE(pool->holes()[0].try_get(), nullptr);
    EXPECT_EQ(pool->holes()[0]->parent(), wall);
    // The count covers every placement so far, 3 + 1 + 3 = 7, including those that reused or
    // refilled a slot.
    EXPECT_EQ(pool->placed(), 7u);
    // In the open, with nothing under it, a hole stays with its pool.
    pool->place_bullet_hole({0, 100, 0}, facing_shooter);
    // Seven placements over three slots leave slot 1 next in turn, so the eighth hole is found
    // there.
    EXPECT_EQ(pool->holes()[1]->parent(), &pool->game_object());
}

}  // namespace
