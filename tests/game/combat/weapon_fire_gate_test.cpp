// The weapon's firing readiness: rate of fire, bursts, the semi-automatic
// latch, reloading, dry fire, the tank's entry points and AI firing.
#include <gtest/gtest.h>

#include <string>

#include "packages/weapons/Projectile.hpp"
#include "weapon_scene.hpp"

using engine::Engine;
using engine::EngineServices;
using game::Auto;
using game::WeaponType;
using testing_support::World;
using namespace weapon_scene;

namespace {

// 1/16 s is exact in binary, so timer sums land exactly on the gate.
constexpr float kDt = 1.0f / 16.0f;

// Steps `frames` frames and writes '1' for a frame in which a shot spent
// ammunition and '0' otherwise.
std::string shot_pattern(World& w, const game::Weapon& weapon, int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
        // The count is read on both sides of the step and compared with a strict less-than, so a
        // frame that refills the magazine writes '0' although the count changed. A frame that
        // spends several rounds still writes a single '1'.
        const int before = weapon.CurrentAmmo();
        w.step();
        out += weapon.CurrentAmmo() < before ? '1' : '0';
    }
    return out;
}

// A hitscan weapon in its own world, stepped at 1/16 s. The 1000 rounds keep a reload from showing
// up in a shot pattern, and effects are off because these tests only look at timing and counts.
struct HitscanRig {
    World w{kDt};
    Scene s;
    explicit HitscanRig(void (*tune)(game::Weapon&) = nullptr) {
        w.build([&](EngineServices& e) {
            s = make_scene(e, WeaponType::Raycast);
            s.weapon->ammoCapacity = 1000;
            s.weapon->makeHitEffects = false;
            s.weapon->makeMuzzleEffects = false;
            // Runs after the defaults above and before the first frame, so a test can override
            // them, as the reload test does with a capacity of 5. The parameter is a plain
            // function pointer, so the lambda passed in cannot capture anything.
            if (tune) tune(*s.weapon);
        });
        w.step();  // the first frame sets the weapon up, with nothing held
    }
    game::Weapon& weapon() { return *s.weapon; }
};

// The rate is given in shots per second, while the expected ROF is the interval between shots in
// seconds: 8 becomes 1 / 8 = 0.125. The last field is the number of rounds gone after one second,
// which is 16 frames.
struct RateCase {
    float rateOfFire;
    float expectedROF;
    int shotsPerSecond;
};

class RateOfFire : public ::testing::TestWithParam<RateCase> {};

// The trigger is held from before the first frame, so all 16 frames count. An interval of 0.125 s
// is two frames and gives 8 shots, 0.25 s is four frames and gives 4.
TEST_P(RateOfFire, HeldTriggerFiresOncePerShotInterval) {
    const RateCase c = GetParam();
    World w{kDt};
    Scene s;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Raycast);
        s.weapon->rateOfFire = c.rateOfFire;
        s.weapon->ammoCapacity = 1000;
        // Larger than the number of shots possible in 16 frames, so the burst limit cannot cut the
        // count short.
        s.weapon->burstRate = 1000;
    });
    w.press("Fire");
    w.run_for(1.0);
    EXPECT_FLOAT_EQ(s.weapon->ActualROF(), c.expectedROF);
    EXPECT_EQ(1000 - s.weapon->CurrentAmmo(), c.shotsPerSecond);
}

// A rate of 0 means as fast as the frames come (the 0.01 s floor is below the frame step).
INSTANTIATE_TEST_SUITE_P(Weapon, RateOfFire,
                         ::testing::Values(RateCase{8.0f, 0.125f, 8}, RateCase{4.0f, 0.25f, 4},
                                           RateCase{0.0f, 0.01f, 16}));

