// The hitscan shot: spread and accuracy, the crosshair gap, warm-up charge,
// damage routing, effects, pushes and bullet holes chosen by surface.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Audio.hpp"
#include "engine/Material.hpp"
#include "engine/Renderer.hpp"
#include "game/combat/PoolDisable.hpp"
#include "weapon_scene.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::Vec3;
using game::WeaponType;
using testing_support::World;
using namespace weapon_scene;

namespace {

// The one pooled hit effect in use, or nullptr.
engine::GameObject* active_hit(const Scene& s) {
    // Returns the first active entry, so callers must hand earlier effects back before the next
    // shot or they may measure an old one. Entries whose object is gone are skipped.
    for (const auto& r : s.handler->Hit_Pool())
        if (auto* o = r.try_get(); o && o->active_in_hierarchy()) return o;
    return nullptr;
}

// A weapon that has settled to `accuracy` and then stays there.
void settle_accuracy(World& w, game::Weapon& weapon, float accuracy) {
    weapon.accuracy = accuracy;
    // A rate this high closes the whole distance to the target in a single frame, whatever the
    // accuracy was before.
    weapon.accuracyRecoverRate = 1e6f;
    w.step();
    // With recovery off, only the drop per ray can still move the value, so a test can predict it
    // exactly: 80 less three rays of 1 is 77.
    weapon.accuracyRecoverRate = 0.0f;
}

// Fires straight through Fire(), without frames in between, since that call does not wait for the
// rate of fire. The position of the pooled hit effect tells where each ray landed.
TEST(WeaponSpread, RaysSpreadByTheMissingAccuracyAndGoStraightAtOneHundred) {
    World w;
    Scene s;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Raycast, false);
        // Enough for all 320 shots, so the magazine never interferes.
        s.weapon->ammoCapacity = 100000;
        s.weapon->accuracyRecoverRate = 0.0f;
        s.weapon->accuracyDropPerShot = 0.0f;  // stay at the starting 0
        make_wall(e, {0, 0, 10}, {100, 100, 1});
    });
    w.step();
    ASSERT_EQ(s.weapon->CurrentAccuracy(), 0.0f);
    // At accuracy 0 each axis moves by up to 0.1: on a wall 9.5 ahead that is
    // at most 9.5 * 0.1 / 0.9 to either side.
    const float bound = 9.5f * 0.1f / 0.9f + 1e-4f;
    float widest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        s.weapon->Fire();
        auto* hit = active_hit(s);
        ASSERT_NE(hit, nullptr);
        EXPECT_LE(std::abs(hit->position().x), bound);
        EXPECT_LE(std::abs(hit->position().y), bound);
        widest = std::max({widest, std::abs(hit->position().x), std::abs(hit->position().y)});
        // Returned after each shot so that active_hit finds the effect of the next one and the
        // pools need not grow.
        return_all(s.handler->Hit_Pool());
        return_all(s.handler->Muzzle_Pool());
    }
    // The upper bound alone would also pass if every ray went straight. Some shot out of 300 must
    // land well off centre, with about 1.06 as the furthest possible.
    EXPECT_GT(widest, 0.6f);

    // The drop per shot is still 0 from the set-up, so all 20 shots keep full accuracy and must
    // hit the same point of the wall's front face.
    settle_accuracy(w, *s.weapon, 100.0f);
    for (int i = 0; i < 20; ++i) {
        s.weapon->Fire();
        auto* hit = active_hit(s);
        ASSERT_NE(hit, nullptr);
        EXPECT_FLOAT_EQ(hit->position().x, 0.0f);
        EXPECT_FLOAT_EQ(hit->position().y, 0.0f);
        EXPECT_FLOAT_EQ(hit->position().z, 9.5f);
        return_all(s.handler->Hit_Pool());
        return_all(s.handler->Muzzle_Pool());
    }
}

// Separates what counts per call from what counts per ray. Three rays share one round and one
// flash, but each of them takes its own drop from the accuracy even when it hits nothing.
TEST(WeaponSpread, OneCallSpendsOneRoundAndEveryRayLowersAccuracyHitOrMiss) {
    World w;
    Scene s;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Raycast, false);
        s.weapon->shotPerRound = 3;
    });
    w.step();
    settle_accuracy(w, *s.weapon, 80.0f);
    s.weapon->Fire();  // nothing to hit out there
    EXPECT_EQ(s.weapon->CurrentAmmo(), 11);
    EXPECT_FLOAT_EQ(s.weapon->CurrentAccuracy(), 77.0f);
    EXPECT_EQ(in_use(s.handler->Hit_Pool()), 0);
    EXPECT_EQ(in_use(s.handler->Muzzle_Pool()), 1);  // the shot itself still flashes

    s.weapon->accuracyDropPerShot = 50.0f;
    // 77 less three drops of 50 would be -73, so the value has to stop at 0.
    s.weapon->Fire();
    EXPECT_EQ(s.weapon->CurrentAccuracy(), 0.0f);  // never below 0
}

