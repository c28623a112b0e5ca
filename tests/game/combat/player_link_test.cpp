/*
 * Checks that the character package's player reaches the game through LinkPlayerCharacter: a held
 * fire button must fire the inventory's selected gun, and a fatal fall must run the game's
 * handling of the player's death. The scene is built in one go and not stepped, so each test
 * decides when the first frame runs. Input goes in through the world, and the results are read
 * from the guns' ammunition, the player's rig and the error log.
 */
#include <gtest/gtest.h>

#include "CombatFixtures.hpp"
#include "game/combat/PlayerCharacterLink.hpp"
#include "game/combat/Weapon.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "packages/character/PlayerCharacter.hpp"
#include "packages/vehicles/FollowCamera.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using testing_support::World;
using namespace combat_fixtures;

namespace {

// The player on foot over a floor, linked to the game: the rig, the on-foot
// controls, and an inventory of two hitscan guns with the second selected.
struct PlayerScene {
    World w;
    game::GameManager* gm = nullptr;
    GameObject* player = nullptr;
    GameObject* controls = nullptr;
    std::vector<GameObject*> rig;
    pkg::FollowCamera* camera = nullptr;
    std::vector<game::Weapon*> guns;

    // The height above the floor decides the course: 0 puts the player on the ground ready to
    // fire, 14.2 makes the fall deadly.
    explicit PlayerScene(float start_height) {
        w.build([&](EngineServices& e) {
            gm = &quiet_manager(e);
            auto& floor = e.create("Floor");
            // The box is one unit thick, so its top lies at height 0, where the player's feet are
            // when start_height is 0.
            floor.set_position({0, -0.5f, 0});
            floor.add_component<engine::BoxCollider>().size = {200, 1, 200};

            player = &e.create("PlayerCharacter");
            player->set_position({0, start_height, 0});
            player->add_component<engine::Rigidbody>();
            player->add_component<engine::CapsuleCollider>().center = {0, 1, 0};
            // The link is made before the inventory exists, so the handler has to be looked up
            // when a shot is fired and not when the link is made.
            game::LinkPlayerCharacter(player->add_component<pkg::PlayerCharacter>());

            rig = {player, &e.create("Hud"), &e.create("FollowCam"), &e.create("Minimap")};
            camera = &rig[2]->add_component<pkg::FollowCamera>();
            for (auto* o : rig) gm->gameManager_Player_With_Controller.emplace_back(*o);
            controls = &e.create("OnFootControls");
            gm->gameManager_Player_Controller = *controls;

            auto& inv = e.create("Inventory").add_component<game::WeaponHandler>();
            gm->gameManager_Weapon_Handler = inv;
            inv.ParnetForShooting = e.create("Pools");
            inv.weapon_Shell = e.create_template("Shell");
            inv.muzzleEffects = e.create_template("Muzzle");
            inv.hitEffects = e.create_template("Hit");
            for (int i = 0; i < 2; ++i) {
                auto& gun = e.create("Gun" + std::to_string(i), player);
                auto& weapon = gun.add_component<game::Weapon>();
                weapon.type = game::WeaponType::Raycast;
                guns.push_back(&weapon);
                inv.weapon_Weapons.emplace_back(weapon);
                inv.weapon_Icon.emplace_back(e.create("Icon" + std::to_string(i)));
                gm->GunTriggers.emplace_back(e.create("Pickup" + std::to_string(i)));
            }
            inv.IsLocked = {false, false};
            // Selects a gun other than the first, so a shot that ignored the selection would take
            // its round from gun 0.
            inv.weapon_Id = 1;
        });
    }
};

TEST(PlayerCharacterLink, FireHeldOnTheGroundFiresTheSelectedGun) {
    PlayerScene s(0.0f);
    s.w.run_for(0.5);  // past the guns' time between shots
    s.w.press("Fire");
    s.w.step();
    EXPECT_EQ(s.guns[1]->CurrentAmmo(), 11);
    EXPECT_EQ(s.guns[0]->CurrentAmmo(), 12);
    EXPECT_FALSE(s.w.logged_error(""));
}

// At 1.2 s the on-foot controls are still on; by 2.7 s the death has switched them off together
// with the HUD and the minimap. The follow camera is left out of those checks because it stays in
// use, with its target offset set to a height of 0.6.
TEST(PlayerCharacterLink, FatalFallIsThePlayersDeath) {
    PlayerScene s(14.2f);
    s.w.run_for(1.2);
    EXPECT_TRUE(s.controls->active_self());
    s.w.run_for(1.5);
    EXPECT_FALSE(s.controls->active_self());
    EXPECT_FALSE(s.rig[1]->active_self());
    EXPECT_FALSE(s.rig[3]->active_self());
    EXPECT_FLOAT_EQ(s.camera->target_offset.y, 0.6f);
}

// The same fire path with no WeaponHandler in the world. The failed lookup must end as a log line
// that names the missing instance, and the frames must carry on.
TEST(PlayerCharacterLink, FiringWithoutAnInventoryIsAnErrorLineNotACrash) {
    World w;
    w.build([&](EngineServices& e) {
        quiet_manager(e);
        auto& floor = e.create("Floor");
        floor.set_position({0, -0.5f, 0});
        floor.add_component<engine::BoxCollider>().size = {20, 1, 20};
        game::LinkPlayerCharacter(e.create("PlayerCharacter").add_component<pkg::PlayerCharacter>());
    });
    w.press("Fire");
    w.step(2);
    EXPECT_TRUE(w.logged_error("WeaponHandler.instance"));
}

}  // namespace