// Both rigs may fire on every frame and have a burst of three; they differ only in the pause, so
// the gaps in the first pattern come from the pause alone.
TEST(WeaponFireGate, FullBurstWaitsOutItsPauseAndAZeroPauseNeverInterrupts) {
    HitscanRig paused([](game::Weapon& w) {
        w.rateOfFire = 0.0f;
        w.burstRate = 3;
        w.burstPause = 0.25f;  // four frames
    });
    paused.w.press("Fire");
    // The third shot falls on frame 2 and the next on frame 6, four frames or 0.25 s later. That
    // leaves three zeros between bursts, not four.
    EXPECT_EQ(shot_pattern(paused.w, paused.weapon(), 18), "111000111000111000");

    HitscanRig unpaused([](game::Weapon& w) {
        w.rateOfFire = 0.0f;
        w.burstRate = 3;
    });
    unpaused.w.press("Fire");
    EXPECT_EQ(shot_pattern(unpaused.w, unpaused.weapon(), 10), "1111111111");
}

// The trigger stays held with a rate that would allow a shot every frame, so the latch is what
// stops the second shot. The test then tries to clear the latch with each of the two buttons.
TEST(WeaponFireGate, SemiAutomaticFiresOnceUntilFire1ReleaseIsSeen) {
    HitscanRig rig([](game::Weapon& w) {
        w.rateOfFire = 0.0f;
        w.auto_ = Auto::Semi;
    });
    rig.w.press("Fire");
    EXPECT_EQ(shot_pattern(rig.w, rig.weapon(), 5), "10000");
    EXPECT_FALSE(rig.weapon().CanFire());

    // Releasing "Fire" itself does not unlatch; the latch listens to "Fire1".
    rig.w.release("Fire");
    rig.w.step();
    rig.w.press("Fire");
    EXPECT_EQ(shot_pattern(rig.w, rig.weapon(), 3), "000");

    rig.w.tap("Fire1");  // held one frame, released on the next
    // "Fire" is still held here. The first frame sees "Fire1" let go and clears the latch without
    // shooting, the second fires, and that shot latches the weapon again for the third.
    EXPECT_EQ(shot_pattern(rig.w, rig.weapon(), 3), "010");
}

TEST(WeaponReload, EmptyMagazineRefillsOnTheNextFrameAndTheNextShotWaitsTwoPointOneSeconds) {
    World w{0.01f};
    Scene s;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Raycast);  // defaults: 12 rounds, 2 s reload, 10 shots a second
        s.weapon->makeHitEffects = false;
        s.weapon->makeMuzzleEffects = false;
        s.weapon->reloadSound = std::make_shared<engine::AudioClip>(engine::AudioClip{"reload"});
    });
    w.press("Fire");
    // -1 means not seen yet. The loop ends as soon as the shot after the reload is found, and the
    // 600 frames, or 6 s, only bound it: twelve shots take a little over a second and the wait
    // about two more.
    int last_shot = -1, reload = -1, next_shot = -1;
    for (int frame = 0; frame < 600 && next_shot < 0; ++frame) {
        const int before = s.weapon->CurrentAmmo();
        w.step();
        const int after = s.weapon->CurrentAmmo();
        if (after == 0 && before == 1) last_shot = frame;
        if (before == 0 && after == 12) reload = frame;
        // On the reload frame itself the count is 12, so the first 11 after it marks the first
        // shot from the new magazine.
        if (reload >= 0 && after == 11) next_shot = frame;
    }
    ASSERT_GE(last_shot, 0);
    EXPECT_EQ(reload, last_shot + 1);
    ASSERT_GE(next_shot, 0);
    // The reload sets the timer 2 s back and the shot interval adds 0.1 s. The tolerance is just
    // over one frame, because 0.01 is not exact in binary and the sum may cross the gate a frame
    // early or late.
    EXPECT_NEAR((next_shot - reload) * 0.01, 2.1, 0.011);
    EXPECT_EQ(one_shots_of(*s.gun->get_component<engine::AudioSource>(), s.weapon->reloadSound), 1);
    EXPECT_EQ(s.rig_ears->count("OnFendrixReload"), 1);
}

