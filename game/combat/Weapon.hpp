#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Audio.hpp"
#include "engine/Behaviour.hpp"
#include "engine/Material.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"
#include "engine/Renderer.hpp"
#include "engine/Ui.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "packages/weapons/BulletHolePool.hpp"

namespace game {

enum class WeaponType : std::int32_t { Projectile = 0, Raycast = 1, Beam = 2 };
enum class Auto : std::int32_t { Full = 0, Semi = 1 };
enum class BulletHoleSystem : std::int32_t { Tag = 0, Material = 1, Physic_Material = 2 };

// A surface description paired with the bullet-hole pool that marks it.
struct SmartBulletHoleGroup {
    std::string tag = "Everything";
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::PhysicMaterial> physicMaterial;
    engine::Ref<pkg::BulletHolePool> bulletHole{"bulletHole"};

    SmartBulletHoleGroup() = default;
    SmartBulletHoleGroup(std::string t, std::shared_ptr<engine::Material> m, std::shared_ptr<engine::PhysicMaterial> pm,
                         engine::Ref<pkg::BulletHolePool> bh)
        : tag(std::move(t)), material(std::move(m)), physicMaterial(std::move(pm)), bulletHole(std::move(bh)) {}
};

// The gun behaviour shared by the player's guns, the tank's gun and the
// helicopter's gun. One class serves three firing kinds: projectiles,
// hitscan rays and a reflecting beam.
class Weapon : public engine::Behaviour {
public:
    // A picture the GUI pass can stretch; the crosshair bars use it.
    struct Texture {
        std::string name;
        int width = 0;
        int height = 0;
    };

    // ---- What the scene sets: the gun's make, its parts, sounds and effects,
    // in the order a scene editor lists them.
    engine::Ref<WeaponHandler> Handler{"Handler"};
    WeaponType type = WeaponType::Projectile;
    bool shooterAIEnabled = false;
    bool bloodyMessEnabled = false;
    std::int32_t weaponType = 0;
    Auto auto_ = Auto::Full;  // `auto` in the weapon's data; the word is reserved in C++
    bool playerWeapon = true;
    engine::Ref<engine::GameObject> weaponModel{"weaponModel"};
    engine::Ref<engine::GameObject> raycastStartSpot{"raycastStartSpot"};
    float delayBeforeFire = 0.0f;
    bool warmup = false;
    float maxWarmup = 2.0f;
    bool multiplyForce = true;
    bool multiplyPower = false;
    float powerMultiplier = 1.0f;
    float initialForceMultiplier = 1.0f;
    bool allowCancel = false;

    engine::Ref<engine::GameObject> projectile{"projectile"};
    engine::Ref<engine::GameObject> projectileSpawnSpot{"projectileSpawnSpot"};
    bool reflect = true;
    std::shared_ptr<engine::Material> reflectionMaterial;
    std::int32_t maxReflections = 5;
    std::string beamTypeName = "laser_beam";
    float maxBeamHeat = 1.0f;
    bool infiniteBeam = false;
    std::shared_ptr<engine::Material> beamMaterial;
    engine::Color beamColor = engine::Color::red();
    float startBeamWidth = 0.5f;
    float endBeamWidth = 1.0f;

    float power = 80.0f;
    float forceMultiplier = 10.0f;
    float beamPower = 1.0f;
    float range = 9999.0f;
    float rateOfFire = 10.0f;

    bool infiniteAmmo = false;
    std::int32_t ammoCapacity = 12;
    std::int32_t shotPerRound = 1;

    float reloadTime = 2.0f;
    bool showCurrentAmmo = true;
    bool reloadAutomatically = true;
    float accuracy = 80.0f;

    float accuracyDropPerShot = 1.0f;
    float accuracyRecoverRate = 0.1f;
    std::int32_t burstRate = 3;
    float burstPause = 0.0f;

    bool recoil = true;
    float recoilKickBackMin = 0.1f;
    float recoilKickBackMax = 0.3f;
    float recoilRotationMin = 0.1f;
    float recoilRotationMax = 0.25f;
    float recoilRecoveryRate = 0.01f;
    bool spitShells = false;
    engine::Ref<engine::GameObject> shell{"shell"};
    float shellSpitForce = 1.0f;
    float shellForceRandom = 0.5f;
    float shellSpitTorqueX = 0.0f;
    float shellSpitTorqueY = 0.0f;
    float shellTorqueRandom = 1.0f;
    engine::Ref<engine::GameObject> shellSpitPosition{"shellSpitPosition"};
    bool makeMuzzleEffects = true;
    std::vector<engine::Ref<engine::GameObject>> muzzleEffects{engine::Ref<engine::GameObject>("muzzleEffects")};
    engine::Ref<engine::GameObject> muzzleEffectsPosition{"muzzleEffectsPosition"};
    bool makeHitEffects = true;
    std::vector<engine::Ref<engine::GameObject>> hitEffects{engine::Ref<engine::GameObject>("hitEffects")};
    bool makeBulletHoles = true;
    BulletHoleSystem bhSystem = BulletHoleSystem::Tag;
    std::vector<std::string> bulletHolePoolNames;
    std::vector<std::string> defaultBulletHolePoolNames;
    std::vector<SmartBulletHoleGroup> bulletHoleGroups;
    std::vector<engine::Ref<pkg::BulletHolePool>> defaultBulletHoles;
    std::vector<SmartBulletHoleGroup> bulletHoleExceptions;
    bool showCrosshair = false;
    std::shared_ptr<Texture> crosshairTexture;
    std::int32_t crosshairLength = 10;
    std::int32_t crosshairWidth = 4;
    float startingCrosshairSize = 10.0f;