TEST(WeaponCrosshair, GapStartsWideAndClosesAsAccuracyRecovers) {
    World w;
    Scene s;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Raycast, false);
        s.weapon->showCrosshair = true;
        s.weapon->crosshairWidth = 5;  // an odd width: the half is rounded down
    });
    w.step();
    const float gap = s.weapon->CurrentCrosshairSize();
    // The gap is 10 plus 0.8 for each point of accuracy missing from 80, so it starts near 74. The
    // tolerance covers the first frame, which already recovers about 0.13 points, or 0.11 of gap.
    EXPECT_NEAR(gap, 10.0f + 80.0f * 0.8f, 0.2f);
    const auto& draws = w->gui_draws();
    ASSERT_EQ(draws.size(), 4u);
    struct Rect {
        float x, y, wd, ht;
    };
    // Left, right, upper and lower bar around the centre (960, 540). The left one ends at the gap,
    // so it starts a further 10 out, at 950 - gap. Half of the width 5 is taken as 2, which gives
    // 540 - 2 = 538 and 960 - 2 = 958.
    const Rect expected[] = {
        {950.0f - gap, 538, 10, 5}, {960.0f + gap, 538, 10, 5}, {958, 530.0f - gap, 5, 10}, {958, 540.0f + gap, 5, 10}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(draws[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(draws[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(draws[i].width, expected[i].wd) << i;
        EXPECT_FLOAT_EQ(draws[i].height, expected[i].ht) << i;
    }

    // A second later about a tenth of the missing accuracy has come back.
    w.run_for(1.0);
    // Each frame closes 0.1 / 60 of what is still missing, so the remainder shrinks by a constant
    // factor. The 61 frames are the first step plus 60 in the second just run: about 72.3 points
    // are left, a gap of about 67.8.
    const float missing = 80.0f * std::pow(1.0f - 0.1f / 60.0f, 61.0f);
    EXPECT_NEAR(s.weapon->CurrentCrosshairSize(), 10.0f + missing * 0.8f, 0.05f);

    s.weapon->showCrosshair = false;
    w.step();
    EXPECT_TRUE(w->gui_draws().empty());
}

// For these two types the missing accuracy does not widen the gap: it sits at the base value 10,
// while a hitscan weapon at the same moment would still be near 74.
TEST(WeaponCrosshair, ProjectileAndBeamGapsStayAtRestOnceTheGuiHasRun) {
    for (auto type : {WeaponType::Projectile, WeaponType::Beam}) {
        World w;
        Scene s;
        w.build([&](EngineServices& e) {
            s = make_scene(e, type, false);
            s.weapon->showCrosshair = true;
            s.weapon->crosshairTexture = std::make_shared<game::Weapon::Texture>(game::Weapon::Texture{"cross", 8, 8});
        });
        w.step(2);
        EXPECT_FLOAT_EQ(s.weapon->CurrentCrosshairSize(), 10.0f);
        ASSERT_EQ(w->gui_draws().size(), 4u);
        EXPECT_EQ(w->gui_draws()[0].texture, "cross");
    }
}

// A player's charging weapon aimed at a person who stays at z = 10, because the destination is
// their own position. Two rays per round show which of them uses the charge, and the recorder on
// the person's root keeps the damage of each.
struct WarmupScene {
    World w;
    Scene s;
    combat_fixtures::Npc npc;
    MessageRecorder* npc_ears = nullptr;
    explicit WarmupScene(bool allow_cancel) {
        w.build([&](EngineServices& e) {
            s = make_scene(e, WeaponType::Raycast);
            s.weapon->warmup = true;
            s.weapon->allowCancel = allow_cancel;
            s.weapon->powerMultiplier = 1.5f;
            s.weapon->shotPerRound = 2;
            s.weapon->accuracy = 100.0f;
            // Accuracy is back at 100 after any frame, so both rays of the shot released later go
            // close enough to the centre to hit the person.
            s.weapon->accuracyRecoverRate = 1e6f;
            npc = combat_fixtures::make_npc(e, {0, 0, 10});
            npc.nav->destination = {0, 0, 10};
            npc_ears = &npc.root->add_component<MessageRecorder>();
        });
    }
};

// Holds the buttons longer than the charge can grow, then lets go and reads the damage of the two
// rays from the same shot.
TEST(WeaponWarmup, ChargeCapsAtMaxWarmupAndIsSpentByTheFirstHittingRay) {
    WarmupScene sc(false);
    sc.w.press("Fire");
    sc.w.press("Fire1");
    sc.w.run_for(2.5);
    const float heat = sc.s.weapon->Heat();
    // The charge still grows on a frame that starts below the limit, so it can pass 2 by up to one
    // frame time but not by more.
    EXPECT_GE(heat, 2.0f);
    EXPECT_LT(heat, 2.0f + sc.w.dt() + 1e-5f);
    EXPECT_EQ(sc.s.weapon->CurrentAmmo(), 12);  // charging does not shoot

    sc.w.release("Fire");
    sc.w.release("Fire1");
    sc.w.step();
    EXPECT_EQ(sc.s.weapon->CurrentAmmo(), 11);
    const auto damage = sc.npc_ears->args_of("ChangeHealth");
    ASSERT_EQ(damage.size(), 2u);
    // Power 80 times the charge times the multiplier: a charge of exactly 2 would give 80 * 2 *
    // 1.5 = 240. The measured heat is used because of the overshoot.
    EXPECT_FLOAT_EQ(damage[0], -80.0f * heat * 1.5f);
    // The first ray has already set the charge to 0, so the same product is 0 for the second. The
    // message is still sent.
    EXPECT_FLOAT_EQ(damage[1], 0.0f);
    // The direct decrease of a person is per hitting ray, whatever the charge.
    EXPECT_FLOAT_EQ(sc.npc.die->currentHealth, 60.0f);
    EXPECT_EQ(sc.s.weapon->Heat(), 0.0f);
}

TEST(WeaponWarmup, ReleasingWithCancelHeldDiscardsTheCharge) {
    WarmupScene sc(true);
    sc.w.press("Fire");
    sc.w.press("Fire1");
    sc.w.press("Cancel");
    sc.w.run_for(1.0);
    EXPECT_GT(sc.s.weapon->Heat(), 0.9f);
    // "Fire" stays held; letting go of "Fire1" is enough to end the charge. With "Cancel" down at
    // that moment, the charge is dropped, no round is spent and no ray leaves.
    sc.w.release("Fire1");
    sc.w.step();
    EXPECT_EQ(sc.s.weapon->Heat(), 0.0f);
    EXPECT_EQ(sc.s.weapon->CurrentAmmo(), 12);
    EXPECT_TRUE(sc.npc_ears->args_of("ChangeHealth").empty());
}

// Three targets stand ahead, to the right and behind, and turning the gun selects one. The person
// and the car lose health directly, while the bare body only records the messages it is sent.
TEST(WeaponHit, DamageGoesToPeopleCarsHealthAndTheShooterAIThePushFollowsPower) {
    World w;
    Scene s;
    combat_fixtures::Npc npc;
    combat_fixtures::Vehicle car;
    engine::GameObject* body = nullptr;
    MessageRecorder *body_ears = nullptr, *arm_ears = nullptr;
    engine::Rigidbody* rb = nullptr;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Raycast, false);
        s.weapon->shooterAIEnabled = true;
        s.weapon->ammoCapacity = 100;
        s.weapon->accuracyDropPerShot = 0.0f;  // every ray dead straight
        npc = combat_fixtures::make_npc(e, {0, 0, 10});
        npc.nav->destination = {0, 0, 10};
        car = combat_fixtures::make_vehicle(e, false, {30, 0, 0});
        // Standing still keeps the car in the line of fire, and the speed of 3 read later can then
        // only come from the hit.
        car.ai->forward_speed = 0.0f;
        // A body whose collider sits on a child, as limbs do.
        body = &e.create("Target");
        body->set_position({0, 0, -10});
        body_ears = &body->add_component<MessageRecorder>();
        rb = &body->add_component<engine::Rigidbody>();
        // Without this the body would fall out of the line of fire during the frames before its
        // shot.
        rb->use_gravity = false;
        auto& arm = e.create("Arm", body);
        arm.add_component<engine::BoxCollider>();
        arm_ears = &arm.add_component<MessageRecorder>();
    });
    w.step();
    settle_accuracy(w, *s.weapon, 100.0f);

    s.weapon->Fire();  // the person, straight ahead
    // A hitting ray takes 20 from a person's 100, independent of the weapon's power of 80.
    EXPECT_FLOAT_EQ(npc.die->currentHealth, 80.0f);
    EXPECT_FLOAT_EQ(npc.nav->speed, 1.25f);

    s.gun->set_euler_angles({0, 90, 0});  // the car, to the right
    s.weapon->Fire();
    EXPECT_FLOAT_EQ(car.destroy->currentHealth, 80.0f);
    EXPECT_FLOAT_EQ(car.ai->forward_speed, 3.0f);

    s.gun->set_euler_angles({0, 180, 0});  // the limb, behind
    // Changed from the default so the messages and the push can be traced to it: -50 as health, 50
    // / 100 = 0.5 as "Damage", and 50 * 10 = 500 as force.
    s.weapon->power = 50.0f;
    s.weapon->Fire();
    EXPECT_EQ(arm_ears->args_of("ChangeHealth"), std::vector<float>{-50.0f});
    EXPECT_EQ(body_ears->args_of("ChangeHealth"), std::vector<float>{-50.0f});  // upwards
    // "Damage" starts from the hit body's object, above the limb.
    EXPECT_EQ(body_ears->args_of("Damage"), std::vector<float>{0.5f});
    EXPECT_TRUE(arm_ears->args_of("Damage").empty());
    EXPECT_NEAR(rb->pending_force.z, -50.0f * 10.0f, 1e-3f);
    // The z part is already 500, so an equal length means that nothing pushes sideways. The force
    // is read before the next frame, while it is still pending.
    EXPECT_NEAR(glm::length(rb->pending_force), 500.0f, 1e-3f);
}