// The magazine still holds a round when the button is tapped, so the refill comes from the button
// and not from running empty.
TEST(WeaponReload, ReloadButtonRefillsAtOnceAndClosesTheGateForTheReloadTime) {
    HitscanRig rig([](game::Weapon& w) {
        w.ammoCapacity = 5;
        w.rateOfFire = 8.0f;
        w.burstRate = 100;
    });
    rig.w.press("Fire");
    rig.w.run_for(0.5);  // a shot every other frame
    // Half a second is eight frames, and one shot per two frames spends four of the five rounds.
    EXPECT_EQ(rig.weapon().CurrentAmmo(), 1);
    rig.w.release("Fire");
    rig.w.tap("Reload");
    EXPECT_EQ(rig.weapon().CurrentAmmo(), 5);
    EXPECT_EQ(rig.s.rig_ears->count("OnFendrixReload"), 1);
    rig.w.press("Fire");
    // -2 s, then 2.125 s to reach the 0.125 s interval: 34 frames from the reload frame.
    EXPECT_EQ(shot_pattern(rig.w, rig.weapon(), 34), std::string(32, '0') + "01");
}

// A weapon type with the button that fires it in these tests: the hitscan weapon answers to
// "Fire", the projectile weapon to "Fire1".
struct DryCase {
    WeaponType type;
    const char* trigger;
};

class DryFire : public ::testing::TestWithParam<DryCase> {};