    std::shared_ptr<engine::AudioClip> fireSound;
    std::shared_ptr<engine::AudioClip> reloadSound;
    std::shared_ptr<engine::AudioClip> dryFireSound;

public:
    // Engine hooks.
    void start() override;
    void update() override;
    void on_gui() override;

    // Input and the tank's two entry points.
    void CheckForUserInput();
    void ShootDown();
    void ShootUp();

    void Reload();
    void DryFire();
    void Recoil();
    engine::Renderer* FindMeshRenderer(engine::GameObject& go) const;

    // Hitscan.
    void Fire();
    engine::Routine DelayFire();

    // Projectile, beam and AI-driven firing.
    void Launch();
    engine::Routine DelayLaunch();
    void Beam();
    void StopBeam();
    void AIFiring();
    void RemoteFire();

    // Read-only views of the run-time state, for the HUD and tests.
    float Heat() const { return heat; }
    float BeamHeat() const { return beamHeat; }
    bool CoolingDown() const { return coolingDown; }
    bool Beaming() const { return beaming; }
    engine::GameObject* BeamObject() const { return beamGO.try_get(); }
    float ActualROF() const { return actualROF; }
    float FireTimer() const { return fireTimer; }
    std::int32_t CurrentAmmo() const { return currentAmmo; }
    float CurrentAccuracy() const { return currentAccuracy; }
    std::int32_t BurstCounter() const { return burstCounter; }
    float BurstTimer() const { return burstTimer; }
    float CurrentCrosshairSize() const { return currentCrosshairSize; }
    bool CanFire() const { return canFire; }
    // The HUD's numbers: the magazine while `showCurrentAmmo` is set (and
    // "reloading" while a reload's wait runs), the beam's heat for a beam gun.
    void read_out(std::vector<engine::Readout>& out) const override;

private:
    // ---- The gun's run-time state: what firing, cooling, reloading and the
    // recoil change from frame to frame (read through the views above).
    float heat = 0.0f;
    float beamHeat = 0.0f;
    bool coolingDown = false;
    engine::Ref<engine::GameObject> beamGO{"beamGO"};
    bool beaming = false;
    float actualROF = 0.1f;
    float fireTimer = 0.0f;
    std::int32_t currentAmmo = 12;
    float currentAccuracy = 0.0f;
    std::int32_t burstCounter = 0;
    float burstTimer = 0.0f;
    float currentCrosshairSize = 10.0f;
    bool canFire = true;

    bool FireGateOpen() const;
    void ShotBookkeeping();
    void BurstPause(float dt);
    void CoolingThresholds();
    // What every hitscan ray and beam hit deals: the direct decrease of
    // people and traffic, "ChangeHealth" and, for a shooter AI, "Damage".
    void ApplyHitDamage(const engine::RaycastHit& hit, float damage);
    bool SurfaceMatches(const SmartBulletHoleGroup& group, const engine::RaycastHit& hit,
                        const engine::Renderer* renderer) const;
    void MakeBulletHole(const engine::RaycastHit& hit, const engine::Quat& rotation);
    // Muzzle flash, shell, fire sound and recoil: once per shot of either kind.
    void ShotEffects();
    // The recoil is kept as the model's displacement from where it rests
    // (along and about the resting model's own axes), so the kick and its
    // recovery mean the same whether the model is a child of the gun, holds
    // it, or stands beside it, and a move someone else makes meanwhile stays.
    void SetRecoil(engine::GameObject& model, const engine::Vec3& offset, const engine::Quat& turn);
    // The model the displacement belongs to; another model set meanwhile
    // first gets the old one back to rest.
    engine::GameObject* RecoilModel();
    void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip);
    engine::AudioSource* Audio();

    engine::Ref<engine::AudioSource> audio_{"audio"};

    engine::Ref<engine::GameObject> recoilModel_{"recoilModel"};
    engine::Vec3 recoilOffset_{0.0f};
    engine::Quat recoilTurn_{1.0f, 0.0f, 0.0f, 0.0f};

    // Buffers kept between calls so that steady fire does not allocate. A
    // copy of the weapon starts with empty ones.
    struct Scratch {
        std::vector<const engine::Ref<pkg::BulletHolePool>*> holeCandidates;
        std::vector<engine::Vec3> beamPoints;
        // The beam line's own material instance and the material it was made from.
        std::shared_ptr<engine::Material> beamMaterialInstance;
        std::shared_ptr<engine::Material> beamMaterialSource;
        Scratch() = default;
        Scratch(const Scratch&) {}
        Scratch& operator=(const Scratch&) { return *this; }
    };
    Scratch scratch_;

    // The rotation that turns `from` onto `to` by the shortest arc.
    static engine::Quat FromToRotation(const engine::Vec3& from, const engine::Vec3& to);
};

}  // namespace game