// One straight shot uses all three pools. Muzzle and shell port get poses of their own, different
// from the gun's, so an effect placed at the gun by mistake would be noticed.
TEST(WeaponHit, EffectsComeFromThePoolsPosedAtTheHitTheMuzzleAndTheShellPort) {
    World w;
    Scene s;
    engine::GameObject *muzzle = nullptr, *port = nullptr;
    auto bang = std::make_shared<engine::AudioClip>(engine::AudioClip{"bang"});
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Raycast, false);
        s.weapon->spitShells = true;
        s.weapon->fireSound = bang;
        muzzle = &e.create("Muzzle", s.gun);
        muzzle->set_position({0, 0.1f, 0.6f});
        muzzle->set_euler_angles({0, 0, 30});
        port = &e.create("ShellPort", s.gun);
        port->set_position({0.1f, 0.1f, 0});
        // Turned by 90 degrees, the port's right points along -z. A shell thrown along the gun's
        // right would leave at a right angle to it and fail the direction check.
        port->set_euler_angles({0, 90, 0});
        s.weapon->muzzleEffectsPosition = *muzzle;
        s.weapon->shellSpitPosition = *port;
        make_wall(e, {0, 0, 10});
    });
    w.step();
    settle_accuracy(w, *s.weapon, 100.0f);
    s.weapon->Fire();

    auto* fx = active_hit(s);
    ASSERT_NE(fx, nullptr);
    EXPECT_NEAR(glm::distance(fx->position(), Vec3(0, 0, 9.5f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(fx->up(), Vec3(0, 0, -1)), 0.0f, 1e-4f);  // up along the surface normal

    ASSERT_EQ(in_use(s.handler->Muzzle_Pool()), 1);
    for (const auto& r : s.handler->Muzzle_Pool())
        if (r->active_in_hierarchy()) {
            EXPECT_NEAR(glm::distance(r->position(), muzzle->position()), 0.0f, 1e-5f);
            // A quaternion and its negative describe the same turn, so the sign of the dot product
            // is dropped.
            EXPECT_NEAR(std::abs(glm::dot(r->rotation(), muzzle->rotation())), 1.0f, 1e-5f);
        }

    ASSERT_EQ(in_use(s.handler->ObjectPool()), 1);
    for (const auto& r : s.handler->ObjectPool())
        if (r->active_in_hierarchy()) {
            EXPECT_NEAR(glm::distance(r->position(), port->position()), 0.0f, 1e-5f);
            const auto* shell_body = r->get_component<engine::Rigidbody>();
            const float speed = glm::length(shell_body->velocity);  // 1 kg: the impulse is the speed
            EXPECT_GE(speed, 1.0f);
            EXPECT_LE(speed, 1.5f + 1e-5f);
            // Velocity divided by speed is a unit vector, so a dot product of 1 means exactly the
            // port's right.
            EXPECT_NEAR(glm::dot(shell_body->velocity / speed, port->right()), 1.0f, 1e-5f);
            // The spin has up to 1 on each of two axes, so its length is at most the square root
            // of 2.
            EXPECT_LE(glm::length(shell_body->angular_velocity), std::sqrt(2.0f) + 1e-5f);
        }
    EXPECT_EQ(one_shots_of(*s.gun->get_component<engine::AudioSource>(), bang), 1);
}

// A shell handed out again leaves as a fresh one does: the pool gives it at
// rest, not with the fall and spin it had when it went back.
TEST(WeaponHit, ReusedShellsLeaveLikeFreshOnesShotAfterShot) {
    World w;
    Scene s;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Raycast, false);
        s.weapon->spitShells = true;
        s.weapon->infiniteAmmo = true;
        s.weapon->shellSpitTorqueX = 3.0f;
        s.weapon->shellSpitPosition = *s.gun;
        // Gravity and the torque of 3 give every used shell a fall and a spin by the time it goes
        // back. If either were kept, the speed or spin limits below would be broken on a later
        // shot.
        s.shell->get_component<engine::Rigidbody>()->use_gravity = true;
        // Switches the shell off once its lifetime is over, which is what hands it back to the
        // pool.
        s.shell->add_component<game::PoolDisable>();
    });
    w.step();
    // One shot every 2.1 s: each shell is back in the pool before the next,
    // so the same one comes out every time.
    engine::GameObject* first = nullptr;
    for (int shot = 0; shot < 20; ++shot) {
        s.weapon->Fire();
        ASSERT_EQ(in_use(s.handler->ObjectPool()), 1);
        engine::GameObject* out = nullptr;
        for (const auto& r : s.handler->ObjectPool())
            if (r->active_in_hierarchy()) out = r.try_get();
        if (!first) first = out;
        // The check on the speed only means something if the shell really is a reused one, so the
        // test insists on the same object each time.
        EXPECT_EQ(out, first);
        const auto& body = *out->get_component<engine::Rigidbody>();
        const float speed = glm::length(body.velocity);  // 1 kg: the impulse is the speed
        EXPECT_GE(speed, 1.0f) << "shot " << shot;
        EXPECT_LE(speed, 1.5f + 1e-5f) << "shot " << shot;
        // Torque of (3 +- 1, +-1, 0) on a 1 kg body.
        EXPECT_LE(glm::length(body.angular_velocity), std::sqrt(17.0f) + 1e-4f) << "shot " << shot;
        // Longer than the lifetime of a shell, so none is in use when the next shot is fired.
        w.run_for(2.1);
    }
}

