// The projectile shot: copies of the template at the spawn point, the
// warm-up charge handed to them, and an empty template.
#include <gtest/gtest.h>

#include <vector>

#include "packages/weapons/Explosion.hpp"
#include "packages/weapons/Projectile.hpp"
#include "weapon_scene.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::Vec3;
using game::WeaponType;
using testing_support::World;
using namespace weapon_scene;

namespace {

constexpr float kDt = 1.0f / 16.0f;

struct LaunchScene {
    World w{kDt};
    Scene s;
    engine::GameObject* spawn = nullptr;
    explicit LaunchScene(bool with_template = true) {
        w.build([&](EngineServices& e) {
            s = make_scene(e, WeaponType::Projectile);
            if (with_template) {
                auto& rocket = e.create_template("Rocket");
                auto& p = rocket.add_component<pkg::Projectile>();
                p.damage = 100.0f;
                p.initial_force = 40.0f;
                s.weapon->projectile = rocket;
            }
            spawn = &e.create("Barrel", s.gun);
            spawn->set_position({0, 1, 0.5f});
            spawn->set_euler_angles({-10, 20, 0});
            s.weapon->projectileSpawnSpot = *spawn;
        });
    }
    std::vector<pkg::Projectile*> rockets() {
        std::vector<pkg::Projectile*> out;
        for (const auto& o : w->objects())
            if (o->name() == "Rocket") out.push_back(o->get_component<pkg::Projectile>());
        return out;
    }
};

TEST(WeaponLaunch, ChargeMultipliesTheFirstProjectileOfTheShotAndZeroesTheRest) {
    LaunchScene sc;
    auto& weapon = *sc.s.weapon;
    weapon.warmup = true;
    weapon.multiplyPower = true;
    weapon.powerMultiplier = 2.0f;
    weapon.initialForceMultiplier = 3.0f;
    weapon.shotPerRound = 2;
    sc.w.press("Fire1");
    sc.w.run_for(1.0);
    const float heat = weapon.Heat();
    EXPECT_NEAR(heat, 1.0f, 0.1f);  // charging starts once the gate opens, on the second frame
    EXPECT_TRUE(sc.rockets().empty());

    sc.w.release("Fire1");
    sc.w.step();
    const auto rockets = sc.rockets();
    ASSERT_EQ(rockets.size(), 2u);
    EXPECT_EQ(weapon.CurrentAmmo(), 11);  // one round for both
    EXPECT_FLOAT_EQ(rockets[0]->damage, 100.0f * heat * 2.0f);
    EXPECT_FLOAT_EQ(rockets[0]->initial_force, 40.0f * heat * 3.0f);
    EXPECT_FLOAT_EQ(rockets[1]->damage, 0.0f);
    EXPECT_FLOAT_EQ(rockets[1]->initial_force, 0.0f);
    EXPECT_EQ(weapon.Heat(), 0.0f);
    for (auto* r : rockets) {
        EXPECT_NEAR(glm::distance(r->game_object().position(), sc.spawn->position()), 0.0f, 1e-5f);
        EXPECT_NEAR(std::abs(glm::dot(r->game_object().rotation(), sc.spawn->rotation())), 1.0f, 1e-5f);
    }
    // The first one sets off along the barrel at its multiplied force.
    sc.w.step();
    EXPECT_NEAR(glm::distance(rockets[0]->velocity(), sc.spawn->forward() * 40.0f * heat * 3.0f), 0.0f, 1e-3f);
    EXPECT_EQ(rockets[1]->velocity(), Vec3(0.0f));
}

TEST(WeaponLaunch, WithoutWarmupTheProjectileKeepsItsOwnSettingsAndForceOnlyWhenAskedFor) {
    LaunchScene plain;
    plain.w.press("Fire1");
    plain.w.step(2);
    auto rockets = plain.rockets();
    ASSERT_EQ(rockets.size(), 1u);
    EXPECT_FLOAT_EQ(rockets[0]->damage, 100.0f);
    EXPECT_FLOAT_EQ(rockets[0]->initial_force, 40.0f);
    EXPECT_EQ(in_use(plain.s.handler->Muzzle_Pool()), 1);

    // Warm-up with the force multiplier switched off: the damage alone is scaled.
    LaunchScene power_only;
    power_only.s.weapon->warmup = true;
    power_only.s.weapon->multiplyPower = true;
    power_only.s.weapon->multiplyForce = false;
    power_only.w.press("Fire1");
    power_only.w.run_for(0.5);
    const float heat = power_only.s.weapon->Heat();
    power_only.w.release("Fire1");
    power_only.w.step();
    rockets = power_only.rockets();
    ASSERT_EQ(rockets.size(), 1u);
    EXPECT_FLOAT_EQ(rockets[0]->damage, 100.0f * heat);
    EXPECT_FLOAT_EQ(rockets[0]->initial_force, 40.0f);
}

TEST(WeaponLaunch, EmptyTemplateLogsPerProjectileYetSpendsTheRoundAndFlashes) {
    LaunchScene sc(false);
    auto bang = std::make_shared<engine::AudioClip>(engine::AudioClip{"bang"});
    sc.s.weapon->shotPerRound = 2;
    sc.s.weapon->fireSound = bang;
    sc.w.press("Fire1");
    sc.w.step(2);
    EXPECT_EQ(sc.w.count_logged(
                  "Projectile to be instantiated is null.  Make sure to set the Projectile field in the inspector."),
              2u);
    EXPECT_EQ(sc.s.weapon->CurrentAmmo(), 11);
    EXPECT_EQ(in_use(sc.s.handler->Muzzle_Pool()), 1);
    EXPECT_EQ(one_shots_of(*sc.s.gun->get_component<engine::AudioSource>(), bang), 1);
}

// A rocket's hit and its blast reach people's and vehicles' own health, as a
// shot does: the person it strikes 8 m away dies, a car beside the blast is
// hurt by how near it stands, and a person out of range is untouched.
TEST(WeaponLaunch, RocketKillsThePersonItStrikesAndItsBlastHurtsWhatStandsNear) {
    World w{1.0f / 60.0f};
    Scene s;
    combat_fixtures::Npc struck, aside;
    combat_fixtures::Vehicle car;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Projectile, false);
        auto& blast = e.create_template("Blast");
        auto& boom = blast.add_component<pkg::Explosion>();
        boom.radius = 5.0f;
        boom.damage = 50.0f;
        auto& rocket = e.create_template("Rocket");
        rocket.set_layer(engine::kIgnoreRaycastLayer);
        auto& p = rocket.add_component<pkg::Projectile>();
        p.damage = 100.0f;
        p.initial_force = 60.0f;
        p.explosion = blast;
        s.weapon->projectile = rocket;
        struck = combat_fixtures::make_npc(e, {0, 0, 8});
        aside = combat_fixtures::make_npc(e, {8, 0, 8});
        car = combat_fixtures::make_vehicle(e, false, {2.5f, 0, 8});
    });
    w.step();
    s.weapon->Launch();
    w.run_for(0.5);

    EXPECT_LE(struck.die->currentHealth, 0.0f);
    EXPECT_TRUE(struck.anim->get_bool("Die"));
    EXPECT_FALSE(struck.collider->enabled());

    // About 2.5 m from the blast of radius 5: about half of its 50 points.
    EXPECT_LT(car.destroy->currentHealth, 100.0f);
    EXPECT_GT(car.destroy->currentHealth, 60.0f);
    EXPECT_FLOAT_EQ(car.ai->forward_speed, 3.0f) << "hurt as by a hit";

    EXPECT_FLOAT_EQ(aside.die->currentHealth, 100.0f);
}

}  // namespace
