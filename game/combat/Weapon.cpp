// The weapon's shared model: set-up, the per-frame recovery of accuracy and
// recoil, the button handling with its fire gate and bursts, reloading, the
// crosshair and the renderer search. The shots themselves live in
// Weapon_Hitscan.cpp, Weapon_Launch.cpp and Weapon_Beam.cpp.
#include "game/combat/Weapon.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/Audio.hpp"
#include "engine/EngineServices.hpp"
#include "engine/Input.hpp"
#include "game/core/GameManager.hpp"

namespace game {

namespace {
constexpr const char* kFire = "Fire";
constexpr const char* kFire1 = "Fire1";
constexpr const char* kCancel = "Cancel";
constexpr const char* kReload = "Reload";

const engine::Quat kNoTurn(1.0f, 0.0f, 0.0f, 0.0f);
// The model's displacement never goes deeper than this many full kicks.
constexpr float kRecoilDepth = 5.0f;

// Shortest-arc normalised blend, as used to ease the model back to rest.
engine::Quat Nlerp(const engine::Quat& from, const engine::Quat& to, float t) {
    engine::Quat target = to;
    if (glm::dot(from, to) < 0.0f) target = -to;
    const engine::Quat q = from * (1.0f - t) + target * t;
    const float len = glm::length(q);
    return len > 1e-6f ? q / len : to;
}
}  // namespace

engine::Quat Weapon::FromToRotation(const engine::Vec3& from, const engine::Vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-6f || lt < 1e-6f) return engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const engine::Vec3 a = from / lf, b = to / lt;
    const float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (d <= -1.0f + 1e-6f) {
        // Opposite: half a turn about any axis square to `from`.
        engine::Vec3 axis = glm::cross(a, engine::Vec3(1.0f, 0.0f, 0.0f));
        if (glm::length(axis) < 1e-4f) axis = glm::cross(a, engine::Vec3(0.0f, 0.0f, 1.0f));
        axis = glm::normalize(axis);
        return engine::Quat(0.0f, axis.x, axis.y, axis.z);
    }
    const engine::Vec3 axis = glm::cross(a, b);
    const float s = std::sqrt((1.0f + d) * 2.0f);
    return glm::normalize(engine::Quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

// ---------------------------------------------------------------- life

void Weapon::start() {
    fireTimer = 0.0f;
    currentCrosshairSize = startingCrosshairSize;
    actualROF = rateOfFire == 0.0f ? 0.01f : 1.0f / rateOfFire;
    currentAmmo = ammoCapacity;

    auto& self = game_object();
    auto* source = self.get_component<engine::AudioSource>();
    if (!source) source = &self.add_component<engine::AudioSource>();
    audio_ = *source;

    if (!raycastStartSpot) raycastStartSpot = self;
    if (!muzzleEffectsPosition) muzzleEffectsPosition = self;
    if (!projectileSpawnSpot) projectileSpawnSpot = self;
    if (!weaponModel) weaponModel = self;
    if (!crosshairTexture) crosshairTexture = std::make_shared<Texture>(Texture{"Texture2D (0x0)", 0, 0});

    auto& log = engine().log();
    for (std::size_t i = 0; i < bulletHolePoolNames.size(); ++i) {
        auto* found = engine().find(bulletHolePoolNames[i]);
        auto* pool = found ? found->get_component<pkg::BulletHolePool>() : nullptr;
        if (!pool) {
            log.warning(
                "Bullet Hole Pool does not exist or does not have a BulletHolePool component.  Please assign "
                "GameObjects in the inspector that have the BulletHolePool component.");
            continue;
        }
        // The names and the groups come in pairs; a missing partner is a scene mistake.
        if (i >= bulletHoleGroups.size()) {
            log.error("Weapon '" + self.name() + "': no bullet hole group " + std::to_string(i) + " for pool '" +
                      bulletHolePoolNames[i] + "'");
            continue;
        }
        bulletHoleGroups[i].bulletHole = *pool;
    }
    for (std::size_t i = 0; i < defaultBulletHolePoolNames.size(); ++i) {
        auto* found = engine().find(defaultBulletHolePoolNames[i]);
        auto* pool = found ? found->get_component<pkg::BulletHolePool>() : nullptr;
        if (!pool) {
            log.warning(
                "Default Bullet Hole Pool does not have a BulletHolePool component.  Please assign GameObjects in "
                "the inspector that have the BulletHolePool component.");
            continue;
        }
        if (i >= defaultBulletHoles.size()) {
            log.error("Weapon '" + self.name() + "': no default bullet hole entry " + std::to_string(i) +
                      " for pool '" + defaultBulletHolePoolNames[i] + "'");
            continue;
        }
        defaultBulletHoles[i] = *pool;
    }
    scratch_.holeCandidates.reserve(bulletHoleGroups.size() + defaultBulletHoles.size());

    // A weapon outside the gameplay scene (a menu display, a test bench) has
    // no manager; it keeps its own Handler, whose absence is reported by name
    // when an effect pool is needed.
    if (GameManager::Instance) Handler = GameManager::Instance->gameManager_Weapon_Handler;
}

void Weapon::update() {
    const float dt = engine().time().delta_time();
    currentAccuracy += (accuracy - currentAccuracy) * std::clamp(accuracyRecoverRate * dt, 0.0f, 1.0f);
    currentCrosshairSize = startingCrosshairSize + (accuracy - currentAccuracy) * 0.8f;
    fireTimer += dt;
    if (reloadAutomatically && currentAmmo <= 0) Reload();

    if (playerWeapon && recoil && type != WeaponType::Beam) {
        // Eases the model back toward its rest pose by the fraction f. For a
        // model that rests at the gun's own pose, this is easing it toward the
        // gun; for any other model it is easing it toward where it belongs.
        auto* model = RecoilModel();
        if (model && (recoilOffset_ != engine::Vec3(0.0f) || recoilTurn_ != kNoTurn)) {
            const float f = std::clamp(recoilRecoveryRate * dt, 0.0f, 1.0f);
            engine::Vec3 offset = glm::mix(recoilOffset_, engine::Vec3(0.0f), f);
            engine::Quat turn = Nlerp(recoilTurn_, kNoTurn, f);
            // Close enough to rest is rest: the model ends exactly where it was.
            if (glm::length(offset) < 1e-6f && glm::angle(turn) < 1e-6f) {
                offset = engine::Vec3(0.0f);
                turn = kNoTurn;
            }
            SetRecoil(*model, offset, turn);
        }
    }

    if (type == WeaponType::Beam) {
        if (!beaming) StopBeam();
        beaming = false;
    }
}

// ---------------------------------------------------------------- gate and input

bool Weapon::FireGateOpen() const { return fireTimer >= actualROF && burstCounter < burstRate && canFire; }

void Weapon::ShotBookkeeping() {
    fireTimer = 0.0f;
    ++burstCounter;
    if (auto_ == Auto::Semi) canFire = false;
}

void Weapon::BurstPause(float dt) {
    if (burstCounter < burstRate) return;
    burstTimer += dt;
    if (burstTimer >= burstPause) {
        burstCounter = 0;
        burstTimer = 0.0f;
    }
}

void Weapon::CoolingThresholds() {
    if (beamHeat >= maxBeamHeat)
        coolingDown = true;
    else if (beamHeat <= maxBeamHeat * 0.5f)
        coolingDown = false;
}

void Weapon::CheckForUserInput() {
    const auto& input = engine().input();
    const float dt = engine().time().delta_time();

    if ((type == WeaponType::Raycast || type == WeaponType::Projectile) && FireGateOpen()) {
        // The hitscan kind fires on "Fire", the projectile kind on "Fire1";
        // both release a charge on "Fire1".
        const bool raycast = type == WeaponType::Raycast;
        if (input.get_button(raycast ? kFire : kFire1)) {
            if (warmup) {
                if (heat < maxWarmup) heat += dt;
            } else if (raycast) {
                Fire();
            } else {
                Launch();
            }
        }
        if (warmup && input.get_button_up(kFire1)) {
            if (allowCancel && input.get_button(kCancel))
                heat = 0.0f;
            else if (raycast)
                Fire();
            else
                Launch();
        }
    }

    BurstPause(dt);

    if (type == WeaponType::Beam) {
        if (input.get_button(kFire1) && beamHeat <= maxBeamHeat && !coolingDown)
            Beam();
        else
            StopBeam();
        CoolingThresholds();
    }

    if (input.get_button_down(kReload)) Reload();
    if (input.get_button_up(kFire1)) canFire = true;
}

void Weapon::ShootDown() {
    if (type != WeaponType::Raycast || fireTimer < actualROF || !canFire) return;
    if (!warmup) {
        Fire();
    } else if (heat < maxWarmup) {
        heat += engine().time().delta_time();
    }
}

void Weapon::ShootUp() {
    if (!warmup) return;
    if (!allowCancel)
        Fire();
    else
        heat = 0.0f;
}

// ---------------------------------------------------------------- ammunition, sound, recoil

void Weapon::Reload() {
    currentAmmo = ammoCapacity;
    fireTimer = -reloadTime;
    PlayOnce(reloadSound);
    game_object().send_message_upwards("OnFendrixReload");
}

void Weapon::DryFire() { PlayOnce(dryFireSound); }

engine::AudioSource* Weapon::Audio() {
    // Calls from other behaviours can reach a weapon before its first frame.
    if (auto* a = audio_.try_get()) return a;
    return game_object().get_component<engine::AudioSource>();
}

void Weapon::PlayOnce(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    if (auto* a = Audio()) a->play_one_shot(clip);
}

void Weapon::Recoil() {
    if (!playerWeapon) return;
    auto* model = weaponModel.try_get();
    if (!model) {
        engine().log().info("Weapon Model is null.  Make sure to set the Weapon Model field in the inspector.");
        return;
    }
    // Without a model of its own the gun would kick itself: its rays and
    // spawn points would climb with every shot, and the recovery, which eases
    // the model toward the gun, could never bring the gun back to itself.
    if (model == &game_object()) return;
    RecoilModel();
    auto& random = engine().random();
    const float kick = random.range(recoilKickBackMin, recoilKickBackMax);
    const float turn = random.range(recoilRotationMin, recoilRotationMax);
    // Back along and up about the model's own axes, as it stands now.
    engine::Vec3 offset = recoilOffset_ + recoilTurn_ * engine::Vec3(0.0f, 0.0f, -kick);
    engine::Quat turned = glm::normalize(recoilTurn_ * engine::euler_degrees(engine::Vec3(-turn, 0.0f, 0.0f)));
    // However fast the gun fires and however slowly it recovers, the model
    // stays within a few full kicks of its rest pose.
    const float deepest = kRecoilDepth * std::max(recoilKickBackMax, 0.0f);
    if (const float len = glm::length(offset); len > deepest) offset *= deepest / len;
    const float steepest = glm::radians(kRecoilDepth * std::max(recoilRotationMax, 0.0f));
    if (const float angle = glm::angle(turned); angle > steepest) turned = glm::angleAxis(steepest, glm::axis(turned));
    SetRecoil(*model, offset, turned);
}

engine::GameObject* Weapon::RecoilModel() {
    auto* model = weaponModel.try_get();
    if (model == recoilModel_.try_get()) return model;
    if (auto* old = recoilModel_.try_get()) SetRecoil(*old, engine::Vec3(0.0f), kNoTurn);
    recoilOffset_ = engine::Vec3(0.0f);
    recoilTurn_ = kNoTurn;
    recoilModel_ = model;
    return model;
}

void Weapon::SetRecoil(engine::GameObject& model, const engine::Vec3& offset, const engine::Quat& turn) {
    // The model's pose now is its rest pose with the current displacement on
    // top; take that off (keeping whatever else moved it) and put the new one on.
    const engine::Quat rest_rotation = glm::normalize(model.local_rotation() * glm::inverse(recoilTurn_));
    const engine::Vec3 rest_position = model.local_position() - rest_rotation * recoilOffset_;
    model.set_local_rotation(glm::normalize(rest_rotation * turn));
    model.set_local_position(rest_position + rest_rotation * offset);
    recoilOffset_ = offset;
    recoilTurn_ = turn;
}

void Weapon::ShotEffects() {
    if (recoil) Recoil();

    if (makeMuzzleEffects) {
        const auto& spot = *muzzleEffectsPosition;
        const engine::Vec3 at = spot.position();
        const engine::Quat rot = spot.rotation();
        auto& flash = Handler->GetObjectFromPoolMuzzle(engine::at(muzzleEffects, 0, "muzzleEffects"), at, rot);
        flash.set_pose(at, rot);
    }

    if (spitShells) {
        const auto& spot = *shellSpitPosition;
        const engine::Vec3 at = spot.position();
        const engine::Quat rot = spot.rotation();
        auto& ejected = Handler->GetObjectFromPool(shell, at, rot);
        ejected.set_pose(at, rot);
        auto& random = engine().random();
        const float force = shellSpitForce + random.range(0.0f, shellForceRandom);
        const float tx = shellSpitTorqueX + random.range(-shellTorqueRandom, shellTorqueRandom);
        const float ty = shellSpitTorqueY + random.range(-shellTorqueRandom, shellTorqueRandom);
        if (auto* body = ejected.get_component<engine::Rigidbody>()) {
            body->add_relative_force(engine::Vec3(force, 0.0f, 0.0f), engine::ForceMode::Impulse);
            body->add_relative_torque(engine::Vec3(tx, ty, 0.0f), engine::ForceMode::Impulse);
        }
    }

    PlayOnce(fireSound);
}

// ---------------------------------------------------------------- crosshair

void Weapon::on_gui() {
    if (type == WeaponType::Projectile || type == WeaponType::Beam) currentAccuracy = accuracy;
    if (!showCrosshair || !crosshairTexture) return;
    auto& e = engine();
    const int cx = e.screen_width() / 2;
    const int cy = e.screen_height() / 2;
    const float s = currentCrosshairSize;
    const int L = crosshairLength;
    const int W = crosshairWidth;
    const int h = W / 2;
    const std::string& tex = crosshairTexture->name;
    const auto fx = [](int v) { return static_cast<float>(v); };
    e.draw_texture(fx(cx - L) - s, fx(cy - h), fx(L), fx(W), tex);  // left
    e.draw_texture(fx(cx) + s, fx(cy - h), fx(L), fx(W), tex);      // right
    e.draw_texture(fx(cx - h), fx(cy - L) - s, fx(W), fx(L), tex);  // top
    e.draw_texture(fx(cx - h), fx(cy) + s, fx(W), fx(L), tex);      // bottom
}

// ---------------------------------------------------------------- renderer search

namespace {
engine::Renderer* OwnMesh(const engine::GameObject& o) {
    for (const auto& c : o.components())
        if (auto* r = dynamic_cast<engine::Renderer*>(c.get()); r && r->kind == engine::RendererKind::Mesh) return r;
    return nullptr;
}

engine::Renderer* MeshInChildren(const engine::GameObject& o) {
    for (auto* child : o.children()) {
        if (!child->active_in_hierarchy()) continue;
        if (auto* r = OwnMesh(*child)) return r;
        if (auto* r = MeshInChildren(*child)) return r;
    }
    return nullptr;
}
}  // namespace

engine::Renderer* Weapon::FindMeshRenderer(engine::GameObject& go) const {
    if (go.get_component<engine::Renderer>()) return OwnMesh(go);
    if (auto* r = MeshInChildren(go)) return r;
    engine::Renderer* found = nullptr;
    for (engine::GameObject* o = &go; !found && o->parent(); o = o->parent()) found = OwnMesh(*o->parent());
    return found;
}

// ---------------------------------------------------------------- AI firing

void Weapon::AIFiring() {
    if (type == WeaponType::Raycast && FireGateOpen()) start_coroutine(DelayFire());
    if (type == WeaponType::Projectile && fireTimer >= actualROF && canFire) start_coroutine(DelayLaunch());
    BurstPause(engine().time().delta_time());
    if (type == WeaponType::Beam) {
        if (beamHeat <= maxBeamHeat && !coolingDown)
            Beam();
        else
            StopBeam();
        CoolingThresholds();
    }
}

void Weapon::RemoteFire() { AIFiring(); }

void Weapon::read_out(std::vector<engine::Readout>& out) const {
    if (showCurrentAmmo && type != WeaponType::Beam) {
        out.push_back({"ammo", static_cast<float>(currentAmmo)});
        out.push_back({"ammoCapacity", static_cast<float>(ammoCapacity)});
        // A reload fills the magazine and then holds the trigger back for its time.
        if (fireTimer < 0.0f) out.push_back({"reloading", 1.0f});
    }
    if (type == WeaponType::Beam && !infiniteBeam)
        out.push_back({"heat", maxBeamHeat > 0.0f ? std::clamp(beamHeat / maxBeamHeat, 0.0f, 1.0f) : 0.0f});
}

}  // namespace game
