#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "engine/Ui.hpp"

namespace game {

class Weapon;

// The player's weapon inventory: the guns with their HUD icons and lock flags,
// the selection, the rewarded unlock of a found gun, and the three effect pools
// (shells, muzzle flashes, hit effects) every weapon in the scene draws from.
class WeaponHandler : public engine::Behaviour {
public:
    WeaponHandler();
    WeaponHandler(const WeaponHandler& other);
    ~WeaponHandler() override;

    int weapon_Id = 0;
    std::vector<engine::Ref<Weapon>> weapon_Weapons;
    std::vector<engine::Ref<engine::GameObject>> weapon_Icon;
    std::vector<bool> IsLocked;
    engine::Ref<engine::Button> unlockButton{"unlockButton"};
    engine::Ref<engine::GameObject> ParnetForShooting{"ParnetForShooting"};
    engine::Ref<engine::GameObject> weapon_Shell{"weapon_Shell"};
    engine::Ref<engine::GameObject> muzzleEffects{"muzzleEffects"};
    engine::Ref<engine::GameObject> hitEffects{"hitEffects"};
    int gunId = 0;
    static WeaponHandler* instance;
    int poolSize = 20;

    void awake() override;
    void start() override;
    void on_destroy() override;

    void Shoot_Weapon();
    void Next_Weapon();
    void Previous_Weapon();
    void UpdateWeaponDisplay();
    void UnlockWeapon();
    void RewardWapon();

    void InitializePool(const engine::Ref<engine::GameObject>& prefab);
    void InitializePoolMuzzle(const engine::Ref<engine::GameObject>& prefab);
    void InitializePoolHit(const engine::Ref<engine::GameObject>& prefab);

    // A free pooled object, switched on; its pose is left to the caller. When
    // every object is in use, a copy of `prefab` is made at the given pose and
    // joins the pool. `prefab` is only needed for that growth, so it may be
    // empty while free objects remain.
    engine::GameObject& GetObjectFromPool(const engine::Ref<engine::GameObject>& prefab, const engine::Vec3& position,
                                          const engine::Quat& rotation);
    engine::GameObject& GetObjectFromPoolMuzzle(const engine::Ref<engine::GameObject>& prefab,
                                                const engine::Vec3& position, const engine::Quat& rotation);
    engine::GameObject& GetObjectFromPoolHit(const engine::Ref<engine::GameObject>& prefab,
                                             const engine::Vec3& position, const engine::Quat& rotation);

    // Read-only views of the pools, for tools and tests.
    const std::vector<engine::Ref<engine::GameObject>>& ObjectPool() const { return objectPool; }
    const std::vector<engine::Ref<engine::GameObject>>& Muzzle_Pool() const { return MuzzlePool; }
    const std::vector<engine::Ref<engine::GameObject>>& Hit_Pool() const { return HitPool; }

    // The stored key of a gun: "waponsid" followed by its index.
    static std::string WeaponKey(int index);

private:
    void ShowWeapon(bool log_hidden);
    void FillPool(std::vector<engine::Ref<engine::GameObject>>& pool, const engine::Ref<engine::GameObject>& prefab);
    engine::GameObject& TakeFromPool(std::vector<engine::Ref<engine::GameObject>>& pool,
                                     const engine::GameObject* prefab, const engine::Vec3& position,
                                     const engine::Quat& rotation);

    std::vector<engine::Ref<engine::GameObject>> objectPool;
    std::vector<engine::Ref<engine::GameObject>> MuzzlePool;
    std::vector<engine::Ref<engine::GameObject>> HitPool;
};

}  // namespace game
