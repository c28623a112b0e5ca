/*
 * Drives the player's gun inventory: which guns are unlocked, which one is selected, and the pools
 * that lend out shells, muzzle flashes and hit effects. The Inventory scene writes stored unlocks
 * first, then builds the objects and steps once, so the handler has merged the store with the
 * scene's locks and filled its pools before a test acts. Unlocking runs from the manager's reqGun
 * through a rewarded ad to the lock list, the display and the store. Pooled objects come back by
 * being switched off, which PoolDisable does after two seconds of scaled time.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "CombatFixtures.hpp"
#include "FakeAdMediation.hpp"
#include "engine/Store.hpp"
#include "game/ads/AdManager.hpp"
#include "game/combat/PoolDisable.hpp"
#include "game/combat/Weapon.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using testing_support::World;
using namespace combat_fixtures;

namespace {

using Stored = std::map<int, int>;

// The player's inventory with five guns, their icons and pickup triggers,
// the pools' parent and the three effect templates.
struct Inventory {
    World w;
    game::GameManager* gm = nullptr;
    game::WeaponHandler* handler = nullptr;
    std::vector<GameObject*> guns, icons, triggers;
    std::vector<game::Weapon*> weapons;
    GameObject* parent = nullptr;
    GameObject* shell = nullptr;
    GameObject* muzzle = nullptr;
    GameObject* hit = nullptr;
    GameObject* granted = nullptr;
    FakeAdMediation* ads = nullptr;

    // `stored`: values under the guns' keys before the scene starts.
    // `locked`/`trigger_on`: what the scene sets.
    explicit Inventory(std::map<int, int> stored = {}, std::vector<bool> locked = {false, true, true, true, true},
                       std::vector<bool> trigger_on = {false, true, true, true, true}) {
        // Must come before build, because the handler reads the stored values when the scene
        // starts.
        for (auto [i, v] : stored) w.store().set_int(game::WeaponHandler::WeaponKey(i), v);
        w.build([&](EngineServices& e) {
            gm = &quiet_manager(e);
            auto& adObject = e.create("Ads");
            ads = &adObject.add_component<FakeAdMediation>();
            adObject.add_component<game::AdManager>().BriskoAdManager = *ads;

            // Starts switched off, so finding it active later proves that a reward was granted.
            granted = &e.create("RewardHasBennGranted");
            granted->set_active(false);
            gm->RewardHasBennGranted = *granted;

            auto& player = e.create("PlayerGuns");
            auto& holder = e.create("Inventory");
            handler = &holder.add_component<game::WeaponHandler>();
            gm->gameManager_Weapon_Handler = *handler;
            // One index means the same gun in every list filled here, in this struct as well as in
            // the handler and the manager. A new list has to be filled in the same order.
            // trigger_on is read by index and so needs at least five entries.
            for (int i = 0; i < 5; ++i) {
                auto& gun = e.create("Gun" + std::to_string(i), &player);
                auto& weapon = gun.add_component<game::Weapon>();
                weapon.type = game::WeaponType::Raycast;
                gun.set_active(i == 0);
                auto& icon = e.create("Icon" + std::to_string(i));
                icon.set_active(i == 0);
                auto& trig = e.create("GunTrigger" + std::to_string(i));
                trig.set_active(trigger_on[i]);
                guns.push_back(&gun);
                weapons.push_back(&weapon);
                icons.push_back(&icon);
                triggers.push_back(&trig);
                handler->weapon_Weapons.emplace_back(weapon);
                handler->weapon_Icon.emplace_back(icon);
                gm->GunTriggers.emplace_back(trig);
            }
            handler->IsLocked = locked;

            parent = &e.create("ParnetForShooting");
            handler->ParnetForShooting = *parent;
            shell = &e.create_template("Shell");
            muzzle = &e.create_template("MuzzleFlash");
            hit = &e.create_template("HitEffect");
            // The copies in the pools inherit this component, which is what sends them back to the
            // pool without any call from the test.
            for (auto* t : {shell, muzzle, hit}) t->add_component<game::PoolDisable>();
            handler->weapon_Shell = *shell;
            handler->muzzleEffects = *muzzle;
            handler->hitEffects = *hit;
        });
        w.step();
    }

    int stored(int i) { return w.store().get_int(game::WeaponHandler::WeaponKey(i)); }
    // Which guns and icons are switched on, as one string per kind ("01000").
    std::string shown(const std::vector<GameObject*>& list) const {
        std::string s;
        for (auto* o : list) s += o->active_self() ? '1' : '0';
        return s;
    }
};

TEST(WeaponHandler, IsTheInstanceOnceCreated) {
    Inventory inv;
    EXPECT_EQ(game::WeaponHandler::instance, inv.handler);
}

// The scene's locks are deliberately the wrong way round, with gun 0 locked and others open. With
// an empty store the handler overrules them: gun 0 is stored as owned, the rest are locked and
// their pickups shown.
TEST(WeaponHandler, FirstRunOwnsOnlyGunZeroAndShowsEveryOtherPickup) {
    Inventory inv({}, {true, false, false, true, false}, {true, false, false, false, false});
    EXPECT_EQ(inv.stored(0), 1);
    EXPECT_EQ(inv.handler->IsLocked, (std::vector<bool>{false, true, true, true, true}));
    EXPECT_EQ(inv.shown(inv.triggers), "01111");
    EXPECT_EQ(inv.shown(inv.guns), "10000") << "the display is the scene's";
}

TEST(WeaponHandler, StoredUnlocksApplyAndOtherValuesLeaveTheSceneAlone) {
    // Gun 1 stored 1, gun 2 stored 2 (scene: unlocked, pickup shown), gun 3
    // stored 2 (scene: locked, pickup hidden), gun 4 stored 0.
    Inventory inv({{1, 1}, {2, 2}, {3, 2}, {4, 0}}, {true, true, false, true, false}, {true, true, true, false, false});
    // Gun 0 has no stored value and still ends up unlocked. A stored 1 unlocks gun 1 and hides its
    // pickup; a stored 0 locks gun 4 and shows its pickup. Guns 2 and 3 keep what the scene set,
    // even where lock and pickup do not match.
    EXPECT_EQ(inv.handler->IsLocked, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(inv.shown(inv.triggers), "00101");
    EXPECT_EQ(inv.stored(2), 2);
    EXPECT_EQ(inv.stored(3), 2);
}

// Only guns 0 and 3 are unlocked, so one step forward passes over 1 and 2, and one step back
// returns over them.
TEST(WeaponHandler, NextAndPreviousSkipLockedGuns) {
    Inventory inv(Stored{{3, 1}});
    auto& h = *inv.handler;

    h.Next_Weapon();
    EXPECT_EQ(h.weapon_Id, 3);
    EXPECT_EQ(inv.shown(inv.guns), "00010");
    EXPECT_EQ(inv.shown(inv.icons), "00010");
    EXPECT_EQ(inv.w.count_logged("0"), 1u) << "the index before the step";
    EXPECT_EQ(inv.w.count_logged("Hello: "), 4u);

    h.Previous_Weapon();
    EXPECT_EQ(h.weapon_Id, 0);
    EXPECT_EQ(inv.shown(inv.guns), "10000");
    EXPECT_EQ(inv.shown(inv.icons), "10000");
    EXPECT_EQ(inv.w.count_logged("Hello: "), 4u) << "no log lines on the way back";

    // Going back from the first gun does not wrap round to gun 3, although that one is unlocked.
    h.Previous_Weapon();
    EXPECT_EQ(h.weapon_Id, 0);
    EXPECT_EQ(inv.shown(inv.guns), "10000");
}

// From gun 3 only the locked gun 4 lies ahead, so the second call must leave weapon_Id at 3.
// Firing goes through the selected index, and an index that moved on without the display would
// send the shot to a gun the player cannot see.
TEST(WeaponHandler, NextWithOnlyLockedGunsAheadKeepsTheShownGunSelected) {
    Inventory inv(Stored{{3, 1}});
    auto& h = *inv.handler;
    h.Next_Weapon();
    h.Next_Weapon();
    EXPECT_EQ(h.weapon_Id, 3);
    EXPECT_EQ(inv.shown(inv.guns), "00010");

    // The fire control still reaches the shown gun.
    inv.w.run_for(0.5);  // its first frame, then past its time between shots
    inv.w.press("Fire");
    inv.w.step();
    h.Shoot_Weapon();
    EXPECT_EQ(inv.weapons[3]->CurrentAmmo(), 11);
    EXPECT_EQ(inv.weapons[0]->CurrentAmmo(), 12);
}

// RewardWapon only shows the ad; the unlock waits until the ad closes with the reward earned. No
// frame runs between closing and the checks, so selection, display, pickup, store and reward
// object must all change within that call.
TEST(WeaponHandler, RewardedAdUnlocksTheGunAtHand) {
    Inventory inv;
    inv.gm->reqGun = 2;
    inv.handler->RewardWapon();
    ASSERT_EQ(inv.ads->rewarded_shown, 1);
    EXPECT_TRUE(inv.handler->IsLocked[2]) << "nothing before the ad closes";

    inv.ads->close_rewarded(true);
    EXPECT_EQ(inv.handler->weapon_Id, 2);
    EXPECT_FALSE(inv.handler->IsLocked[2]);
    EXPECT_EQ(inv.shown(inv.guns), "00100");
    EXPECT_EQ(inv.shown(inv.icons), "00100");
    EXPECT_FALSE(inv.triggers[2]->active_self());
    EXPECT_EQ(inv.stored(2), 1);
    EXPECT_TRUE(inv.granted->active_self());
}

TEST(WeaponHandler, NoUnlockWithoutAnEarnedReward) {
    struct Case {
        const char* what;
        bool ready;
        bool earned;
    };
    for (const Case c : {Case{"no ad ready", false, true}, Case{"ad skipped", true, false}}) {
        Inventory inv;
        inv.gm->reqGun = 2;
        inv.ads->rewarded_ready = c.ready;
        inv.handler->RewardWapon();
        // In the first case no ad was ready, yet an earned reward is still reported. That must
        // unlock nothing, so a request that found no ad may not leave a pending unlock behind.
        inv.ads->close_rewarded(c.earned);
        EXPECT_TRUE(inv.handler->IsLocked[2]) << c.what;
        EXPECT_EQ(inv.handler->weapon_Id, 0) << c.what;
        EXPECT_EQ(inv.stored(2), 0) << c.what;
        EXPECT_FALSE(inv.granted->active_self()) << c.what;
    }
}

TEST(WeaponHandler, UnlockAfterLeavingThePickupWarnsAndUnlocksNothing) {
    // The valid indices are 0 to 4, so these two values lie just outside either end. UnlockWeapon
    // is called without an ad and has to check the index itself before touching any list.
    for (int req : {-1, 5}) {
        Inventory inv;
        inv.gm->reqGun = req;
        inv.handler->UnlockWeapon();
        EXPECT_TRUE(inv.w.logged("Invalid weapon ID: " + std::to_string(req)));
        EXPECT_EQ(inv.handler->weapon_Id, 0);
        EXPECT_EQ(inv.shown(inv.guns), "10000");
        EXPECT_FALSE(inv.granted->active_self());
    }
}

// ---------------------------------------------------------------- pools

TEST(WeaponHandler, PoolsArePrefilledWithSwitchedOffCopiesUnderTheParent) {
    Inventory inv;
    const std::pair<const std::vector<engine::Ref<GameObject>>*, const char*> pools[] = {
        {&inv.handler->ObjectPool(), "Shell"},
        {&inv.handler->Muzzle_Pool(), "MuzzleFlash"},
        {&inv.handler->Hit_Pool(), "HitEffect"},
    };
    // The copies carry the plain name of their template and all hang under the one parent,
    // switched off, so none of them counts as in use.
    for (auto [pool, name] : pools) {
        ASSERT_EQ(pool->size(), 20u) << name;
        for (const auto& o : *pool) {
            EXPECT_EQ(o->name(), name);
            EXPECT_FALSE(o->active_self());
            EXPECT_EQ(o->parent(), inv.parent);
        }
    }
    // Three pools of twenty, and nothing else under the parent.
    EXPECT_EQ(inv.parent->child_count(), 60u);
}

TEST(WeaponHandler, PoolReusesTheLowestFreeObjectAndGrowsByOneWhenAllAreInUse) {
    Inventory inv;
    auto& h = *inv.handler;
    // A reference to the handler's own list, so the sizes and entries read below follow its
    // growth.
    const auto& pool = h.Muzzle_Pool();
    // Named differently from the template that filled the pool, so the name shows whether an
    // object was reused or newly made.
    auto& weaponTemplate = inv.w->create_template("GunMuzzleFlash");
    const engine::Vec3 at{1, 2, 3};
    const auto turned = engine::euler_degrees({0, 90, 0});

    GameObject& first = h.GetObjectFromPoolMuzzle(weaponTemplate, at, turned);
    EXPECT_EQ(&first, pool[0].raw());
    EXPECT_TRUE(first.active_self());
    EXPECT_EQ(first.position(), engine::Vec3(0.0f)) << "the caller places it";
    EXPECT_EQ(&h.GetObjectFromPoolMuzzle(weaponTemplate, at, turned), pool[1].raw());
    EXPECT_EQ(&h.GetObjectFromPoolMuzzle(weaponTemplate, at, turned), pool[2].raw());
    // Frees the middle one of three objects in use. The next request must return index 1 rather
    // than the untouched index 3, so the search starts from the front each time.
    pool[1]->set_active(false);
    EXPECT_EQ(&h.GetObjectFromPoolMuzzle(weaponTemplate, at, turned), pool[1].raw());

    // Takes indices 3 to 19, which leaves all twenty in use, so the next request has to grow the
    // pool.
    for (int i = 3; i < 20; ++i) h.GetObjectFromPoolMuzzle(weaponTemplate, at, turned);
    ASSERT_EQ(pool.size(), 20u);
    // Unlike a reused object, a new one is made from the weapon's template, gets the position and
    // rotation passed in, and has no parent.
    GameObject& grown = h.GetObjectFromPoolMuzzle(weaponTemplate, at, turned);
    ASSERT_EQ(pool.size(), 21u);
    EXPECT_EQ(&grown, pool[20].raw());
    EXPECT_EQ(grown.name(), "GunMuzzleFlash");
    EXPECT_EQ(grown.position(), at);
    // The dot product of two unit quaternions is 1 when they are the same rotation.
    EXPECT_NEAR(glm::dot(grown.rotation(), turned), 1.0f, 1e-5f);
    EXPECT_EQ(grown.parent(), nullptr);
    EXPECT_EQ(h.Hit_Pool().size(), 20u) << "the other pools are separate";
    EXPECT_EQ(h.ObjectPool().size(), 20u);

    // With one free again, no growth.
    pool[7]->set_active(false);
    EXPECT_EQ(&h.GetObjectFromPoolMuzzle(weaponTemplate, at, turned), pool[7].raw());
    EXPECT_EQ(pool.size(), 21u);
}

// Twenty requests succeed with an empty reference because prefilled objects serve them. The
// twenty-first needs the template and throws, and the pool still holds twenty, so a failed growth
// leaves no entry behind.
TEST(WeaponHandler, PoolNeedsTheWeaponsTemplateOnlyToGrow) {
    Inventory inv;
    auto& h = *inv.handler;
    const engine::Ref<GameObject> empty{"muzzleEffects"};
    for (int i = 0; i < 20; ++i) h.GetObjectFromPoolHit(empty, {}, {});
    EXPECT_THROW(h.GetObjectFromPoolHit(empty, {}, {}), engine::MissingReference);
    EXPECT_EQ(h.Hit_Pool().size(), 20u);
}

// An object is free when it is not active in the hierarchy; its own switch is not enough. Under a
// switched-off parent the first object is therefore handed out twice in a row.
TEST(WeaponHandler, PooledObjectUnderASwitchedOffParentCountsAsFree) {
    Inventory inv;
    inv.parent->set_active(false);
    auto& h = *inv.handler;
    GameObject& o = h.GetObjectFromPool(inv.shell, {}, {});
    EXPECT_EQ(&o, h.ObjectPool()[0].raw());
    EXPECT_EQ(&h.GetObjectFromPool(inv.shell, {}, {}), &o) << "switched on, yet not in the hierarchy";
}

TEST(PoolDisable, PooledEffectIsFreeAgainTwoSecondsOfScaledTimeLater) {
    struct Case {
        float scale;
        double free_after;  // real seconds
    };
    // Two seconds of scaled time last 2 / 0.25 = 8 real seconds at quarter speed. The checks fall
    // 0.1 s before and 0.05 s after that moment.
    for (const Case c : {Case{1.0f, 2.0}, Case{0.25f, 8.0}}) {
        Inventory inv;
        inv.w.set_time_scale(c.scale);
        auto& h = *inv.handler;
        GameObject& o = h.GetObjectFromPoolHit(inv.hit, {}, {});
        inv.w.run_for(c.free_after - 0.1);
        EXPECT_TRUE(o.active_self()) << c.scale;
        inv.w.run_for(0.15);
        EXPECT_FALSE(o.active_self()) << c.scale;
        EXPECT_EQ(&h.GetObjectFromPoolHit(inv.hit, {}, {}), &o);
    }
}

TEST(PoolDisable, EverySwitchOnStartsAFreshLifetime) {
    Inventory inv;
    auto& h = *inv.handler;
    GameObject& o = h.GetObjectFromPoolHit(inv.hit, {}, {});
    inv.w.run_for(1.5);
    o.set_active(false);
    o.set_active(true);
    inv.w.run_for(1.5);
    EXPECT_TRUE(o.active_self());
    inv.w.run_for(0.6);
    EXPECT_FALSE(o.active_self());
}

}  // namespace
