// The reflecting beam: damage per frame of contact, its reflections, its line,
// heat, overheating and cooling.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/combat/PoolDisable.hpp"
#include "weapon_scene.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::Vec3;
using game::WeaponType;
using testing_support::World;
using namespace weapon_scene;

namespace {

constexpr float kDt = 1.0f / 16.0f;

const engine::LineRenderer* line_of(const game::Weapon& weapon) {
    auto* beam = weapon.BeamObject();
    return beam ? beam->get_component<engine::LineRenderer>() : nullptr;
}

TEST(WeaponBeam, HeldOnAPersonItKillsOnTheFifthFrameOfContact) {
    World w;
    Scene s;
    combat_fixtures::Npc npc;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Beam);
        npc = combat_fixtures::make_npc(e, {0, 0, 10});
        npc.nav->destination = {0, 0, 10};
    });
    w.press("Fire1");
    w.step(4);
    EXPECT_FLOAT_EQ(npc.die->currentHealth, 20.0f);
    EXPECT_FALSE(npc.anim->get_bool("Die"));
    w.step();
    EXPECT_FLOAT_EQ(npc.die->currentHealth, 0.0f);
    EXPECT_TRUE(npc.anim->get_bool("Die"));
}

struct PathCase {
    const char* name;
    std::function<void(EngineServices&, Scene&)> setup;
    std::vector<float> zs;  // the line's vertices along z; x and y stay 0
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class BeamPath : public ::testing::TestWithParam<PathCase> {};

void mirrors(EngineServices& e, Scene&) {
    make_wall(e, {0, 0, 5});
    make_wall(e, {0, 0, -5});
}

TEST_P(BeamPath, ReflectsOffSurfacesUntilItsLimits) {
    const PathCase& c = GetParam();
    World w;
    Scene s;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Beam, false);
        s.weapon->range = 100.0f;
        c.setup(e, s);
    });
    w.step();
    s.weapon->Beam();
    const auto* line = line_of(*s.weapon);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->positions.size(), c.zs.size());
    for (std::size_t i = 0; i < c.zs.size(); ++i) {
        EXPECT_NEAR(line->positions[i].x, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(line->positions[i].y, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(line->positions[i].z, c.zs[i], 1e-4f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Weapon, BeamPath,
                         ::testing::Values(PathCase{"HitsNothing", [](EngineServices&, Scene&) {}, {0, 100}},
                                           PathCase{"MirrorsEverywhere", mirrors, {0, 4.5f, -4.5f, 4.5f, -4.5f, 4.5f}},
                                           PathCase{"TwoReflections",
                                                    [](EngineServices& e, Scene& s) {
                                                        mirrors(e, s);
                                                        s.weapon->maxReflections = 2;
                                                    },
                                                    {0, 4.5f, -4.5f}},
                                           PathCase{"NoReflection",
                                                    [](EngineServices& e, Scene& s) {
                                                        mirrors(e, s);
                                                        s.weapon->reflect = false;
                                                    },
                                                    {0, 4.5f}},
                                           PathCase{"LastHitMissesOnTheWayBack",
                                                    [](EngineServices& e, Scene&) {
                                                        make_wall(e, {0, 0, 5});
                                                    },
                                                    {0, 4.5f, 4.5f - 100.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WeaponBeam, ReflectionMaterialStopsAtTheFirstOtherSurfaceWhichStillTakesTheHit) {
    World w;
    Scene s;
    Wall mirror, brick;
    auto glass = named_material("Mirror");
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Beam, false);
        s.weapon->reflectionMaterial = glass;
        s.weapon->beamPower = 3.0f;
        mirror = make_wall(e, {0, 0, 5});
        mirror.object->add_component<engine::Renderer>().shared_material = glass;
        brick = make_wall(e, {0, 0, -5});
        brick.object->add_component<engine::Renderer>().shared_material = named_material("Brick");
        make_wall(e, {0, 0, 15});  // never reached
    });
    w.step();
    s.weapon->Beam();
    ASSERT_EQ(line_of(*s.weapon)->positions.size(), 3u);
    EXPECT_EQ(mirror.ears->args_of("ChangeHealth"), std::vector<float>{-3.0f});
    EXPECT_EQ(brick.ears->args_of("ChangeHealth"), std::vector<float>{-3.0f});
}

TEST(WeaponBeam, LineIsATintedChildLivingFromBeamToStopWithLoopedSoundAndMessages) {
    World w;
    Scene s;
    auto laser = named_material("Laser");
    auto hum = std::make_shared<engine::AudioClip>(engine::AudioClip{"hum"});
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Beam);
        s.weapon->beamTypeName = "plasma";
        s.weapon->beamMaterial = laser;
        s.weapon->beamColor = {0, 1, 0.5f, 1};
        s.weapon->startBeamWidth = 0.25f;
        s.weapon->endBeamWidth = 2.0f;
        s.weapon->fireSound = hum;
        auto& other = e.create_template("Spark");
        s.weapon->hitEffects = {*s.hit, nullptr, other};
        make_wall(e, {0, 0, 10});
    });
    w.press("Fire1");
    w.step();
    auto* beam = s.weapon->BeamObject();
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->name(), "plasma");
    EXPECT_EQ(beam->parent(), s.gun);
    const auto& line = *beam->get_component<engine::LineRenderer>();
    ASSERT_NE(line.material, nullptr);
    EXPECT_NE(line.material, laser);  // its own copy
    EXPECT_EQ(line.material->get_color("_TintColor"), (engine::Color{0, 1, 0.5f, 1}));
    EXPECT_EQ(laser->get_color("_TintColor"), engine::Color::white());
    EXPECT_FLOAT_EQ(line.start_width, 0.25f);
    EXPECT_FLOAT_EQ(line.end_width, 2.0f);
    const auto* audio = s.gun->get_component<engine::AudioSource>();
    EXPECT_TRUE(audio->is_playing());
    EXPECT_EQ(audio->clip, hum);
    EXPECT_EQ(s.rig_ears->count("OnFendrixBeaming"), 1);

    // One hit: a new copy of each set hit template there, a flash at the hit
    // and one more at the muzzle that follows the gun. None come from the pools.
    int sparks = 0, hit_copies = 0, flashes = 0, flash_on_gun = 0;
    for (const auto& o : w->objects()) {
        if (o->parent() == s.handler->ParnetForShooting.try_get()) continue;
        sparks += o->name() == "Spark";
        hit_copies += o->name() == "HitEffect";
        if (o->name() == "MuzzleFlash") {
            ++flashes;
            flash_on_gun += o->parent() == s.gun;
        }
    }
    EXPECT_EQ(sparks, 1);
    EXPECT_EQ(hit_copies, 1);
    // The line has three points (muzzle, wall, and back out into the open):
    // a flash at each point after the first, and one at the muzzle.
    EXPECT_EQ(line.positions.size(), 3u);
    EXPECT_EQ(flashes, 3);
    EXPECT_EQ(flash_on_gun, 1);
    EXPECT_EQ(in_use(s.handler->Hit_Pool()) + in_use(s.handler->Muzzle_Pool()), 0);

    const engine::Ref<engine::GameObject> first_line(beam);
    w.release("Fire1");
    w.step();
    EXPECT_EQ(s.weapon->BeamObject(), nullptr);
    EXPECT_FALSE(audio->is_playing());
    EXPECT_GE(s.rig_ears->count("OnFendrixStopBeaming"), 1);
    EXPECT_EQ(first_line.try_get(), nullptr);  // gone at the end of that frame

    // The next beam makes a new line.
    w.press("Fire1");
    w.step();
    ASSERT_NE(s.weapon->BeamObject(), nullptr);
    EXPECT_EQ(s.weapon->BeamObject()->name(), "plasma");
}