// Follows the model through one kick and its recovery, then through the cases in which no kick may
// happen or the model is gone. Fire() kicks at once, while the recovery runs in the frames.
TEST(WeaponRecoil, KicksThePlayersModelBackAndEasesItHome) {
    World w;
    Scene s;
    engine::GameObject* model = nullptr;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Raycast, false);
        s.weapon->makeMuzzleEffects = false;
        s.weapon->recoilRecoveryRate = 6.0f;  // a tenth per frame at 60 frames a second
        model = &e.create("Model", s.gun);
        s.weapon->weaponModel = *model;
    });
    w.step();
    s.weapon->Fire();
    // Gun and model start at the origin facing +z, so a kick backwards is simply the negative z of
    // the model.
    const float kick = -model->position().z;
    EXPECT_GE(kick, 0.1f - 1e-5f);
    EXPECT_LE(kick, 0.3f + 1e-5f);
    const float turn = glm::degrees(glm::angle(model->rotation()));
    EXPECT_GE(turn, 0.1f - 1e-3f);
    EXPECT_LE(turn, 0.25f + 1e-3f);
    w.step();
    // At a rate of 6 and 60 frames a second, one frame takes back 6 / 60 = 0.1 of the offset and
    // leaves 0.9 of it.
    EXPECT_NEAR(-model->position().z, kick * 0.9f, 1e-5f);
    w.run_for(2.0);
    // After 120 further frames 0.9 to the power of 120 is left, far below the hundredth allowed
    // here.
    EXPECT_LT(-model->position().z, kick * 0.01f);

    // Not the player's: the model stays put.
    s.weapon->playerWeapon = false;
    // Clears what little is left of the earlier kick, so the exact comparison after the shot is
    // valid.
    model->set_position({0, 0, 0});
    s.weapon->Fire();
    EXPECT_EQ(model->position(), Vec3(0.0f));

    // A gun that is its own model does not kick itself: its aim stays put.
    s.weapon->weaponModel = *s.gun;
    const engine::Quat aim = s.gun->rotation();
    for (int i = 0; i < 5; ++i) s.weapon->Fire();
    EXPECT_EQ(s.gun->position(), Vec3(0.0f));
    EXPECT_EQ(s.gun->rotation(), aim);

    // A model that went away is reported and the shot goes on.
    s.weapon->weaponModel = *model;
    s.weapon->playerWeapon = true;
    w->destroy(*model);
    // The frame lets the destruction take effect, so the shot finds its model reference empty.
    w.step();
    const int ammo = s.weapon->CurrentAmmo();
    s.weapon->Fire();
    // The round is spent in spite of the missing model: the message replaces the kick, not the
    // shot.
    EXPECT_EQ(s.weapon->CurrentAmmo(), ammo - 1);
    EXPECT_TRUE(w.logged("Weapon Model is null.  Make sure to set the Weapon Model field in the inspector."));
}

