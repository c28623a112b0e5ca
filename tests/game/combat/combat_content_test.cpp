/*
 * Runs the real gameplay scene with its combat content and checks guns, traffic and deaths from
 * the outside. Gameplay writes the saved progress, builds the scene and steps one frame; the tests
 * then press inputs or deal damage and let simulated time pass. The tutorial flag decides whether
 * traffic exists at all, so tests about traffic pass true. Several tests end by checking that no
 * error was logged, which catches broken references that the other checks would miss.
 */
#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "game/combat/Destroy.hpp"
#include "game/combat/Die.hpp"
#include "game/combat/Weapon.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "game/core/GameManager.hpp"
#include "packages/character/PlayerCharacter.hpp"
#include "packages/traffic/TrafficAiController.hpp"
#include "scenes/gameplay/CombatContent.hpp"
#include "scenes/gameplay/GameplayScene.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using testing_support::World;

namespace {

// The world comes first so that it is destroyed last; the other two hold pointers to objects
// inside it.
struct Gameplay {
    World w;
    scenes::GameplayObjects core;
    scenes::CombatObjects combat;

    // `owned_gun`: a gun unlocked in an earlier run, or -1.
    explicit Gameplay(bool tutorial_done, int owned_gun = -1) {
        // Progress is stored before the build because the scene reads it while it is being set up.
        // Written later, it would leave traffic and gun locks in the wrong state.
        w.store().set_int("Tatorial", tutorial_done ? 1 : 0);
        if (owned_gun >= 0) w.store().set_int(game::WeaponHandler::WeaponKey(owned_gun), 1);
        w.build(
            [&](EngineServices& e) {
                // The combat content is attached to the core objects, so the core has to be built
                // first.
                core = scenes::build_gameplay(e);
                combat = scenes::add_combat_content(e, core);
            },
            "Gameplay");
        w.step();
    }
};

// Returns the texts and not just a flag, so a failed comparison with "" prints the errors
// themselves.
std::string errors(World& w) {
    std::string out;
    for (const auto& l : w.engine().log().lines())
        if (l.level == engine::LogLevel::Error) out += l.text + "\n";
    return out;
}

TEST(CombatContent, FirstRunOwnsThePistolAndOffersEveryOtherGun) {
    Gameplay g(false);
    auto& inv = *g.combat.inventory;
    EXPECT_EQ(g.core.manager->gameManager_Weapon_Handler.try_get(), &inv);
    ASSERT_EQ(inv.weapon_Weapons.size(), g.combat.gun_pickups.size());
    EXPECT_EQ(inv.weapon_Weapons.size(), inv.IsLocked.size());
    // Gun 0 is the pistol, owned from the start, so its pickup is hidden while the others lie out
    // to be found.
    EXPECT_FALSE(g.combat.gun_pickups[0]->active_self());
    for (std::size_t i = 1; i < g.combat.gun_pickups.size(); ++i) {
        EXPECT_TRUE(inv.IsLocked[i]);
        EXPECT_TRUE(g.combat.gun_pickups[i]->active_self());
    }
    EXPECT_EQ(inv.ObjectPool().size(), 20u);
    EXPECT_EQ(inv.Muzzle_Pool().size(), 20u);
    EXPECT_EQ(inv.Hit_Pool().size(), 20u);
    // A gun gets its handler only when its object is active, so guns that are put away must still
    // have none.
    for (auto* gun : g.combat.guns) EXPECT_EQ(gun->Handler.try_get() != nullptr, gun->game_object().active_self());
    EXPECT_EQ(errors(g.w), "");
}

TEST(CombatContent, HoldingFireOnTheGroundShootsThePistol) {
    Gameplay g(true);
    g.w.run_for(1.0);
    ASSERT_TRUE(g.combat.player_character->grounded());
    // The pistol has a model of its own, which the recoil kicks and brings home.
    const GameObject* model = g.combat.guns[0]->weaponModel.try_get();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model, &g.combat.guns[0]->game_object());
    const engine::Quat aim = g.combat.guns[0]->game_object().rotation();
    g.w.press("Fire");
    g.w.step();
    // One frame of fire leaves 11 rounds. The count must drop further while the button is held, so
    // holding repeats the shot.
    EXPECT_EQ(g.combat.guns[0]->CurrentAmmo(), 11);
    EXPECT_GT(glm::length(model->local_position()), 0.05f) << "the kick shows";
    g.w.run_for(1.0);
    g.w.release("Fire");
    EXPECT_LT(g.combat.guns[0]->CurrentAmmo(), 11);
    g.w.run_for(2.0);
    EXPECT_NEAR(glm::length(model->local_position()), 0.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1. The recoil may move the model but must not leave the gun's aim turned.
    EXPECT_NEAR(std::abs(glm::dot(g.combat.guns[0]->game_object().rotation(), aim)), 1.0f, 1e-6f);
    EXPECT_EQ(errors(g.w), "");
}

TEST(CombatContent, TheRocketLauncherKillsAPersonEightMetresAhead) {
    Gameplay g(true, 3);
    g.w.run_for(1.0);
    auto& inv = *g.combat.inventory;
    // Guns 1 and 2 are still locked, so a single step from the pistol has to skip them and land on
    // 3.
    inv.Next_Weapon();
    ASSERT_EQ(inv.weapon_Id, 3);
    game::Weapon& launcher = *g.combat.guns[3];
    ASSERT_EQ(launcher.type, game::WeaponType::Projectile);
    // The target stands level with the muzzle in x and 8 m further along z, on the ground, so a
    // straight shot reaches it.
    const engine::Vec3 muzzle = launcher.projectileSpawnSpot->position();
    game::Die& person =
        scenes::make_person(g.w.engine(), g.w->create("Target"), {muzzle.x, 0.0f, muzzle.z + 8.0f}, nullptr, false);
    g.w.run_for(1.3);  // the launcher's first shot waits out its rate of fire

    // Both buttons are down for a single frame, so just one rocket leaves before the release.
    g.w.press("Fire");
    g.w.press("Fire1");
    g.w.step();
    g.w.release("Fire");
    g.w.release("Fire1");
    EXPECT_EQ(launcher.CurrentAmmo(), 3);
    g.w.run_for(0.5);
    EXPECT_LE(person.currentHealth, 0.0f);
    EXPECT_TRUE(person.anim->get_bool("Die"));
    EXPECT_EQ(errors(g.w), "");
}

TEST(CombatContent, TrafficRunsInNormalPlayOnly) {
    {
        // Kept in its own block so that this world is gone before the next one is built; the
        // traffic instance is global and the two would otherwise overlap.
        Gameplay g(false);
        EXPECT_EQ(pkg::TrafficAiController::instance, nullptr);
        EXPECT_FALSE(g.combat.npcs[0]->game_object().active_in_hierarchy());
    }
    Gameplay g(true);
    ASSERT_EQ(pkg::TrafficAiController::instance, g.combat.traffic);
    EXPECT_EQ(g.combat.traffic->live_npcs, static_cast<int>(g.combat.npcs.size()));
    EXPECT_EQ(g.combat.traffic->live_vehicles, static_cast<int>(g.combat.vehicles.size()));
}

TEST(CombatContent, AKilledPedestrianIsReplacedByAWorkingCopy) {
    Gameplay g(true);
    auto& traffic = *g.combat.traffic;
    const int walkers = traffic.live_npcs;
    game::Die* victim = g.combat.npcs[0];
    // Five hits of 20 use up the full 100 health, so the last one kills.
    for (int i = 0; i < 5; ++i) victim->DecreaseHealth(20);
    g.w.run_for(9.1);  // removed 9 s after the death; the next top-up is due at 12 s
    EXPECT_EQ(traffic.live_npcs, walkers - 1);
    // Brings the clock to about 13.6 s, past the top-up at 12 s, so one replacement has been made.
    g.w.run_for(4.5);
    ASSERT_EQ(traffic.live_npcs, walkers);

    // The newcomer is the latest person made and carries its own parts:
    // killing it changes nobody else.
    game::Die* newcomer = game::Die::instance;
    ASSERT_NE(newcomer, nullptr);
    EXPECT_FLOAT_EQ(newcomer->currentHealth, 100.0f);
    EXPECT_FALSE(newcomer->anim->get_bool("Die"));
    EXPECT_EQ(newcomer->game_object().name(), "Pedestrian");
    g.w.step();
    newcomer->Death();
    EXPECT_TRUE(newcomer->anim->get_bool("Die"));
    // The copy's animator must sit on the copy itself; a reference still pointing at the original
    // would animate the wrong person.
    EXPECT_EQ(&newcomer->anim->game_object(), &newcomer->game_object());
    // Starts at 1 because the first person was killed and removed above, so that pointer must not
    // be used any more.
    for (std::size_t i = 1; i < g.combat.npcs.size(); ++i) EXPECT_FALSE(g.combat.npcs[i]->anim->get_bool("Die"));
    g.w.run_for(9.1);
    EXPECT_EQ(traffic.live_npcs, walkers - 1);
    EXPECT_EQ(errors(g.w), "");
}

TEST(CombatContent, AWreckedTrafficCarGoesAndCountsDown) {
    Gameplay g(true);
    auto& traffic = *g.combat.traffic;
    const int cars = traffic.live_vehicles;
    for (int i = 0; i < 5; ++i) g.combat.vehicles[0]->DecreaseHealth(20);
    g.w.run_for(5.1);
    // Looked up by name, since the stored pointer is no longer valid once the car has been
    // removed.
    EXPECT_EQ(g.w->find("TrafficCar0"), nullptr);
    EXPECT_EQ(traffic.live_vehicles, cars - 1);
}

}  // namespace