std::string beaming_pattern(World& w, const game::Weapon& weapon, int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
        w.step();
        out += weapon.Beaming() ? '1' : '0';
    }
    return out;
}

TEST(WeaponBeamHeat, OverheatsAtMaxHeatAndBeamsAgainOnlyOnceCooledToHalf) {
    World w{kDt};
    Scene s;
    w.build([&](EngineServices& e) { s = make_scene(e, WeaponType::Beam); });
    w.press("Fire1");
    // 16 frames of beaming reach the 1 s limit. Held on, the beam stops and
    // both the button handling and the frame's own stop cool it, until half.
    EXPECT_EQ(beaming_pattern(w, *s.weapon, 16), std::string(16, '1'));
    EXPECT_TRUE(s.weapon->CoolingDown());
    EXPECT_EQ(beaming_pattern(w, *s.weapon, 4), "0000");
    EXPECT_FLOAT_EQ(s.weapon->BeamHeat(), 0.5625f);
    EXPECT_TRUE(s.weapon->CoolingDown());
    // Reaching half clears the overheat after that frame's decision to stay off.
    EXPECT_EQ(beaming_pattern(w, *s.weapon, 1), "0");
    EXPECT_FLOAT_EQ(s.weapon->BeamHeat(), 0.4375f);
    EXPECT_FALSE(s.weapon->CoolingDown());
    EXPECT_EQ(beaming_pattern(w, *s.weapon, 1), "1");
}

