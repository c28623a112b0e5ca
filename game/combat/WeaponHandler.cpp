/*
 * Keeps the set of guns with their lock flags and the current selection, and lends out shells,
 * muzzle flashes and hit effects from three pools. Lock states are loaded from the store at start
 * and written back on an unlock, while weapon_Id decides which gun is shown and which one receives
 * input. A pooled object is free when it is inactive, so PoolDisable returns it merely by
 * switching it off. The pools are filled in start(); a request made earlier finds them empty and
 * builds a new object from the caller's template.
 */
#include "game/combat/WeaponHandler.hpp"

#include <string>

#include "engine/EngineServices.hpp"
#include "engine/Physics.hpp"
#include "engine/Store.hpp"
#include "game/ads/AdManager.hpp"
#include "game/combat/PoolDisable.hpp"
#include "game/combat/Weapon.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"

namespace game {

WeaponHandler* WeaponHandler::instance = nullptr;

WeaponHandler::WeaponHandler() = default;
WeaponHandler::WeaponHandler(const WeaponHandler& other) = default;
WeaponHandler::~WeaponHandler() {
    // Clears the pointer only if it still names this object, since a later handler's awake() may
    // already have replaced it.
    if (instance == this) instance = nullptr;
}

namespace {
GameManager& Manager() { return engine::require(GameManager::Instance, "GameManager.Instance"); }
}  // namespace

std::string WeaponHandler::WeaponKey(int index) { return Keys::waponsid(index); }

void WeaponHandler::awake() { instance = this; }

void WeaponHandler::on_destroy() {
    if (instance == this) instance = nullptr;
}

void WeaponHandler::start() {
    auto& store = engine().store();
    // Written before the loop reads the keys, so the first gun comes out unlocked even when
    // nothing has been saved yet.
    store.set_int(WeaponKey(0), 1);
    auto& gm = Manager();
    for (std::size_t i = 0; i < IsLocked.size(); ++i) {
        const int stored = store.get_int(WeaponKey(static_cast<int>(i)));
        // A gun's trigger object is active exactly while the gun is locked. A stored value other
        // than 0 or 1 leaves both the flag and the trigger as they were.
        if (stored == 1) {
            IsLocked[i] = false;
            engine::at(gm.GunTriggers, static_cast<long long>(i), "GunTriggers")->set_active(false);
        } else if (stored == 0) {
            IsLocked[i] = true;
            engine::at(gm.GunTriggers, static_cast<long long>(i), "GunTriggers")->set_active(true);
        }
    }
    InitializePool(weapon_Shell);
    InitializePoolMuzzle(muzzleEffects);
    InitializePoolHit(hitEffects);
}

// CheckForUserInput adds a whole frame's time to the warm-up heat and the burst pause, so calling
// this more than once a frame would speed both up.
void WeaponHandler::Shoot_Weapon() { engine::at(weapon_Weapons, weapon_Id, "weapon_Weapons")->CheckForUserInput(); }

// Reads weapon_Id, so callers change the selection first. Every gun needs an icon at the same
// index; with three guns and weapon_Id 1, entry 1 goes on and entries 0 and 2 go off.
void WeaponHandler::ShowWeapon(bool log_hidden) {
    for (std::size_t i = 0; i < weapon_Weapons.size(); ++i) {
        const bool selected = static_cast<int>(i) == weapon_Id;
        weapon_Weapons[i]->game_object().set_active(selected);
        engine::at(weapon_Icon, static_cast<long long>(i), "weapon_Icon")->set_active(selected);
        if (!selected && log_hidden) engine().log().info("Hello: ");
    }
}

void WeaponHandler::Next_Weapon() {
    engine().log().info(std::to_string(weapon_Id));
    const int count = static_cast<int>(weapon_Weapons.size());
    // Look ahead before moving: when every later gun is locked the selection
    // stays on the gun that is shown, which firing and the crosshair rely on.
    for (int next = weapon_Id + 1; next < count; ++next) {
        // From gun 0 with only gun 1 locked out of three, this skips 1 and selects 2. There is no
        // wrap-around past the last gun.
        if (engine::at(IsLocked, next, "IsLocked")) continue;
        weapon_Id = next;
        ShowWeapon(true);
        return;
    }
}

void WeaponHandler::Previous_Weapon() {
    // Unlike Next_Weapon this moves weapon_Id as it searches, relying on start() having unlocked
    // gun 0 as the place to stop. From gun 3 with 1 and 2 locked it ends on 0; at gun 0 it does
    // nothing.
    while (weapon_Id > 0) {
        --weapon_Id;
        if (engine::at(IsLocked, weapon_Id, "IsLocked")) continue;
        ShowWeapon(false);
        return;
    }
}

void WeaponHandler::UpdateWeaponDisplay() { ShowWeapon(false); }

void WeaponHandler::UnlockWeapon() {
    auto& gm = Manager();
    const int n = gm.reqGun;
    // reqGun is set outside this class, so it is checked before it indexes anything; a bad value
    // changes neither the selection nor the store.
    if (n < 0 || n >= static_cast<int>(IsLocked.size())) {
        engine().log().warning("Invalid weapon ID: " + std::to_string(n));
        return;
    }
    weapon_Id = n;
    IsLocked[static_cast<std::size_t>(n)] = false;
    UpdateWeaponDisplay();
    engine::at(gm.GunTriggers, n, "GunTriggers")->set_active(false);
    // Saves the value that start() reads as unlocked, so the gun stays available in later
    // sessions.
    engine().store().set_int(WeaponKey(n), 1);
    gm.RewardHasBennGranted->set_active(true);
}

void WeaponHandler::RewardWapon() {
    // The reward arrives after the ad closes; the inventory may be gone by then.
    AdManager::Require().Applovin_Show_Rewarded_Ad([self = engine::Ref<WeaponHandler>(this)] {
        // UnlockWeapon reads reqGun when the reward arrives, not when the ad was requested.
        if (auto* handler = self.try_get()) handler->UnlockWeapon();
    });
}

// ---------------------------------------------------------------- pools

namespace {
// The pool keeps this object: its effect lifetime hands it back instead of
// removing it. Said before anything can switch it off.
void KeepForPool(engine::GameObject& obj) {
    for (auto* lifetime : obj.get_components_in_children<PoolDisable>(true)) lifetime->KeepForPool();
}

// A reused object starts as a fresh copy would: at rest. Whatever motion it
// had when it was handed back (a shell still tumbling) is gone.
void StartAtRest(engine::GameObject& obj) {
    obj.for_each_component_in_children<engine::Rigidbody>(
        [](engine::Rigidbody& body) {
            body.velocity = engine::Vec3(0.0f);
            body.angular_velocity = engine::Vec3(0.0f);
            body.pending_force = engine::Vec3(0.0f);
            body.pending_torque = engine::Vec3(0.0f);
        },
        true);
}
}  // namespace

// Appends poolSize inactive copies, so a second call on the same pool would add to it rather than
// refill it. Both the template and ParnetForShooting must be set, as they are dereferenced before
// the loop.
void WeaponHandler::FillPool(std::vector<engine::Ref<engine::GameObject>>& pool,
                             const engine::Ref<engine::GameObject>& prefab) {
    const engine::GameObject& tmpl = *prefab;
    engine::GameObject& parent = *ParnetForShooting;
    for (int i = 0; i < poolSize; ++i) {
        engine::GameObject& obj = engine().instantiate(tmpl, engine::Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        KeepForPool(obj);
        obj.set_active(false);
        pool.emplace_back(obj);
        obj.set_parent(&parent, true);
    }
}

// Hands out the first free object, or grows the pool by one when all are in use: with two objects
// both active, a third request leaves three. The position, rotation and template apply only to a
// grown object. A reused one keeps its old pose and whatever template it was made from, which is
// why Weapon::ShotEffects sets the pose itself afterwards.
engine::GameObject& WeaponHandler::TakeFromPool(std::vector<engine::Ref<engine::GameObject>>& pool,
                                                const engine::GameObject* prefab, const engine::Vec3& position,
                                                const engine::Quat& rotation) {
    for (auto& ref : pool) {
        engine::GameObject* obj = ref.try_get();
        // Something outside the pool destroyed it (a scene change in progress);
        // it can no longer serve, and growth replaces it below if need be.
        if (!obj || obj->destroyed()) continue;
        if (!obj->active_in_hierarchy()) {
            // Motion is cleared while the object is still inactive, so it is already at rest when
            // it is switched on.
            StartAtRest(*obj);
            obj->set_active(true);
            return *obj;
        }
    }
    // A missing template matters only here; as long as a free object exists the request succeeds
    // without one.
    if (!prefab) throw engine::MissingReference("missing effect template to grow the pool (all pooled objects in use)");
    engine::GameObject& grown = engine().instantiate(*prefab, position, rotation);
    KeepForPool(grown);
    // The new object joins the pool for good, so later requests can reuse it once it has switched
    // off.
    pool.emplace_back(grown);
    return grown;
}

void WeaponHandler::InitializePool(const engine::Ref<engine::GameObject>& prefab) { FillPool(objectPool, prefab); }
void WeaponHandler::InitializePoolMuzzle(const engine::Ref<engine::GameObject>& prefab) {
    FillPool(MuzzlePool, prefab);
}
void WeaponHandler::InitializePoolHit(const engine::Ref<engine::GameObject>& prefab) { FillPool(HitPool, prefab); }

engine::GameObject& WeaponHandler::GetObjectFromPool(const engine::Ref<engine::GameObject>& prefab,
                                                     const engine::Vec3& position, const engine::Quat& rotation) {
    return TakeFromPool(objectPool, prefab.try_get(), position, rotation);
}
engine::GameObject& WeaponHandler::GetObjectFromPoolMuzzle(const engine::Ref<engine::GameObject>& prefab,
                                                           const engine::Vec3& position, const engine::Quat& rotation) {
    return TakeFromPool(MuzzlePool, prefab.try_get(), position, rotation);
}
engine::GameObject& WeaponHandler::GetObjectFromPoolHit(const engine::Ref<engine::GameObject>& prefab,
                                                        const engine::Vec3& position, const engine::Quat& rotation) {
    return TakeFromPool(HitPool, prefab.try_get(), position, rotation);
}

}  // namespace game