// One real shot empties the only round, then the latch is cleared and the trigger pulled again.
// Whatever the first shot left behind is returned or counted beforehand, so the checks at the end
// see the dry shot alone.
TEST_P(DryFire, EmptyMagazineClicksInsteadOfShootingAndStillLatches) {
    const DryCase c = GetParam();
    World w{kDt};
    Scene s;
    Wall wall;
    auto dry = std::make_shared<engine::AudioClip>(engine::AudioClip{"click"});
    auto bang = std::make_shared<engine::AudioClip>(engine::AudioClip{"bang"});
    w.build([&](EngineServices& e) {
        s = make_scene(e, c.type);
        s.weapon->ammoCapacity = 1;
        // With automatic reloading the empty magazine would be refilled before the second pull,
        // and there would be no dry shot.
        s.weapon->reloadAutomatically = false;
        s.weapon->rateOfFire = 0.0f;
        s.weapon->auto_ = Auto::Semi;
        s.weapon->dryFireSound = dry;
        s.weapon->fireSound = bang;
        auto& round = e.create_template("Round");
        round.add_component<pkg::Projectile>();
        s.weapon->projectile = round;
        wall = make_wall(e, {0, 0, 50});  // beyond the round's reach during the test
    });
    w.press(c.trigger);
    w.step();
    ASSERT_EQ(s.weapon->CurrentAmmo(), 0);
    // Puts the flash of the real shot back, so that a flash in use at the end could only come from
    // the dry one.
    return_all(s.handler->Muzzle_Pool());
    const auto* audio = s.gun->get_component<engine::AudioSource>();
    // The baseline differs by type: the ray has already hit the wall, while the launched round is
    // still on its way.
    const int hits = static_cast<int>(wall.ears->args_of("ChangeHealth").size());

    w.press("Fire1");
    w.step();
    w.release("Fire1");
    w.step();  // the release of "Fire1" is seen: unlatched
    w.press(c.trigger);
    w.step();  // the trigger is held: the dry shot
    EXPECT_EQ(one_shots_of(*audio, dry), 1);
    EXPECT_EQ(one_shots_of(*audio, bang), 1);
    EXPECT_EQ(static_cast<int>(wall.ears->args_of("ChangeHealth").size()), hits);
    EXPECT_EQ(in_use(s.handler->Muzzle_Pool()), 0);
    EXPECT_FALSE(s.weapon->CanFire());
    // The dry shot restarts the timer just as a real one does.
    EXPECT_EQ(s.weapon->FireTimer(), 0.0f);
    int rounds = 0;
    for (const auto& o : w->objects()) rounds += o->name() == "Round";
    // The one round comes from the first, real shot. The template is not among the world's
    // objects, otherwise the hitscan case would count it too.
    EXPECT_EQ(rounds, c.type == WeaponType::Projectile ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Weapon, DryFire,
                         ::testing::Values(DryCase{WeaponType::Raycast, "Fire"},
                                           DryCase{WeaponType::Projectile, "Fire1"}));

TEST(WeaponTank, ShootDownIgnoresTheBurstCountAndShootUpReleasesEveryCall) {
    World w{kDt};
    Scene s;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Raycast, false);
        s.weapon->rateOfFire = 0.0f;
        s.weapon->burstRate = 1;
        s.weapon->ammoCapacity = 100;
        s.weapon->makeMuzzleEffects = false;
        s.weapon->makeHitEffects = false;
        make_wall(e, {0, 0, 10});  // a charge is spent by a ray that hits
    });
    for (int i = 0; i < 5; ++i) {
        // Each call gets its own frame, because the gate needs 0.01 s to pass and one frame gives
        // 0.0625 s.
        w.step();
        s.weapon->ShootDown();
    }
    EXPECT_EQ(s.weapon->CurrentAmmo(), 95);
    EXPECT_EQ(s.weapon->BurstCounter(), 5);

    // With a charge: down charges, up fires whatever the gate says.
    s.weapon->warmup = true;
    for (int i = 0; i < 8; ++i) {
        w.step();
        s.weapon->ShootDown();
    }
    // Each call adds one frame time: 8 / 16 = 0.5 s of charge, and no round is spent.
    EXPECT_NEAR(s.weapon->Heat(), 8 * kDt, 1e-5);
    EXPECT_EQ(s.weapon->CurrentAmmo(), 95);
    s.weapon->ShootUp();
    s.weapon->ShootUp();
    s.weapon->ShootUp();
    // Three calls without a frame in between spend three rounds, 95 to 92. The first ray to hit
    // the wall takes the charge, so the heat is already back at 0.
    EXPECT_EQ(s.weapon->CurrentAmmo(), 92);
    EXPECT_EQ(s.weapon->Heat(), 0.0f);

    s.weapon->allowCancel = true;
    w.step();
    s.weapon->ShootDown();
    // "Cancel" is never pressed: on this path allowCancel alone makes letting go drop the charge
    // instead of firing.
    s.weapon->ShootUp();
    EXPECT_EQ(s.weapon->Heat(), 0.0f);
    EXPECT_EQ(s.weapon->CurrentAmmo(), 92);

    // Without a charge, letting go does nothing.
    s.weapon->warmup = false;
    s.weapon->ShootUp();
    EXPECT_EQ(s.weapon->CurrentAmmo(), 92);
}

TEST(WeaponAI, HitscanShotAnnouncesWaitsAndCountsTwiceTowardTheBurst) {
    World w{kDt};
    Scene s;
    Wall wall;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Raycast, false);
        s.weapon->delayBeforeFire = 0.5f;
        s.weapon->burstRate = 10;
        s.weapon->makeMuzzleEffects = false;
        wall = make_wall(e, {0, 0, 10});
    });
    // Two frames give 0.125 s, enough for the default interval of 0.1 s; one frame would leave the
    // gate closed.
    w.step(2);
    s.weapon->RemoteFire();
    EXPECT_EQ(s.rig_ears->count("OnFendrixFire"), 1);
    // The announcement already counts toward the burst although no round has left; the shot after
    // the delay counts a second time.
    EXPECT_EQ(s.weapon->BurstCounter(), 1);
    EXPECT_EQ(s.weapon->CurrentAmmo(), 12);
    w.run_for(0.25);
    EXPECT_EQ(s.weapon->CurrentAmmo(), 12);
    // With the 0.25 s before, this makes 0.5625 s, one frame more than the delay of 0.5 s.
    w.run_for(0.3125);
    EXPECT_EQ(s.weapon->CurrentAmmo(), 11);
    EXPECT_EQ(s.weapon->BurstCounter(), 2);
    EXPECT_EQ(wall.ears->args_of("ChangeHealth").size(), 1u);
}