TEST(WeaponBeamHeat, LetGoTheHeatFallsByTheFrameTimeAndNeverBelowZero) {
    World w{kDt};
    Scene s;
    w.build([&](EngineServices& e) { s = make_scene(e, WeaponType::Beam); });
    w.press("Fire1");
    w.step(16);
    ASSERT_TRUE(s.weapon->CoolingDown());
    s.finger->holding = false;  // the player stopped pulling: only the frame's own stop runs
    w.release("Fire1");
    w.step();  // this frame's update still sees the last frame's beam
    EXPECT_FLOAT_EQ(s.weapon->BeamHeat(), 1.0f);
    w.step(8);
    EXPECT_FLOAT_EQ(s.weapon->BeamHeat(), 0.5f);
    EXPECT_TRUE(s.weapon->CoolingDown());  // the thresholds are read by the button handling only
    w.step(20);
    EXPECT_EQ(s.weapon->BeamHeat(), 0.0f);
}

TEST(WeaponBeamHeat, InfiniteBeamNeverHeats) {
    World w{kDt};
    Scene s;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Beam);
        s.weapon->infiniteBeam = true;
    });
    w.press("Fire1");
    EXPECT_EQ(beaming_pattern(w, *s.weapon, 48), std::string(48, '1'));
    EXPECT_EQ(s.weapon->BeamHeat(), 0.0f);
}

TEST(WeaponBeamHeat, AIBeamFollowsTheSameHeatRules) {
    World w{kDt};
    Scene s;
    w.build([&](EngineServices& e) { s = make_scene(e, WeaponType::Beam, false); });
    std::string pattern;
    for (int i = 0; i < 22; ++i) {
        w.step();
        s.weapon->AIFiring();
        pattern += s.weapon->Beaming() ? '1' : '0';
    }
    EXPECT_EQ(pattern, std::string(16, '1') + "000001");
}

// The beam copies its hit effects and flashes every frame, outside the pools.
// With the pooled-effect lifetime on their templates, those copies go once it
// runs out, while the pools' own objects are only switched off.
TEST(WeaponBeamEffects, CopiesMadeOutsideThePoolsRemoveThemselvesPooledOnesStay) {
    World w;
    Scene s;
    w.build([&](EngineServices& e) {
        s = make_scene(e, WeaponType::Beam);
        s.hit->add_component<game::PoolDisable>();
        s.muzzle->add_component<game::PoolDisable>();
        s.weapon->infiniteBeam = true;
        mirrors(e, s);  // five hits a frame
    });
    w.step();
    const std::size_t before = w->objects().size();

    w.press("Fire1");
    w.run_for(2.5);
    EXPECT_GT(w->objects().size(), before + 500) << "the beam makes its effects";
    w.release("Fire1");
    w.run_for(1.0);
    EXPECT_GT(w->objects().size(), before) << "the last ones still run";
    w.run_for(1.1);
    EXPECT_EQ(w->objects().size(), before);

    // A copy whose parent goes out before its time is up goes too: the flash
    // that follows the muzzle, when the gun is put away.
    w.press("Fire1");
    w.step();
    w.release("Fire1");
    s.gun->set_active(false);
    w.run_for(2.1);
    EXPECT_EQ(w->objects().size(), before);
    s.gun->set_active(true);

    // Pooled objects, pre-filled or grown, are handed back, never removed.
    std::vector<engine::GameObject*> taken;
    for (int i = 0; i < 21; ++i)
        taken.push_back(&s.handler->GetObjectFromPoolHit(*s.hit, Vec3(0.0f), engine::Quat(1, 0, 0, 0)));
    ASSERT_EQ(s.handler->Hit_Pool().size(), 21u);
    // A copy of a pooled object belongs to no pool.
    const engine::Ref<engine::GameObject> stray(&w->instantiate(*taken[1]));
    w.run_for(2.1);
    EXPECT_EQ(stray.try_get(), nullptr);
    for (const auto& r : s.handler->Hit_Pool()) {
        ASSERT_NE(r.try_get(), nullptr);
        EXPECT_FALSE(r->active_self());
    }
    EXPECT_EQ(&s.handler->GetObjectFromPoolHit(*s.hit, Vec3(0.0f), engine::Quat(1, 0, 0, 0)), taken[0]);
}

}  // namespace