// Where the model sits relative to the gun, for the recoil under sustained fire.
enum class ModelAt { ChildAtTheGun, ChildOffTheGun, ParentOfTheGun };

// One arrangement of model and gun, with the name it gets in the test listing.
struct RecoilCase {
    const char* name;
    ModelAt at;
};
// GoogleTest finds this function through the type of its argument, so it has to stay in the
// namespace of RecoilCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RecoilCase& c, std::ostream* os) { *os << c.name; }

class SustainedRecoil : public ::testing::TestWithParam<RecoilCase> {};

// 300 shots at ten a second: the kick stays within a few kicks of the model's
// rest pose however the model holds the gun, and once the firing stops the
// model settles back where it rests. A move someone else makes meanwhile (the
// player walking) is kept.
TEST_P(SustainedRecoil, ModelStaysNearItsRestPoseAndSettlesBack) {
    World w;
    Scene s;
    engine::GameObject* model = nullptr;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Raycast, false);
        s.weapon->infiniteAmmo = true;
        s.weapon->makeMuzzleEffects = false;
        s.weapon->makeHitEffects = false;
        s.weapon->recoilRecoveryRate = 6.0f;
        switch (GetParam().at) {
            case ModelAt::ChildAtTheGun: model = &e.create("Model", s.gun); break;
            case ModelAt::ChildOffTheGun:
                model = &e.create("Model", s.gun);
                // An offset and a turn of its own give this model a rest pose that is not zero, so
                // a recovery that eased towards the origin instead would miss it.
                model->set_local_position({0.05f, -0.1f, 0.2f});
                model->set_local_rotation(engine::euler_degrees({0, 10, 0}));
                break;
            // The rig carries the gun, so every kick moves and turns the gun as well. This is the
            // case in which errors in the aim could build up from shot to shot.
            case ModelAt::ParentOfTheGun: model = s.rig; break;
        }
        s.weapon->weaponModel = *model;
    });
    w.step();
    // Taken after set-up and before the first shot, in local terms, so the later distances do not
    // depend on where the parent stands.
    const Vec3 rest_at = model->local_position();
    const engine::Quat rest_turn = model->local_rotation();
    const engine::Quat aim = s.gun->rotation();

    // Six frames pass between shots and leave 0.9 to the power of 6, about 0.53, of the offset.
    // Repeated full kicks therefore add up to about 1 / (1 - 0.53), or 2.1 kicks; five leaves room
    // and still catches a drift.
    const float max_kick = 5 * s.weapon->recoilKickBackMax + 1e-4f;
    const float max_turn = 5 * s.weapon->recoilRotationMax + 1e-3f;
    const Vec3 walk(1.0f, 0.0f, 0.0f);
    float deepest = 0.0f;
    for (int shot = 0; shot < 300; ++shot) {
        s.weapon->Fire();
        // Moves the model from outside in the middle of the firing. From this shot on the expected
        // rest pose includes the step, so a recovery that pulled the model back to its old place
        // would break the limits.
        if (shot == 150) model->set_local_position(model->local_position() + walk);
        const Vec3 rest = rest_at + (shot >= 150 ? walk : Vec3(0.0f));
        const float kick = glm::distance(model->local_position(), rest);
        // The turn is measured relative to the rest rotation, since the model of the second case
        // is already turned by 10 degrees when at rest.
        const float turn = glm::degrees(glm::angle(glm::inverse(rest_turn) * model->local_rotation()));
        ASSERT_LE(kick, max_kick) << "shot " << shot;
        ASSERT_LE(turn, max_turn) << "shot " << shot;
        deepest = std::max(deepest, kick);
        w.step(6);
    }
    // A single kick is at most 0.3, so a larger distance shows that kicks do overlap under
    // sustained fire and that the limit above was put to the test.
    EXPECT_GT(deepest, 0.3f) << "sustained fire does kick";

    w.run_for(3.0);
    // Three seconds are 180 frames, after which nothing measurable is left of the kicks. What
    // remains is the rest pose plus the walk.
    EXPECT_NEAR(glm::distance(model->local_position(), rest_at + walk), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(rest_turn) * model->local_rotation())), 0.0f, 0.01f);
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(aim) * s.gun->rotation())), 0.0f, 0.01f) << "the aim is back";
}