TEST(WeaponAI, ProjectileWeaponLaunchesWhateverItsBurstCountAndSwitchingOffCancelsTheWait) {
    World w{kDt};
    Scene s;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Projectile, false);
        s.weapon->delayBeforeFire = 0.25f;
        s.weapon->burstRate = 1;
        s.weapon->burstPause = 100.0f;  // a player would get one shot
        s.weapon->makeMuzzleEffects = false;
        auto& round = e.create_template("Round");
        round.add_component<pkg::Projectile>();
        s.weapon->projectile = round;
    });
    auto rounds = [&] {
        int n = 0;
        for (const auto& o : w->objects()) n += o->name() == "Round";
        return n;
    };
    w.step(2);
    s.weapon->AIFiring();
    EXPECT_EQ(s.rig_ears->count("OnFendrixLaunch"), 1);
    EXPECT_EQ(rounds(), 0);
    w.run_for(0.375);
    EXPECT_EQ(rounds(), 1);
    EXPECT_EQ(s.weapon->BurstCounter(), 2);  // announced, then launched

    // The counter stands at 2 with a burst of 1 and a pause of 100 s, yet the weapon launches
    // again.
    s.weapon->AIFiring();
    w.run_for(0.375);
    EXPECT_EQ(rounds(), 2);

    s.weapon->AIFiring();
    s.gun->set_active(false);  // the waiting routine ends with its object
    w.run_for(0.5);
    EXPECT_EQ(rounds(), 2);
    // Two launches took two of the twelve rounds; the cancelled one took none.
    EXPECT_EQ(s.weapon->CurrentAmmo(), 10);
}

}  // namespace

namespace {

// The gun is built by hand with no other parts, so the weapon's own set-up has to supply the sound
// source, the spots, the model and the crosshair texture. Left-empty spots become the gun itself.
TEST(WeaponSetUp, FillsItsMissingPartsAndWithoutAManagerNamesTheMissingInventory) {
    World w{kDt};
    game::Weapon* weapon = nullptr;
    engine::GameObject* gun = nullptr;
    w.build([&](EngineServices& e) {
        gun = &e.create("Gun");
        weapon = &gun->add_component<game::Weapon>();
        weapon->type = WeaponType::Raycast;
        weapon->rateOfFire = 0.0f;
        auto& finger = e.create("Finger").add_component<TriggerFinger>();
        finger.weapon = *weapon;
    });
    w.step();
    EXPECT_NE(gun->get_component<engine::AudioSource>(), nullptr);
    EXPECT_EQ(weapon->raycastStartSpot.try_get(), gun);
    EXPECT_EQ(weapon->muzzleEffectsPosition.try_get(), gun);
    EXPECT_EQ(weapon->projectileSpawnSpot.try_get(), gun);
    EXPECT_EQ(weapon->weaponModel.try_get(), gun);
    ASSERT_NE(weapon->crosshairTexture, nullptr);
    EXPECT_EQ(weapon->crosshairTexture->width, 0);
    EXPECT_EQ(weapon->crosshairTexture->height, 0);
    // Nothing in this world offers a handler, and the set-up leaves the reference empty. It is
    // first missed when a shot needs a pool.
    EXPECT_EQ(weapon->Handler.try_get(), nullptr);

    w.press("Fire");
    w.step();
    EXPECT_EQ(weapon->CurrentAmmo(), 11);  // the round is spent before the flash is looked for
    EXPECT_TRUE(w.logged_error("'Handler'"));
}

}  // namespace