INSTANTIATE_TEST_SUITE_P(WeaponRecoil, SustainedRecoil,
                         ::testing::Values(RecoilCase{"ChildAtTheGun", ModelAt::ChildAtTheGun},
                                           RecoilCase{"ChildOffTheGun", ModelAt::ChildOffTheGun},
                                           RecoilCase{"ParentOfTheGun", ModelAt::ParentOfTheGun}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- bullet holes

struct HoleScene {
    // Two walls, metal ahead and wood behind, and three pools whose counts show which rule chose
    // the hole. The constructor builds everything, lets the test adjust it, runs the first frame
    // and then fixes the accuracy at 100.
    World w;
    Scene s;
    Wall metal, wood;
    pkg::BulletHolePool *metal_holes = nullptr, *spare_holes = nullptr, *default_holes = nullptr;
    std::shared_ptr<engine::Material> steel = named_material("Steel");
    std::shared_ptr<engine::Material> oak = named_material("Oak");
    std::shared_ptr<engine::PhysicMaterial> hard = std::make_shared<engine::PhysicMaterial>();
    std::shared_ptr<engine::PhysicMaterial> soft = std::make_shared<engine::PhysicMaterial>();

    explicit HoleScene(game::BulletHoleSystem system, void (*tune)(HoleScene&) = nullptr) {
        w.build([&](EngineServices& e) {
            s = make_scene(e, WeaponType::Raycast, false);
            s.weapon->bhSystem = system;
            s.weapon->ammoCapacity = 100;
            auto pool = [&](const char* name) {
                auto& p = e.create(name).add_component<pkg::BulletHolePool>();
                p.pool_size = 4;
                return &p;
            };
            metal_holes = pool("MetalHoles");
            spare_holes = pool("SpareHoles");
            default_holes = pool("DefaultHoles");
            // The metal wall carries the tag, the render material and the physic material of the
            // first group, so it matches under each of the three systems. The wood wall shares
            // none of them with a group and falls to the defaults.
            metal = make_wall(e, {0, 0, 10}, {20, 20, 1}, "Metal", "MetalWall");
            metal.object->add_component<engine::Renderer>().shared_material = steel;
            metal.collider->material = hard;
            wood = make_wall(e, {0, 0, -10}, {20, 20, 1}, "Wood", "WoodWall");
            wood.object->add_component<engine::Renderer>().shared_material = oak;
            wood.collider->material = soft;
            // The metal group's pool is found by name on the first frame.
            s.weapon->bulletHolePoolNames = {"MetalHoles"};
            // The first group starts without a pool and gets it from the first entry of the name
            // list. The second holds newly made materials that no wall uses, so its pool must stay
            // untouched.
            s.weapon->bulletHoleGroups = {
                game::SmartBulletHoleGroup("Metal", steel, hard, nullptr),
                game::SmartBulletHoleGroup("Glass", std::make_shared<engine::Material>(),
                                           std::make_shared<engine::PhysicMaterial>(), *spare_holes)};
            s.weapon->defaultBulletHoles = {*default_holes};
            // Runs before the first frame, because that is when the pool names are looked up; a
            // name changed later would come too late for that.
            if (tune) tune(*this);
        });
        w.step();
        settle_accuracy(w, *s.weapon, 100.0f);
    }
    // A yaw of 0 faces the metal wall and 180 the wooden one. Fire() is called directly, so shots
    // can follow each other without a frame in between.
    void shoot(float yaw) {
        s.gun->set_euler_angles({0, yaw, 0});
        s.weapon->Fire();
    }
};

class BulletHoles : public ::testing::TestWithParam<game::BulletHoleSystem> {};

// Runs once per matching system on the same scene and expects the same result from each.
TEST_P(BulletHoles, MatchingGroupMarksItsSurfaceAndOthersFallBackToTheDefaults) {
    HoleScene sc(GetParam());
    EXPECT_EQ(sc.s.weapon->bulletHoleGroups[0].bulletHole.try_get(), sc.metal_holes);

    sc.shoot(0);
    EXPECT_EQ(sc.metal_holes->placed(), 1u);
    EXPECT_EQ(sc.spare_holes->placed(), 0u);
    EXPECT_EQ(sc.default_holes->placed(), 0u);
    auto& hole = *sc.metal_holes->holes()[0];
    EXPECT_EQ(hole.parent(), sc.metal.object);  // attached to what it marks
    // The tolerance is wider than for a hit effect, so a mark may stand slightly off the surface
    // at 9.5.
    EXPECT_NEAR(hole.position().z, 9.5f, 0.01f);
    EXPECT_NEAR(glm::distance(hole.up(), Vec3(0, 0, -1)), 0.0f, 1e-4f);

    sc.shoot(180);
    EXPECT_EQ(sc.default_holes->placed(), 1u);
    // Still 1 from the first shot: the wooden wall added nothing to the metal pool.
    EXPECT_EQ(sc.metal_holes->placed(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Weapon, BulletHoles,
                         ::testing::Values(game::BulletHoleSystem::Tag, game::BulletHoleSystem::Material,
                                           game::BulletHoleSystem::Physic_Material));

TEST(WeaponBulletHoles, ExemptSurfacesAndSwitchedOffHolesLeaveNoMarkButTheHitGoesOn) {
    HoleScene exempt(game::BulletHoleSystem::Tag, [](HoleScene& sc) {
        // The exception names the same tag as the first group, so it has to win over a group that
        // would otherwise match.
        sc.s.weapon->bulletHoleExceptions = {game::SmartBulletHoleGroup("Metal", nullptr, nullptr, nullptr)};
    });
    exempt.shoot(0);
    EXPECT_EQ(exempt.metal_holes->placed() + exempt.default_holes->placed(), 0u);
    // Damage and hit effect are checked as well, since only the mark may be left out, not the rest
    // of the hit.
    EXPECT_EQ(exempt.metal.ears->args_of("ChangeHealth").size(), 1u);
    EXPECT_EQ(in_use(exempt.s.handler->Hit_Pool()), 1);

    HoleScene off(game::BulletHoleSystem::Tag, [](HoleScene& sc) { sc.s.weapon->makeBulletHoles = false; });
    off.shoot(0);
    off.shoot(180);
    EXPECT_EQ(off.metal_holes->placed() + off.default_holes->placed(), 0u);

    // With no default pool to fall back on, a surface without a group gets no mark, and the empty
    // list must not stop the damage.
    HoleScene no_defaults(game::BulletHoleSystem::Tag, [](HoleScene& sc) { sc.s.weapon->defaultBulletHoles.clear(); });
    no_defaults.shoot(180);
    EXPECT_EQ(no_defaults.metal_holes->placed() + no_defaults.default_holes->placed(), 0u);
    EXPECT_EQ(no_defaults.wood.ears->args_of("ChangeHealth").size(), 1u);
}

// Covers two ways for a name to fail: no such object at all, and an object without the pool
// component. Each list has its own warning, and the look-up happens in the first frame, before the
// checks.
TEST(WeaponBulletHoles, PoolNamesThatFindNoPoolWarnAndLeaveTheEntryAsItWas) {
    HoleScene sc(game::BulletHoleSystem::Tag, [](HoleScene& h) {
        h.s.weapon->bulletHolePoolNames = {"Nowhere"};
        h.s.weapon->defaultBulletHolePoolNames = {"WoodWall"};  // exists, but carries no pool
    });
    EXPECT_TRUE(sc.w.logged(
        "Bullet Hole Pool does not exist or does not have a BulletHolePool component.  Please assign GameObjects in "
        "the inspector that have the BulletHolePool component."));
    EXPECT_TRUE(sc.w.logged(
        "Default Bullet Hole Pool does not have a BulletHolePool component.  Please assign GameObjects in the "
        "inspector that have the BulletHolePool component."));
    // The name that failed has not overwritten the pool assigned directly.
    EXPECT_EQ(sc.s.weapon->defaultBulletHoles[0].try_get(), sc.default_holes);
    sc.shoot(0);  // the metal group has no pool: no hole, the shot goes on
    EXPECT_EQ(sc.metal_holes->placed() + sc.default_holes->placed(), 0u);
    EXPECT_EQ(sc.s.weapon->CurrentAmmo(), 99);
}

// Small trees of objects stand for each step of the search. Renderers of the skinned kind are
// placed where a search that ignored the kind, or went on past it, would return the wrong one.
TEST(WeaponFindMeshRenderer, OwnRendererFirstThenChildrenThenUpThroughTheParents) {
    World w;
    Scene s;
    engine::GameObject *top = nullptr, *mid = nullptr, *leaf = nullptr, *skinned = nullptr, *hidden = nullptr,
                       *shown = nullptr, *bare = nullptr;
    engine::Renderer *top_mesh = nullptr, *shown_mesh = nullptr;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Raycast, false);
        top = &e.create("Top");
        top_mesh = &top->add_component<engine::Renderer>();
        mid = &e.create("Mid", top);
        // Lies between the leaf and the top, so the way up has to pass a renderer that is not a
        // mesh.
        mid->add_component<engine::Renderer>().kind = engine::RendererKind::SkinnedMesh;
        leaf = &e.create("Leaf", mid);
        skinned = &e.create("Skinned");
        skinned->add_component<engine::Renderer>().kind = engine::RendererKind::SkinnedMesh;
        // A proper mesh below the skinned object, there to show that the search does not go down
        // to it.
        e.create("Child", skinned).add_component<engine::Renderer>();
        bare = &e.create("Bare");
        hidden = &e.create("Hidden", bare);
        hidden->add_component<engine::Renderer>();
        // Created before the visible child, so a search that ignored the switch would be likely to
        // meet this one first.
        hidden->set_active(false);
        shown = &e.create("Shown", bare);
        shown_mesh = &shown->add_component<engine::Renderer>();
    });
    w.step();
    const auto& weapon = *s.weapon;
    EXPECT_EQ(weapon.FindMeshRenderer(*top), top_mesh);
    // A renderer of another kind answers for its object: no mesh, and no search.
    EXPECT_EQ(weapon.FindMeshRenderer(*skinned), nullptr);
    EXPECT_EQ(weapon.FindMeshRenderer(*bare), shown_mesh);  // switched-off children are passed over
    // Nothing on the leaf or below: the parent's skinned renderer is no mesh, the grandparent's is.
    EXPECT_EQ(weapon.FindMeshRenderer(*leaf), top_mesh);
    // An object without a renderer, children or parent leaves nowhere to look, and the search ends
    // with nullptr.
    EXPECT_EQ(weapon.FindMeshRenderer(w->create("Alone")), nullptr);
}

}  // namespace
