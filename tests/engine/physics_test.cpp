/*
 * Runs small scenes through the engine and checks what physics reports: trigger and contact
 * messages, body motion, ray hits and sphere queries. PhysicsFixture owns one engine and a
 * journal; scenes are built by callback, Recorder components append what they hear to the journal,
 * and a test steps, takes the journal and compares it with an exact list. Order within those lists
 * matters, since reports are expected in the order colliders were registered. Expected distances
 * are worked out by hand from shape sizes, while the larger query and shape tests compare the
 * engine with a plain walk or a full search.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/PhysicsShapes.hpp"

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Collision;
using engine::Engine;
using engine::EngineServices;
using engine::ForceMode;
using engine::GameObject;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vec3;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Writes every contact report as "self:what:other" and keeps the collisions.
class Recorder : public engine::Behaviour {
public:
    explicit Recorder(std::vector<std::string>* out) : out(out) {}
    std::vector<std::string>* out;
    // Copies of the reports, whose collider and rigidbody pointers still refer to scene objects,
    // so they may be followed only while those objects live.
    std::vector<Collision> hits;
    void on_trigger_enter(Collider& other) override { note("enter", other); }
    void on_trigger_exit(Collider& other) override { note("exit", other); }
    void on_collision_enter(const Collision& c) override {
        hits.push_back(c);
        note("hit", *c.collider);
    }
    // The object that hears the report comes first: "zone:enter:mover" is the zone being told that
    // the mover came in, and "mover:enter:zone" is the same event heard by the mover.
    void note(const char* what, const Collider& other) {
        out->push_back(game_object().name() + ":" + what + ":" + other.game_object().name());
    }
};

// Both add_shape and kind_name treat whatever is not Box or Sphere as a capsule, so a new value
// needs its own branch in each of them, and in the switch of the falling test.
enum class Kind { Box, Sphere, Capsule };

// Box 2 wide, sphere of radius 1, capsule of radius 0.5 and height 3.
Collider& add_shape(GameObject& o, Kind k) {
    // The result is handed back as the base type so that a caller can set is_trigger without
    // knowing which kind was made.
    if (k == Kind::Box) {
        auto& c = o.add_component<BoxCollider>();
        c.size = Vec3(2.0f);
        return c;
    }
    if (k == Kind::Sphere) {
        auto& c = o.add_component<SphereCollider>();
        c.radius = 1.0f;
        return c;
    }
    auto& c = o.add_component<CapsuleCollider>();
    c.radius = 0.5f;
    c.height = 3.0f;
    return c;
}

// These words become parts of test names, which gtest limits to letters, digits and underscores.
const char* kind_name(Kind k) { return k == Kind::Box ? "Box" : k == Kind::Sphere ? "Sphere" : "Capsule"; }

// One physics step per frame, so a test can count steps.
class PhysicsFixture : public ::testing::Test {
protected:
    // The fixed step is set to the same length that step() passes to frame(). A test that changes
    // one of the two must drive frames itself, as the fast body test does with 0.02.
    PhysicsFixture() {
        e.log().set_echo(false);
        e.time().set_fixed_delta_time(kDt);
    }
    // The scene is built before this returns, so pointers that the callback stores in the test's
    // locals can be used on the next line.
    void build(const std::function<void(EngineServices&)>& fn) { e.load_scene_now("t", fn); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) e.frame(kDt);
    }
    // Hands over what was heard since the last call and leaves the journal empty, so the next
    // expectation covers later reports alone. Called without using the result, it simply discards
    // them.
    std::vector<std::string> take() { return std::exchange(journal, {}); }
    // Places the object before the caller adds a collider to the returned reference, so the
    // collider starts out where the test wants it. The recorder writes to this fixture's journal.
    GameObject& recorded(EngineServices& en, const std::string& name, const Vec3& at) {
        GameObject& o = en.create(name);
        o.set_position(at);
        o.add_component<Recorder>(&journal);
        return o;
    }
    // Trigger reports are for things that move: a mover carries a body.
    static GameObject& moving(GameObject& o) {
        // Kinematic keeps gravity and forces from moving it, so it stays exactly where the test
        // puts it between steps.
        o.add_component<Rigidbody>().is_kinematic = true;
        return o;
    }

    Engine e;
    std::vector<std::string> journal;
};

using Strings = std::vector<std::string>;

// Compares axis by axis, so the tolerance bounds the error on one axis and not the length of the
// difference.
void expect_near(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// ---------------------------------------------------------------- triggers

// A trigger zone at the origin and a mover that passes a spot whose bounds
// meet the zone's but whose shape does not, then a spot that truly overlaps.
struct TriggerCase {
    Kind zone;
    Kind mover;
    // Degrees about x, y and z. A turn of 45 or 90 about z stays in the xy plane, in which both
    // spots below lie.
    Vec3 mover_euler;
    Vec3 touching;
    Vec3 apart;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TriggerCase.
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << kind_name(c.mover) << " into " << kind_name(c.zone); }

class PhysicsTriggerShapes : public PhysicsFixture, public ::testing::WithParamInterface<TriggerCase> {};

// Walks one mover through far, near, inside and far again, emptying the journal at each stop. The
// near stop comes first because a test of bounds alone would already report an enter there.
TEST_P(PhysicsTriggerShapes, EnterAndExitReachBothSidesAsTheMoverComesAndGoes) {
    const TriggerCase& tc = GetParam();
    GameObject* mover = nullptr;
    build([&](EngineServices& en) {
        // The zone is registered before the mover, which is why its report leads in both the enter
        // and the exit pair below.
        add_shape(recorded(en, "zone", Vec3(0.0f)), tc.zone).is_trigger = true;
        mover = &moving(recorded(en, "mover", Vec3(100.0f, 0.0f, 0.0f)));
        mover->set_euler_angles(tc.mover_euler);
        add_shape(*mover, tc.mover);
    });
    step();
    mover->set_position(tc.apart);
    step();
    EXPECT_EQ(take(), Strings{}) << "near but apart";
    mover->set_position(tc.touching);
    step();
    EXPECT_EQ(take(), (Strings{"zone:enter:mover", "mover:enter:zone"}));
    // The pair has to be remembered from step to step; without that, the enter would be repeated
    // three times here.
    step(3);
    EXPECT_EQ(take(), Strings{}) << "staying inside reports nothing more";
    mover->set_position(Vec3(100.0f, 0.0f, 0.0f));
    step();
    EXPECT_EQ(take(), (Strings{"zone:exit:mover", "mover:exit:zone"}));
}

// Box into box: turned by 45 degrees, the mover reaches sqrt(2) = 1.414 along x and y. At 1.5 the
// zone's corner (1, 1) is 0.5 + 0.5 = 1.0 from its centre, counted along both axes, which is
// inside; at 1.8 it is 1.6, outside, though the bounds still meet at 1.8 - 1.414 = 0.386. Capsule
// into capsule: at (1.7, 1.5) the nearest segment ends are (0.7, 0.5) apart, 0.86 against radii
// summing to 1; at (1.9, 1.6) they are 1.08 apart.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsTriggerShapes,
    ::testing::Values(TriggerCase{Kind::Box, Kind::Box, {0, 0, 45}, {1.5f, 1.5f, 0}, {1.8f, 1.8f, 0}},
                      TriggerCase{Kind::Sphere, Kind::Box, {0, 0, 0}, {1.5f, 1.5f, 0}, {1.8f, 1.8f, 0}},
                      TriggerCase{Kind::Box, Kind::Sphere, {0, 0, 0}, {1.5f, 1.5f, 0}, {1.8f, 1.8f, 0}},
                      TriggerCase{Kind::Capsule, Kind::Box, {0, 0, 0}, {1.3f, 2.3f, 0}, {1.4f, 2.4f, 0}},
                      TriggerCase{Kind::Box, Kind::Capsule, {0, 0, 90}, {2.2f, 1.4f, 0}, {2.4f, 1.4f, 0}},
                      TriggerCase{Kind::Capsule, Kind::Capsule, {0, 0, 90}, {1.7f, 1.5f, 0}, {1.9f, 1.6f, 0}},
                      TriggerCase{Kind::Sphere, Kind::Sphere, {0, 0, 0}, {1.4f, 1.4f, 0}, {1.5f, 1.5f, 0}},
                      TriggerCase{Kind::Capsule, Kind::Sphere, {0, 0, 0}, {1.2f, 1.5f, 0}, {1.2f, 2.2f, 0}}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) {
        // Names must be unique within the suite. Two cases with the same pair of kinds can coexist
        // only if one is turned and the other is not.
        return std::string(kind_name(info.param.zone)) + "Zone" + kind_name(info.param.mover) + "Mover" +
               (info.param.mover_euler == Vec3(0.0f) ? "" : "Turned");
    });

// Ways an overlapping mover stops taking part; a side that is switched off or
// gone hears nothing, the other side always hears the exit.
struct LeaveCase {
    // Doubles as the test's name, so it must be unique and free of spaces.
    const char* name;
    // Gets the engine as well as the mover, because some ways of leaving create or destroy
    // objects.
    std::function<void(EngineServices&, GameObject& mover)> leave;
    // What is expected in the journal from the moment of leaving through the next step, in order.
    Strings heard;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

// Pairs the shared engine and journal with one way of leaving per test.
class PhysicsTriggerLeave : public PhysicsFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PhysicsTriggerLeave, ExitIsReportedWhenASideStopsTakingPart) {
    GameObject* mover = nullptr;
    build([&](EngineServices& en) {
        // Default shapes suffice here: with centres 0.2 apart the two overlap deeply, so whatever
        // ends the overlap is the leave action and not a matter of position.
        recorded(en, "zone", Vec3(0.0f)).add_component<BoxCollider>().is_trigger = true;
        mover = &moving(recorded(en, "mover", Vec3(0.2f, 0.0f, 0.0f)));
        mover->add_component<SphereCollider>();
    });
    step();
    EXPECT_EQ(take(), (Strings{"zone:enter:mover", "mover:enter:zone"}));
    GetParam().leave(e, *mover);
    step();
    EXPECT_EQ(take(), GetParam().heard);
    // The pair must be forgotten after its exit; if it were kept, the exit would come again in
    // these steps.
    step(2);
    EXPECT_EQ(take(), Strings{});
}

// Disabling the collider leaves the mover's object active, so its recorder still hears the exit.
// In the other cases the mover's object is inactive or gone, and the zone alone is told.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsTriggerLeave,
    ::testing::Values(
        LeaveCase{"SwitchedOff", [](EngineServices&, GameObject& m) { m.set_active(false); }, {"zone:exit:mover"}},
        LeaveCase{"ColliderDisabled",
                  [](EngineServices&, GameObject& m) { m.get_component<SphereCollider>()->set_enabled(false); },
                  {"zone:exit:mover", "mover:exit:zone"}},
        LeaveCase{"ParentSwitchedOff",
                  [](EngineServices& en, GameObject& m) {
                      // The mover's own switch stays on here. It stops taking part because an
                      // object counts as active only while its parents are, so checking the
                      // mover's own flag would not notice the change.
                      GameObject& parent = en.create("parent");
                      m.set_parent(&parent);
                      parent.set_active(false);
                  },
                  {"zone:exit:mover"}},
        LeaveCase{"Destroyed", [](EngineServices& en, GameObject& m) { en.destroy(m); }, {"zone:exit:mover"}}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

using PhysicsTriggers = PhysicsFixture;

// Neither object moves between the two enters, so the second one depends on the exit having
// cleared the remembered pair and not on any change of place.
TEST_F(PhysicsTriggers, SwitchedBackOnEntersAgain) {
    GameObject* mover = nullptr;
    build([&](EngineServices& en) {
        recorded(en, "zone", Vec3(0.0f)).add_component<BoxCollider>().is_trigger = true;
        mover = &moving(recorded(en, "mover", Vec3(0.2f, 0.0f, 0.0f)));
        mover->add_component<SphereCollider>();
    });
    step();
    mover->set_active(false);
    step();
    // Drops the first enter and the exit, which other tests check, so that only the return is
    // compared.
    take();
    mover->set_active(true);
    step();
    EXPECT_EQ(take(), (Strings{"zone:enter:mover", "mover:enter:zone"}));
}

// Destroys its object from the per-frame hook, after that frame's physics step.
class SelfDestruct : public engine::Behaviour {
public:
    // Holds the destruction back until the test has seen the first enter; set from the start, it
    // would remove the mover in the very first frame.
    bool armed = false;
    void update() override {
        if (armed) engine().destroy(game_object());
    }
};

// Differs from the Destroyed case in timing. There the object goes before the physics step; here
// the step of the same frame still finds the overlap and the object goes afterwards, yet the exit
// must be in the journal when that frame ends.
TEST_F(PhysicsTriggers, ColliderRemovedWhileInsideReportsExitAndIsForgotten) {
    GameObject* mover = nullptr;
    build([&](EngineServices& en) {
        recorded(en, "zone", Vec3(0.0f)).add_component<BoxCollider>().is_trigger = true;
        mover = &moving(recorded(en, "mover", Vec3(0.2f, 0.0f, 0.0f)));
        mover->add_component<SphereCollider>();
        mover->add_component<SelfDestruct>();
    });
    step();
    take();
    mover->get_component<SelfDestruct>()->armed = true;
    step();
    EXPECT_EQ(take(), Strings{"zone:exit:mover"});
    step(2);
    EXPECT_EQ(take(), Strings{});
}

// East stands at x = 3 and west at x = -3, but east is created first. A search that sorts
// colliders along x would meet west first, so its findings have to be put back in registration
// order before they are reported.
TEST_F(PhysicsTriggers, ReportsFollowRegistrationOrderNotPlace) {
    build([&](EngineServices& en) {
        auto& zone = recorded(en, "zone", Vec3(0.0f)).add_component<BoxCollider>();
        zone.size = Vec3(10.0f);
        zone.is_trigger = true;
        moving(recorded(en, "east", Vec3(3.0f, 0.0f, 0.0f))).add_component<SphereCollider>();
        moving(recorded(en, "west", Vec3(-3.0f, 0.0f, 0.0f))).add_component<SphereCollider>();
    });
    step();
    EXPECT_EQ(take(), (Strings{"zone:enter:east", "east:enter:zone", "zone:enter:west", "west:enter:zone"}));
}

// The row fills x from 49.5 down to -49.5 and the far spheres run the other way, so registration
// order is not the order of place. The zone reaches x = 50 and y = 0.5; the lowest point of a far
// sphere is y = 4.5.
TEST_F(PhysicsTriggers, EveryOverlapAmongManyCollidersIsFound) {
    // A long zone across a row of small colliders, with a second row out of its reach.
    build([&](EngineServices& en) {
        for (int i = 0; i < 100; ++i) {
            moving(en.create("row")).set_position(Vec3(49.5f - static_cast<float>(i), 0.0f, 0.0f));
            // The newest object is the last in the list, so back() is the one created on the line
            // before. Nothing may be created in between.
            en.objects().back()->add_component<BoxCollider>().size = Vec3(0.5f);
            moving(en.create("far")).set_position(Vec3(static_cast<float>(i) - 49.5f, 5.0f, 0.0f));
            en.objects().back()->add_component<SphereCollider>();
        }
        auto& zone = recorded(en, "zone", Vec3(0.0f)).add_component<BoxCollider>();
        zone.size = Vec3(100.0f, 1.0f, 1.0f);
        zone.is_trigger = true;
    });
    step();
    const Strings heard = take();
    // An exact count catches a pair reported twice as well as one missed. Only the zone carries a
    // recorder, so the row's own side leaves no lines here.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "zone:enter:row"), 100);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "zone:enter:far"), 0);
}

// Which pairs report: at least one side must carry a body, kinematic or not.
TEST_F(PhysicsTriggers, OnlyPairsWithABodyOnOneSideReport) {
    // The kinematic flag has a meaning only where one of the two body flags is set; in the first
    // case it is not read.
    struct BodyCase {
        const char* name;
        bool zone_body, mover_body, kinematic;
        bool reports;
    };
    const BodyCase cases[] = {
        {"scenery in a volume", false, false, false, false},
        {"kinematic mover", false, true, true, true},
        {"dynamic mover", false, true, false, true},
        {"volume carried by a body", true, false, true, true},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case keeps the objects of one from meeting those of the next.
        Engine en;
        en.log().set_echo(false);
        std::vector<std::string> heard;
        en.load_scene_now("t", [&](EngineServices& s) {
            GameObject& zone = s.create("zone");
            zone.add_component<Recorder>(&heard);
            zone.add_component<BoxCollider>().is_trigger = true;
            GameObject& mover = s.create("mover");
            mover.set_position(Vec3(0.3f, 0.0f, 0.0f));
            mover.add_component<Recorder>(&heard);
            mover.add_component<SphereCollider>();
            // One loop gives a body to either side, so the last case puts it on the volume while
            // the mover stays plain scenery.
            for (auto [object, wanted] : {std::pair{&zone, c.zone_body}, std::pair{&mover, c.mover_body}}) {
                if (!wanted) continue;
                auto& body = object->add_component<Rigidbody>();
                body.is_kinematic = c.kinematic;
                // A dynamic body would start to fall out of the zone under gravity; without it,
                // the overlap lasts as long as the frame runs.
                body.use_gravity = false;
            }
        });
        // This engine keeps its default step length, so the frame has to be long enough to hold at
        // least one step. Further steps inside it add nothing, as an enter is reported once.
        en.frame(0.05f);
        EXPECT_EQ(heard, c.reports ? (Strings{"zone:enter:mover", "mover:enter:zone"}) : Strings{});
    }
}

// The overlaps are real: the checkpoint's bottom is at 1 - 1.25 = -0.25, below the road's top at
// 0, and its side at x = 2 is inside the wall, which starts at x = 1.5. Silence comes from none of
// the three carrying a body.
TEST_F(PhysicsTriggers, AVolumeRestingOnTheRoadAndAgainstAWallSaysNothingAtTheStart) {
    build([&](EngineServices& en) {
        GameObject& road = recorded(en, "road", Vec3(0.0f, -0.5f, 0.0f));
        road.add_component<BoxCollider>().size = Vec3(50.0f, 1.0f, 50.0f);
        GameObject& wall = recorded(en, "wall", Vec3(2.0f, 2.0f, 0.0f));
        wall.add_component<BoxCollider>().size = Vec3(1.0f, 4.0f, 10.0f);
        auto& checkpoint = recorded(en, "checkpoint", Vec3(0.0f, 1.0f, 0.0f)).add_component<BoxCollider>();
        checkpoint.size = Vec3(4.0f, 2.5f, 0.5f);
        checkpoint.is_trigger = true;
    });
    step(5);
    EXPECT_EQ(take(), Strings{});
}

// A course volume as thin as any the scenes use, and bodies that cover more
// than its thickness and their own in one physics step.
struct FastCase {
    const char* name;
    Kind shape;
    Vec3 size;    // box size, or (radius, 0, 0)
    float speed;  // metres a second, along +z
    float aside;  // how far off the volume's edge the path runs (negative: through it)
    bool enters;
};

void PrintTo(const FastCase& c, std::ostream* os) { *os << c.name; }

class PhysicsFastBodies : public PhysicsFixture, public ::testing::WithParamInterface<FastCase> {};

// At 60 m/s a step of 0.02 s covers 1.2 m, while a rocket of radius 0.1 touches the volume over
// 0.5 + 0.2 = 0.7 m only. It can be before the volume in one step and beyond it in the next, so
// the stretch between the two has to be searched as well.
TEST_P(PhysicsFastBodies, CrossingAThinVolumeBetweenTwoStepsIsReportedOnce) {
    const FastCase& fc = GetParam();
    e.time().set_fixed_delta_time(0.02f);  // 50 steps a second
    GameObject* body_object = nullptr;
    build([&](EngineServices& en) {
        auto& volume = recorded(en, "finish", Vec3(0.0f, 1.0f, 10.0f)).add_component<BoxCollider>();
        volume.size = Vec3(6.0f, 3.0f, 0.5f);
        volume.is_trigger = true;
        // The volume's edge is at x = 3. The body is first put at the edge plus aside and then
        // shifted by half its width, so aside measures from its near side: -0.3 leaves the car
        // overlapping the edge by 0.3 m, and 0.05 leaves a gap of 0.05 m.
        body_object = &recorded(en, "mover", Vec3(3.0f + fc.aside, 1.0f, 0.0f));
        if (fc.shape == Kind::Box) {
            auto& box = body_object->add_component<BoxCollider>();
            box.size = fc.size;
            body_object->set_position(body_object->position() + Vec3(fc.size.x * 0.5f, 0.0f, 0.0f));
        } else {
            body_object->add_component<SphereCollider>().radius = fc.size.x;
            body_object->set_position(body_object->position() + Vec3(fc.size.x, 0.0f, 0.0f));
        }
        auto& body = body_object->add_component<Rigidbody>();
        body.use_gravity = false;
        body.velocity = Vec3(0.0f, 0.0f, fc.speed);
    });
    // At 60 m/s these 60 frames of one step each carry the body 72 m, well past the volume at z =
    // 10.
    for (int i = 0; i < 60; ++i) e.frame(0.02f);
    // Shows that the body did fly past the volume. Without this, a body that never moved would
    // satisfy the case that expects silence.
    ASSERT_GT(body_object->position().z, 20.0f);
    const Strings heard = take();
    // The full list is compared, so a volume crossed between two steps must yield both an enter
    // and an exit, in that order, and neither of them twice.
    if (fc.enters)
        EXPECT_EQ(heard,
                  (Strings{"finish:enter:mover", "mover:enter:finish", "finish:exit:mover", "mover:exit:finish"}));
    else
        EXPECT_EQ(heard, Strings{});
}

// The two car cases differ in aside alone: at -2 the car's 2 m width fits exactly inside the edge,
// at -0.3 it clips it. FastRocket covers 6 m in a step, twelve times the volume's thickness.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsFastBodies,
    ::testing::Values(FastCase{"CarAtTopSpeed", Kind::Box, {2.0f, 1.5f, 4.5f}, 60.0f, -2.0f, true},
                      FastCase{"CarAtTopSpeedClippingTheEdge", Kind::Box, {2.0f, 1.5f, 4.5f}, 60.0f, -0.3f, true},
                      FastCase{"Rocket", Kind::Sphere, {0.1f, 0.0f, 0.0f}, 60.0f, -3.0f, true},
                      FastCase{"FastRocket", Kind::Sphere, {0.1f, 0.0f, 0.0f}, 300.0f, -3.0f, true},
                      FastCase{"RocketPassingBeside", Kind::Sphere, {0.1f, 0.0f, 0.0f}, 300.0f, 0.05f, false}),
    [](const ::testing::TestParamInfo<FastCase>& info) { return std::string(info.param.name); });

// The counterpart of the fast body tests: the stretch searched between steps must come from the
// body's motion. Drawn from the last known position instead, the line from z = 0 to z = 40 would
// cross the volume at z = 10 and report it.
TEST_F(PhysicsTriggers, ABodyPutSomewhereByCodeIsNotSweptThroughWhatLiesBetween) {
    GameObject* body_object = nullptr;
    build([&](EngineServices& en) {
        auto& volume = recorded(en, "finish", Vec3(0.0f, 0.0f, 10.0f)).add_component<BoxCollider>();
        volume.size = Vec3(6.0f, 3.0f, 0.5f);
        volume.is_trigger = true;
        body_object = &recorded(en, "mover", Vec3(0.0f));
        body_object->add_component<SphereCollider>().radius = 0.3f;
        body_object->add_component<Rigidbody>().use_gravity = false;
    });
    // Gives physics a step with the body at the origin, so there is an earlier position that could
    // wrongly be swept from.
    step();
    body_object->set_position(Vec3(0.0f, 0.0f, 40.0f));  // a mission putting the player back
    step(3);
    EXPECT_EQ(take(), Strings{});
}

// ---------------------------------------------------------------- solid contacts

using PhysicsCollisions = PhysicsFixture;

// A collider handed to another parent moves with that parent's body from
// then on, as the next contact's report says, though it stands where it stood.
TEST_F(PhysicsCollisions, APartHandedToAnotherBodyMeetsThingsAsThatBody) {
    // Both bodies carry no collider of their own. The part is the only shape either of them has,
    // so a hit on the wall can come from nothing else.
    Rigidbody* bodies[2] = {};
    GameObject* wall = nullptr;
    build([&](EngineServices& en) {
        for (int i = 0; i < 2; ++i) {
            bodies[i] = &en.create(i == 0 ? "first" : "second").add_component<Rigidbody>();
            bodies[i]->use_gravity = false;
        }
        GameObject& part = en.create("part", &bodies[0]->game_object());
        // World position, 50 m from the parent's origin: the part belongs to the body through its
        // parent and not by being near it.
        part.set_position(Vec3(0.0f, 0.0f, 50.0f));
        part.add_component<BoxCollider>();
        wall = &recorded(en, "wall", Vec3(0.0f, 0.0f, 100.0f));
        wall->add_component<BoxCollider>();
    });
    // Brings the wall to the part rather than the part to the wall, so the bodies are left alone.
    // With the wall back at 100, the second step ends the contact; otherwise the next meeting
    // would count as the same contact and go unreported. Yields the body named in the latest
    // report, or null if there has been none.
    const auto met_by = [&] {
        wall->set_position(Vec3(0.0f, 0.0f, 50.5f));
        step();
        wall->set_position(Vec3(0.0f, 0.0f, 100.0f));
        step();
        auto& saw = wall->get_component<Recorder>()->hits;
        return saw.empty() ? nullptr : saw.back().rigidbody;
    };
    EXPECT_EQ(met_by(), bodies[0]);
    GameObject& part = *e.find("part");
    part.set_parent(&bodies[1]->game_object());
    // If the second meeting went unreported, the latest hit would still name the first body, so
    // this checks for a new report as well as for the right owner.
    EXPECT_EQ(met_by(), bodies[1]);

    // Switched off, carried off twice and handed back, it comes back on
    // where it was carried to, as the first body's again.
    part.set_active(false);
    bodies[1]->game_object().set_position(Vec3(0.0f, 0.0f, -100.0f));
    step();
    // The part is about 50 m ahead of its carrier, so it ends near z = -150. No step runs between
    // this move and the rays below, so its place must be brought up to date by the queries or by
    // the changes themselves.
    bodies[1]->game_object().set_position(Vec3(0.0f, 0.0f, -200.0f));
    part.set_parent(&bodies[0]->game_object());
    part.set_active(true);
    RaycastHit hit;
    // The ray goes down through the place where the part stood before it was carried off, which
    // must be empty now.
    EXPECT_FALSE(e.physics().raycast(Vec3(0.0f, 10.0f, 50.0f), Vec3(0.0f, -1.0f, 0.0f), hit));
    ASSERT_TRUE(e.physics().raycast(Vec3(0.0f, 10.0f, -150.0f), Vec3(0.0f, -1.0f, 0.0f), hit));
    EXPECT_EQ(hit.collider, part.get_component<BoxCollider>());
    // Half a metre from the part, so the two default boxes overlap when the step runs.
    wall->set_position(Vec3(0.0f, 0.0f, -149.5f));
    step();
    auto& saw = wall->get_component<Recorder>()->hits;
    ASSERT_FALSE(saw.empty());
    EXPECT_EQ(saw.back().rigidbody, bodies[0]);
}

// At 12 m/s the car covers 0.2 m a step and needs about ten steps to reach the walker. The
// remaining steps hold it against the walker, and a contact that lasts must still be reported once
// to each side.
TEST_F(PhysicsCollisions, EachSideLearnsTheOthersBodyAndVelocityOnce) {
    GameObject* car = nullptr;
    GameObject* walker = nullptr;
    build([&](EngineServices& en) {
        car = &recorded(en, "car", Vec3(-3.0f, 0.0f, 0.0f));
        car->add_component<BoxCollider>();
        auto& body = car->add_component<Rigidbody>();
        body.use_gravity = false;
        body.velocity = Vec3(12.0f, 0.0f, 0.0f);
        walker = &recorded(en, "walker", Vec3(0.0f));
        walker->add_component<CapsuleCollider>();
        walker->add_component<Rigidbody>().is_kinematic = true;
    });
    step(30);
    EXPECT_EQ(take(), (Strings{"car:hit:walker", "walker:hit:car"}));

    auto& walker_saw = walker->get_component<Recorder>()->hits;
    ASSERT_EQ(walker_saw.size(), 1u);
    EXPECT_EQ(walker_saw[0].collider, car->get_component<BoxCollider>());
    EXPECT_EQ(walker_saw[0].rigidbody, car->get_component<Rigidbody>());
    // This is the speed before the impact. Read after the car has been stopped it would be zero,
    // so the report has to keep the value from before the contact is resolved.
    expect_near(walker_saw[0].other_velocity, Vec3(12.0f, 0.0f, 0.0f));
    expect_near(walker_saw[0].relative_velocity, Vec3(12.0f, 0.0f, 0.0f));

    auto& car_saw = car->get_component<Recorder>()->hits;
    ASSERT_EQ(car_saw.size(), 1u);
    EXPECT_EQ(car_saw[0].rigidbody, walker->get_component<Rigidbody>());
    expect_near(car_saw[0].other_velocity, Vec3(0.0f));
    // Relative velocity is the other side's minus one's own: the walker sees 12 - 0 = 12, the car
    // sees 0 - 12 = -12.
    expect_near(car_saw[0].relative_velocity, Vec3(-12.0f, 0.0f, 0.0f));

    // The kinematic walker holds its place; the car is stopped at its surface.
    expect_near(walker->position(), Vec3(0.0f));
    // The car's half width of 0.5 and the capsule's radius of 0.5 put the car's centre 1 m short
    // of the walker's.
    EXPECT_NEAR(car->position().x, -1.0f, 1e-3f);
    EXPECT_NEAR(car->get_component<Rigidbody>()->velocity.x, 0.0f, 1e-4f);
}

TEST_F(PhysicsCollisions, BodyWithoutSolidsToMeetReportsNothing) {
    // A body passing through a trigger only sees trigger reports, and a
    // kinematic body against scenery is left to the game.
    build([&](EngineServices& en) {
        auto& zone = recorded(en, "zone", Vec3(0.0f)).add_component<BoxCollider>();
        zone.is_trigger = true;
        GameObject& ball = recorded(en, "ball", Vec3(0.0f));
        ball.add_component<SphereCollider>();
        ball.add_component<Rigidbody>().use_gravity = false;
        recorded(en, "wall", Vec3(5.0f, 0.0f, 0.0f)).add_component<BoxCollider>();
        // The lift spans y from 0 to 1 and the wall reaches y = 0.5, so the two do overlap and
        // their silence is not a matter of distance.
        GameObject& lift = recorded(en, "lift", Vec3(5.0f, 0.5f, 0.0f));
        lift.add_component<BoxCollider>();
        lift.add_component<Rigidbody>().is_kinematic = true;
    });
    step(3);
    EXPECT_EQ(take(), (Strings{"zone:enter:ball", "ball:enter:zone"}));
}

struct FallCase {
    Kind kind;
    float rest_height;  // centre height when resting on a ground whose top is at 0.5
};

void PrintTo(const FallCase& c, std::ostream* os) { *os << kind_name(c.kind); }

class PhysicsFalling : public PhysicsFixture, public ::testing::WithParamInterface<FallCase> {};

// One body of each kind drops from y = 4 onto the same ground. The test looks once in mid-fall and
// once long after landing, to tell a body that rests from one that never fell.
TEST_P(PhysicsFalling, BodyFallingOntoStaticBoxStopsOnIt) {
    GameObject* body_object = nullptr;
    build([&](EngineServices& en) {
        recorded(en, "ground", Vec3(0.0f)).add_component<BoxCollider>().size = Vec3(20.0f, 1.0f, 20.0f);
        body_object = &recorded(en, "body", Vec3(0.0f, 4.0f, 0.0f));
        switch (GetParam().kind) {
            case Kind::Box: body_object->add_component<BoxCollider>(); break;
            case Kind::Sphere: body_object->add_component<SphereCollider>(); break;
            case Kind::Capsule: body_object->add_component<CapsuleCollider>(); break;
        }
        body_object->add_component<Rigidbody>();
    });
    step(20);
    EXPECT_LT(body_object->get_component<Rigidbody>()->velocity.y, -2.0f) << "still falling";
    // Long enough to land and settle. A body that bounced or sank and was lifted again would show
    // up as further hits in the journal below.
    step(100);
    EXPECT_NEAR(body_object->position().y, GetParam().rest_height, 1e-3f);
    EXPECT_NEAR(body_object->get_component<Rigidbody>()->velocity.y, 0.0f, 1e-4f);
    EXPECT_EQ(take(), (Strings{"ground:hit:body", "body:hit:ground"}));
    auto& ground_saw = e.find("ground")->get_component<Recorder>()->hits;
    ASSERT_EQ(ground_saw.size(), 1u);
    // A speed this high can be reported only if it is taken before the landing brings the body to
    // rest.
    EXPECT_LT(ground_saw[0].other_velocity.y, -5.0f);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsFalling,
                         ::testing::Values(FallCase{Kind::Box, 1.0f}, FallCase{Kind::Sphere, 1.0f},
                                           FallCase{Kind::Capsule, 1.5f}),
                         [](const ::testing::TestParamInfo<FallCase>& info) {
                             return std::string(kind_name(info.param.kind));
                         });

TEST_F(PhysicsCollisions, BoxRestingAcrossTwoBoxesStaysInContact) {
    // Pushing out once per touching box would lift the body off and make it
    // land (and report) again and again.
    GameObject* crate = nullptr;
    build([&](EngineServices& en) {
        // The two boxes meet at x = 0, right under the crate's middle, so the crate touches both
        // at the same depth in the same step.
        recorded(en, "left", Vec3(-1.0f, 0.0f, 0.0f)).add_component<BoxCollider>().size = Vec3(2.0f, 1.0f, 2.0f);
        recorded(en, "right", Vec3(1.0f, 0.0f, 0.0f)).add_component<BoxCollider>().size = Vec3(2.0f, 1.0f, 2.0f);
        crate = &recorded(en, "crate", Vec3(0.0f, 2.0f, 0.0f));
        crate->add_component<BoxCollider>();
        crate->add_component<Rigidbody>();
    });
    step(120);
    EXPECT_NEAR(crate->position().y, 1.0f, 1e-3f);
    // One hit for each of the two boxes. A higher count would mean that the crate had left the
    // ground and landed again.
    EXPECT_EQ(crate->get_component<Recorder>()->hits.size(), 2u);
}

// Guards against results that depend on addresses, on hashing order or on state left over from an
// earlier engine. The comparison is exact, because a tiny difference in one contact grows as
// bodies push each other.
TEST_F(PhysicsCollisions, SameSceneRunsTheSameTwice) {
    auto run = [](std::vector<Vec3>& out) {
        Engine en;
        en.log().set_echo(false);
        en.time().set_fixed_delta_time(kDt);
        en.load_scene_now("t", [](EngineServices& x) {
            x.create("ground").add_component<BoxCollider>().size = Vec3(20.0f, 1.0f, 20.0f);
            for (int i = 0; i < 12; ++i) {
                GameObject& o = x.create("b");
                // The height step of 0.8 is less than the shapes' own height, so neighbours
                // overlap and push each other from the first step. The offsets in x and z make
                // them slide off sideways rather than stack neatly.
                o.set_position(Vec3(0.3f * static_cast<float>(i % 3), 1.5f + 0.8f * static_cast<float>(i), 0.2f * i));
                if (i % 3 == 0) o.add_component<BoxCollider>();
                if (i % 3 == 1) o.add_component<SphereCollider>();
                if (i % 3 == 2) o.add_component<CapsuleCollider>();
                o.add_component<Rigidbody>().mass = 1.0f + static_cast<float>(i);
            }
        });
        for (int i = 0; i < 90; ++i) en.frame(kDt);
        // The list is in the same order in both runs, so the index in a failure message names the
        // same object in each.
        for (auto& o : en.objects()) out.push_back(o->position());
    };
    std::vector<Vec3> first, second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "object " << i;
}

// ---------------------------------------------------------------- bodies

struct ForceCase {
    ForceMode mode;
    float velocity_at_once;  // before any step
    float velocity_after_step;
};

class PhysicsForceModes : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(PhysicsForceModes, PushOfTwoOnMassTwo) {
    Rigidbody* body = nullptr;
    build([&](EngineServices& en) {
        body = &en.create("body").add_component<Rigidbody>();
        body->use_gravity = false;
        body->mass = 2.0f;
    });
    // No step has run yet. Impulse and VelocityChange alter the velocity right here, while Force
    // and Acceleration are gathered until the next step.
    body->add_force(Vec3(2.0f, 0.0f, 0.0f), GetParam().mode);
    EXPECT_NEAR(body->velocity.x, GetParam().velocity_at_once, 1e-6f);
    step();
    EXPECT_NEAR(body->velocity.x, GetParam().velocity_after_step, 1e-5f);
    // The body moves with the velocity it has after the push, not the one it had before, so the
    // whole new speed counts for the first step.
    EXPECT_NEAR(body->game_object().position().x, GetParam().velocity_after_step * kDt, 1e-6f);
    // A gathered push must be cleared once used; if it stayed, Force would show twice kDt after
    // this second step.
    step();
    EXPECT_NEAR(body->velocity.x, GetParam().velocity_after_step, 1e-5f) << "a force acts for one step only";
}

// With a push of 2 and a mass of 2, Force gives 2 / 2 * kDt and Impulse 2 / 2 = 1. Acceleration
// and VelocityChange leave the mass out, giving 2 * kDt and 2.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 0.0f, kDt},
                                           ForceCase{ForceMode::Acceleration, 0.0f, 2.0f * kDt},
                                           ForceCase{ForceMode::Impulse, 1.0f, 1.0f},
                                           ForceCase{ForceMode::VelocityChange, 2.0f, 2.0f}));

using PhysicsBodies = PhysicsFixture;

// Gravity is left on for both bodies, so it too has to be ignored. They share one spot but carry
// no colliders, so they cannot push each other.
TEST_F(PhysicsBodies, FrozenOrKinematicBodyIgnoresForcesAndGravity) {
    Rigidbody* frozen = nullptr;
    Rigidbody* kinematic = nullptr;
    build([&](EngineServices& en) {
        frozen = &en.create("frozen").add_component<Rigidbody>();
        frozen->freeze_all = true;
        kinematic = &en.create("kinematic").add_component<Rigidbody>();
        kinematic->is_kinematic = true;
    });
    for (Rigidbody* b : {frozen, kinematic}) {
        for (ForceMode m : {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange}) {
            b->add_force(Vec3(5.0f, 5.0f, 5.0f), m);
            b->add_torque(Vec3(5.0f, 5.0f, 5.0f), m);
        }
    }
    step(30);
    for (Rigidbody* b : {frozen, kinematic}) {
        SCOPED_TRACE(b->game_object().name());
        // Exact comparison is right here: nothing at all may be added, not even a rounding error
        // from turning by zero.
        EXPECT_EQ(b->game_object().position(), Vec3(0.0f));
        EXPECT_EQ(b->game_object().rotation(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(b->velocity, Vec3(0.0f));
        EXPECT_EQ(b->angular_velocity, Vec3(0.0f));
    }
}

// The quarter turn about y takes the body's z axis to world +x and its x axis to world -z, so (0,
// 0, 2) becomes (2, 0, 0) and (1, 0, 0) becomes (0, 0, -1). VelocityChange acts at once, so no
// step is needed.
TEST_F(PhysicsBodies, RelativePushesUseTheBodysOwnAxes) {
    Rigidbody* body = nullptr;
    build([&](EngineServices& en) {
        GameObject& o = en.create("body");
        o.set_euler_angles(Vec3(0.0f, 90.0f, 0.0f));  // forward now points along +x
        body = &o.add_component<Rigidbody>();
    });
    body->add_relative_force(Vec3(0.0f, 0.0f, 2.0f), ForceMode::VelocityChange);
    body->add_relative_torque(Vec3(1.0f, 0.0f, 0.0f), ForceMode::VelocityChange);
    expect_near(body->velocity, Vec3(2.0f, 0.0f, 0.0f));
    expect_near(body->angular_velocity, Vec3(0.0f, 0.0f, -1.0f));
}

TEST_F(PhysicsBodies, SpinTurnsTheBodyAboutWorldAxes) {
    Rigidbody* body = nullptr;
    build([&](EngineServices& en) {
        body = &en.create("body").add_component<Rigidbody>();
        body->use_gravity = false;
        // Without this, drag would slow the spin and the turn would fall short of the quarter
        // expected below.
        body->angular_drag = 0.0f;
        body->angular_velocity = Vec3(0.0f, glm::half_pi<float>(), 0.0f);
    });
    // Sixty steps make one second, and half pi radians in a second is a quarter turn, which takes
    // forward from +z to +x.
    step(60);
    expect_near(body->game_object().forward(), Vec3(1.0f, 0.0f, 0.0f), 1e-3f);
}

TEST_F(PhysicsBodies, GravityThenDragEachStep) {
    Rigidbody* body = nullptr;
    build([&](EngineServices& en) {
        body = &en.create("body").add_component<Rigidbody>();
        body->drag = 2.0f;
        body->velocity = Vec3(6.0f, 0.0f, 0.0f);
    });
    e.physics().gravity = Vec3(0.0f, -10.0f, 0.0f);
    step();
    // Drag divides the velocity by 1 + drag * step, here 1 / (1 + 2 / 60) = 0.968. It also scales
    // the speed that gravity has just added, -0.1667 to -0.1613, which fixes the order: with drag
    // first, y would stay at -0.1667.
    const float keep = 1.0f / (1.0f + 2.0f * kDt);
    expect_near(body->velocity, Vec3(6.0f * keep, -10.0f * kDt * keep, 0.0f), 1e-5f);
    // The position moves by the velocity after both changes.
    expect_near(body->game_object().position(), body->velocity * kDt, 1e-6f);
}

// ---------------------------------------------------------------- rays

using PhysicsRaycast = PhysicsFixture;

TEST_F(PhysicsRaycast, NearestOfSeveralInALineIsHit) {
    // Registered far to near, so the first registered is not the answer.
    Collider* nearest = nullptr;
    Rigidbody* carrier = nullptr;
    build([&](EngineServices& en) {
        for (float x : {15.0f, 10.0f}) {
            en.create("box").set_position(Vec3(x, 0.0f, 0.0f));
            en.objects().back()->add_component<BoxCollider>().size = Vec3(2.0f);
        }
        // The near box has no body of its own. The hit must find the one on its parent, as a
        // contact report would.
        GameObject& parent = en.create("carrier");
        parent.set_position(Vec3(5.0f, 0.0f, 0.0f));
        carrier = &parent.add_component<Rigidbody>();
        carrier->is_kinematic = true;
        GameObject& child = en.create("near", &parent);
        nearest = &child.add_component<BoxCollider>();
        static_cast<BoxCollider*>(nearest)->size = Vec3(2.0f);
    });
    RaycastHit hit;
    // The direction is 3 long on purpose. Distance is in world units and not in multiples of the
    // direction: the near face is at 5 - 1 = 4, where an unnormalised ray would give 4 / 3.
    ASSERT_TRUE(e.physics().raycast(Vec3(0.0f), Vec3(3.0f, 0.0f, 0.0f), hit));
    EXPECT_EQ(hit.collider, nearest);
    EXPECT_EQ(hit.rigidbody, carrier);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    expect_near(hit.point, Vec3(4.0f, 0.0f, 0.0f));
    expect_near(hit.normal, Vec3(-1.0f, 0.0f, 0.0f));
}

struct RayCase {
    const char* name;
    Kind kind;
    Vec3 euler;
    Vec3 origin;
    Vec3 direction;
    // Measured in world units from the origin to the surface, whatever the length of the
    // direction.
    float distance;
    Vec3 normal;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

// The target stands at z = 10 in each case; what varies is its shape, its turn and the ray.
class PhysicsRayShapes : public PhysicsFixture, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRayShapes, HitPointDistanceAndOutwardNormal) {
    const RayCase& rc = GetParam();
    build([&](EngineServices& en) {
        GameObject& o = en.create("target");
        o.set_position(Vec3(0.0f, 0.0f, 10.0f));
        o.set_euler_angles(rc.euler);
        add_shape(o, rc.kind);
    });
    RaycastHit hit;
    ASSERT_TRUE(e.physics().raycast(rc.origin, rc.direction, hit));
    EXPECT_NEAR(hit.distance, rc.distance, 1e-4f);
    // The point is rebuilt from the expected distance, so a hit with the right distance but a
    // point measured elsewhere fails.
    expect_near(hit.point, rc.origin + glm::normalize(rc.direction) * rc.distance);
    expect_near(hit.normal, rc.normal);
}

// The turned box has its near edge at 10 - sqrt(2) = 8.586 when x = 0; its face falls back one for
// one with x, which adds 0.5 at x = 0.5. The sphere at x = 0.6 has sqrt(1 - 0.36) = 0.8 left along
// z, hence 9.2. The capsule's half height of 1.5 gives 8.5 from above and, lying along z, 8.5 at
// its end.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsRayShapes,
    ::testing::Values(RayCase{"BoxFace", Kind::Box, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 9.0f, {0, 0, -1}},
                      RayCase{"TurnedBoxFace",
                              Kind::Box,
                              {0, 45, 0},
                              {0.5f, 0, 0},
                              {0, 0, 1},
                              10.0f - std::sqrt(2.0f) + 0.5f,
                              {std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},
                      RayCase{
                          "SphereOffCentre", Kind::Sphere, {0, 0, 0}, {0.6f, 0, 0}, {0, 0, 1}, 9.2f, {0.6f, 0, -0.8f}},
                      RayCase{"CapsuleSide", Kind::Capsule, {0, 0, 0}, {0, 0.8f, 0}, {0, 0, 1}, 9.5f, {0, 0, -1}},
                      RayCase{"CapsuleTop", Kind::Capsule, {0, 0, 0}, {0, 10, 10}, {0, -1, 0}, 8.5f, {0, 1, 0}},
                      RayCase{"LyingCapsuleEnd", Kind::Capsule, {90, 0, 0}, {0, 0, 0}, {0, 0, 5}, 8.5f, {0, 0, -1}}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsRaycast, DistanceLayersAndParticipationFilterHits) {
    GameObject* wall = nullptr;
    // Four things stand in one line at x = 5, 10, 20 and 30, so whichever a filter lets through
    // first is named by the hit.
    build([&](EngineServices& en) {
        GameObject& ignored = en.create("ignored");  // the layer rays skip unless asked
        ignored.set_position(Vec3(5.0f, 0.0f, 0.0f));
        ignored.set_layer(engine::kIgnoreRaycastLayer);
        ignored.add_component<BoxCollider>().size = Vec3(2.0f);
        wall = &en.create("wall");
        wall->set_position(Vec3(10.0f, 0.0f, 0.0f));
        wall->add_component<BoxCollider>().size = Vec3(2.0f);
        GameObject& zone = en.create("zone");
        zone.set_position(Vec3(20.0f, 0.0f, 0.0f));
        auto& z = zone.add_component<BoxCollider>();
        z.size = Vec3(2.0f);
        z.is_trigger = true;
        GameObject& far = en.create("far");
        far.set_position(Vec3(30.0f, 0.0f, 0.0f));
        far.set_layer(9);
        far.add_component<SphereCollider>();
    });
    auto& physics = e.physics();
    const Vec3 o(0.0f), x(1.0f, 0.0f, 0.0f);
    RaycastHit hit;

    ASSERT_TRUE(physics.raycast(o, x, hit));
    EXPECT_EQ(hit.game_object().name(), "wall");
    EXPECT_NEAR(hit.distance, 9.0f, 1e-5f);
    // The wall's near face is at 9, so a limit of 8.5 stops short of it and 9.5 reaches it.
    EXPECT_FALSE(physics.raycast(o, x, hit, 8.5f));
    EXPECT_TRUE(physics.raycast(o, x, hit, 9.5f));
    // A direction of zero length has nothing to normalise and must give a plain miss.
    EXPECT_FALSE(physics.raycast(o, Vec3(0.0f), hit));

    // With all layers asked for, the nearer box counts again.
    ASSERT_TRUE(physics.raycast(o, x, hit, 1e9f, ~engine::LayerMask{0}));
    EXPECT_EQ(hit.game_object().name(), "ignored");
    // A mask with one bit set passes over the three nearer things, so distance alone does not
    // decide. The sphere's surface is at 30 - 0.5 = 29.5.
    ASSERT_TRUE(physics.raycast(o, x, hit, 1e9f, engine::LayerMask{1} << 9));
    EXPECT_EQ(hit.game_object().name(), "far");
    EXPECT_NEAR(hit.distance, 29.5f, 1e-5f);

    // A ray from inside a shape passes out of it.
    ASSERT_TRUE(physics.raycast(Vec3(5.0f, 0.0f, 0.0f), x, hit, 1e9f, ~engine::LayerMask{0}));
    EXPECT_EQ(hit.game_object().name(), "wall");
    // From the middle of the box at 5 to the wall's face at 9.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);

    // Switched off, the wall lets the ray through to the trigger behind it.
    wall->set_active(false);
    ASSERT_TRUE(physics.raycast(o, x, hit));
    EXPECT_EQ(hit.game_object().name(), "zone");
    // Triggers are hit by rays like solids: the zone's near face is at 20 - 1 = 19.
    EXPECT_NEAR(hit.distance, 19.0f, 1e-5f);
}

// ---------------------------------------------------------------- sphere queries

using PhysicsOverlap = PhysicsFixture;

// A query for what touches a sphere has to test real shapes, keep registration order and honour
// layers and switches. The list is laid out so that a test by bounds alone would let in the three
// named "out".
TEST_F(PhysicsOverlap, ShapesMeetingTheSphereAreFoundInRegistrationOrder) {
    // A sphere of radius 2 at the origin. Every "out" shape has bounds that
    // meet the sphere's; the turned shapes are in only because of their turn.
    struct Placed {
        const char* name;
        Kind kind;
        Vec3 at;
        Vec3 euler;
    };
    // The sphere at (2.2, -2.2) is 3.11 away, more than 2 + 1. The box corner at (1.6, 1.6) is
    // 2.26 away. The lying capsule's end at (-0.5, 0, 2.4) is 2.45 away, within 2 + 0.5, while
    // standing at the same offset it would be 2.83 away. Turned, the box reaches x = -3.3 + 1.41 =
    // -1.89; unturned it would stop at -2.3. "touching" is at exactly 3 = 2 + 1 and counts.
    const Placed placed[] = {
        {"sphere_out", Kind::Sphere, {2.2f, -2.2f, 0.0f}, {0, 0, 0}},
        {"lying_capsule", Kind::Capsule, {-1.5f, 0.0f, 2.4f}, {0, 0, 90}},
        {"box_corner_out", Kind::Box, {2.6f, 2.6f, 0.0f}, {0, 0, 0}},
        {"zone", Kind::Box, {0.0f, 0.0f, -2.9f}, {0, 0, 0}},
        {"turned_box", Kind::Box, {-3.3f, 0.0f, 0.0f}, {0, 0, 45}},
        {"standing_capsule_out", Kind::Capsule, {1.5f, 0.0f, 2.4f}, {0, 0, 0}},
        {"sphere", Kind::Sphere, {0.0f, -2.9f, 0.0f}, {0, 0, 0}},
        {"ignored", Kind::Box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}},
        {"switched_off", Kind::Sphere, {0.0f, 0.0f, 0.0f}, {0, 0, 0}},
        {"disabled", Kind::Sphere, {0.0f, 0.0f, 0.0f}, {0, 0, 0}},
        {"touching", Kind::Sphere, {3.0f, 0.0f, 0.0f}, {0, 0, 0}},
    };
    build([&](EngineServices& en) {
        for (const Placed& p : placed) {
            GameObject& o = en.create(p.name);
            o.set_position(p.at);
            o.set_euler_angles(p.euler);
            add_shape(o, p.kind);
        }
        // These changes come after all shapes are registered, so they cannot alter the order of
        // the answers.
        en.find("zone")->get_component<Collider>()->is_trigger = true;
        en.find("ignored")->set_layer(engine::kIgnoreRaycastLayer);
        en.find("switched_off")->set_active(false);
        en.find("disabled")->get_component<Collider>()->set_enabled(false);
    });
    auto names = [](const std::vector<Collider*>& found) {
        Strings out;
        for (const Collider* c : found) out.push_back(c->game_object().name());
        return out;
    };
    std::vector<Collider*> found{nullptr, nullptr};  // stale contents are dropped
    // The returned count and the length of the list must agree; both are checked, here through the
    // names.
    EXPECT_EQ(e.physics().overlap_sphere(Vec3(0.0f), 2.0f, found), 5u);
    EXPECT_EQ(names(found), (Strings{"lying_capsule", "zone", "turned_box", "sphere", "touching"}));
    // With all layers, the ignored box appears in its registered place, before "touching", and not
    // at the end.
    EXPECT_EQ(e.physics().overlap_sphere(Vec3(0.0f), 2.0f, found, ~engine::LayerMask{0}), 6u);
    EXPECT_EQ(names(found), (Strings{"lying_capsule", "zone", "turned_box", "sphere", "ignored", "touching"}));

    // The query follows the shapes where they are now, and finds nothing for a negative radius.
    e.find("sphere")->set_position(Vec3(0.0f, -3.1f, 0.0f));
    // The sphere's near point is now at 3.1 - 1 = 2.1, beyond the radius of 2. No step is run
    // after the move.
    EXPECT_EQ(e.physics().overlap_sphere(Vec3(0.0f), 2.0f, found, engine::LayerMask{1}), 4u);
    EXPECT_EQ(names(found), (Strings{"lying_capsule", "zone", "turned_box", "touching"}));
    EXPECT_EQ(e.physics().overlap_sphere(Vec3(0.0f), -1.0f, found), 0u);
    EXPECT_TRUE(found.empty());
}

// ---------------------------------------------------------------- queries among many colliders

using PhysicsQueries = PhysicsFixture;

// Spheres strewn over a wide square, some carried by parents that move them,
// some much larger than the spaces between the rest. Between rounds of
// queries they move (by themselves, with their parent, far out of the
// square), grow and shrink, change layer, switch off and on, go and come;
// every answer must be the one a plain walk over all of them gives.
TEST_F(PhysicsQueries, AnswersMatchAPlainWalkWhileCollidersMoveGrowAndGo) {
    // A fixed seed makes a failure repeatable, and the round and query numbers in the messages
    // then point to the same scene.
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Needs n of at least 1, since n - 1 would wrap around for 0.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    auto spot = [&] { return Vec3(uniform(-150.0f, 150.0f), uniform(-3.0f, 3.0f), uniform(-150.0f, 150.0f)); };
    std::vector<SphereCollider*> spheres;  // in registration order
    std::vector<GameObject*> carriers;
    // Used while building and again for newcomers. It appends to the list as it registers, so the
    // list keeps the registration order that the sphere queries are compared by.
    auto add_sphere = [&](EngineServices& en) {
        // About three in ten get a parent, so moving a carrier moves spheres whose own position
        // was not written.
        GameObject* parent = carriers.empty() || uniform(0.0f, 1.0f) < 0.7f ? nullptr : carriers[pick(carriers.size())];
        GameObject& o = en.create("s" + std::to_string(spheres.size()), parent);
        o.set_position(spot());
        if (uniform(0.0f, 1.0f) < 0.3f) o.set_layer(9);
        auto& c = o.add_component<SphereCollider>();
        // About three in a hundred are very large, which puts them across many of the spaces that
        // the small ones fit into.
        c.radius = uniform(0.0f, 1.0f) < 0.03f ? uniform(20.0f, 50.0f) : uniform(0.2f, 3.0f);
        spheres.push_back(&c);
    };
    build([&](EngineServices& en) {
        for (int i = 0; i < 12; ++i) {
            carriers.push_back(&en.create("carrier"));
            carriers.back()->set_position(spot());
        }
        for (int i = 0; i < 600; ++i) add_sphere(en);
    });

    // The filter that the engine should apply, written out plainly: the collider takes part and
    // its layer's bit is set in the mask.
    auto takes_part = [](const SphereCollider& c, engine::LayerMask layers) {
        return c.participating() && ((layers >> c.game_object().layer()) & 1u);
    };
    // The first sphere the ray enters (one holding the origin is passed
    // through), the earlier registered of two at one distance.
    auto walk_ray = [&](Vec3 o, Vec3 d, float max_distance, engine::LayerMask layers) {
        d = glm::normalize(d);
        std::optional<std::pair<float, Collider*>> best;
        for (SphereCollider* c : spheres) {
            if (!takes_part(*c, layers)) continue;
            const Vec3 m = o - c->game_object().position();
            const float r = c->radius, b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
            // Skips a sphere that holds the origin, one that lies behind, and one that the line
            // misses. For a sphere of radius 1 straight ahead at 10, b = -10 and cc = 99, so b * b
            // - cc = 1 and the distance is 10 - 1 = 9.
            if (cc < 0.0f || b > 0.0f || b * b - cc < 0.0f) continue;
            const float t = std::max(0.0f, -b - std::sqrt(b * b - cc));
            // The strict comparison keeps the first registered when two distances are equal.
            if (t <= max_distance && (!best || t < best->first)) best = std::make_pair(t, c);
        }
        return best;
    };
    // Walks in registration order, so the result can be compared with the engine's as a whole
    // list. A surface exactly at the radius counts, as it does in the overlap test.
    auto walk_sphere = [&](Vec3 at, float radius, engine::LayerMask layers) {
        std::vector<Collider*> out;
        for (SphereCollider* c : spheres)
            if (takes_part(*c, layers) && glm::length(at - c->game_object().position()) - c->radius <= radius)
                out.push_back(c);
        return out;
    };

    std::vector<Collider*> found;
    int hits = 0;
    // Each round changes some spheres at random and then puts the same questions to the engine and
    // to the plain walks.
    for (int round = 0; round < 40; ++round) {
        // Setting an extent (a newcomer's too) has the grid look at everything
        // again, so most rounds keep to moves, to test keeping up with those.
        const bool grow_and_go = round % 5 == 4;
        for (int k = 0; k < 25; ++k) {
            SphereCollider& c = *spheres[pick(spheres.size())];
            GameObject& o = c.game_object();
            // One of nine changes. Cases 3 and 8 do nothing outside the grow-and-go rounds, so
            // those rounds simply have fewer changes.
            switch (pick(9)) {
                case 0: o.set_position(o.position() + Vec3(uniform(-4.0f, 4.0f), 0.0f, uniform(-4.0f, 4.0f))); break;
                case 1: o.set_position(spot()); break;
                // Far beyond the square of 150, so a sphere can leave the crowded region
                // altogether and later be drawn back by case 1.
                case 2: o.set_position(Vec3(uniform(-2000.0f, 2000.0f), 0.0f, uniform(-2000.0f, 2000.0f))); break;
                case 3:
                    if (grow_and_go)
                        c.radius = uniform(0.0f, 1.0f) < 0.2f ? uniform(20.0f, 60.0f) : uniform(0.2f, 3.0f);
                    break;
                case 4: o.set_active(!o.active_self()); break;
                case 5: c.set_enabled(!c.enabled()); break;
                case 6: o.set_layer(o.layer() == 9 ? 0 : 9); break;
                case 7: {
                    GameObject& carrier = *carriers[pick(carriers.size())];
                    carrier.set_position(carrier.position() +
                                         Vec3(uniform(-30.0f, 30.0f), 0.0f, uniform(-30.0f, 30.0f)));
                    // A turn moves carried spheres around the carrier although their local
                    // positions stay the same.
                    carrier.rotate(Vec3(0.0f, uniform(0.0f, 90.0f), 0.0f));
                    break;
                }
                case 8:
                    if (!grow_and_go) break;
                    // Gone at the end of the frame below; a newcomer may take its place in the grid.
                    e.destroy(o);
                    // The plain walk must stop counting it now, and erasing in place keeps the
                    // others in registration order while the newcomer goes to the end.
                    spheres.erase(std::find(spheres.begin(), spheres.end(), &c));
                    add_sphere(e);
                    break;
            }
        }
        // Other odd rounds run no step, so their queries must see the changes straight away. A
        // round that destroys spheres always steps, because they are gone only at the end of a
        // frame while the list has already dropped them.
        if (round % 2 == 0 || grow_and_go) step();
        for (int q = 0; q < 60; ++q) {
            // Every fifth ray starts well outside the square, at z = -400, so a search has to cope
            // with an origin where nothing lies.
            const Vec3 o = q % 5 == 0 ? Vec3(uniform(-400.0f, 400.0f), 0.0f, -400.0f) : spot();
            // Nearly level, because the spheres stay within 3 m of y = 0 when placed and a steep
            // ray would soon leave them.
            Vec3 d(uniform(-1.0f, 1.0f), uniform(-0.05f, 0.05f), uniform(-1.0f, 1.0f));
            // Some rays have exactly zero along x or z, which a walk from cell to cell must not
            // divide by. One of the two is always set, so the direction is never zero.
            if (q % 7 == 0) d = Vec3(q % 2 ? 1.0f : 0.0f, q % 3 ? 0.0f : -1.0f, q % 2 ? 0.0f : -1.0f);
            const float max_distance = q % 3 == 0 ? 1e9f : uniform(1.0f, 300.0f);
            const engine::LayerMask layers = q % 4 == 0 ? engine::LayerMask{1} << 9 : engine::kDefaultRaycastLayers;
            const auto want = walk_ray(o, d, max_distance, layers);
            RaycastHit hit;
            // The direction is passed as it is, not normalised, while the plain walk normalises
            // its own copy; the distances still have to agree.
            const bool got = e.physics().raycast(o, d, hit, max_distance, layers);
            ASSERT_EQ(got, want.has_value()) << "round " << round << " ray " << q;
            if (!got) continue;
            ++hits;
            // Two spheres entered at one distance may give either; a wrong one
            // lies further on. A grazing ray's distance is rounded differently.
            if (hit.collider != want->second) {
                EXPECT_NEAR(hit.distance, want->first, 1e-3f) << "round " << round << " ray " << q;
            }
            // The allowance grows with distance, since rounding does: at 300 m it is 0.001 + 0.03.
            EXPECT_NEAR(hit.distance, want->first, 1e-3f + 1e-4f * want->first) << "round " << round << " ray " << q;

            const Vec3 at = spot();
            // Every tenth query is wide enough to take in a large part of the square, the others
            // cover a few spheres or none.
            const float radius = q % 10 == 0 ? uniform(40.0f, 120.0f) : uniform(0.0f, 12.0f);
            e.physics().overlap_sphere(at, radius, found, layers);
            // Contents and order must both match; the previous answer left in found must have been
            // dropped.
            ASSERT_EQ(found, walk_sphere(at, radius, layers)) << "round " << round << " sphere " << q;
        }
    }
    EXPECT_GT(hits, 500);  // the rays mostly meet something, so the comparison says something
}

// A ray crossing the whole of a wide field finds the one thing at its far
// end, in every direction across the grid; a wall far larger than the spaces
// between things is met in its middle, from either side; and something met
// beyond the nearest cells is still nearer than a big shape met earlier on.
TEST_F(PhysicsQueries, LongRaysAndShapesLargerThanTheSpacingBetweenThings) {
    build([&](EngineServices& en) {
        // A field of small posts 10 m apart, each 1 m under the rays' height.
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 40; ++j) {
                GameObject& post = en.create("post");
                post.set_position(Vec3(float(i) * 10.0f - 195.0f, -1.5f, float(j) * 10.0f - 195.0f));
                post.add_component<SphereCollider>().radius = 0.5f;
            }
        GameObject& wall = en.create("wall");
        wall.set_position(Vec3(0.0f, 0.0f, 0.0f));
        // The box is 300 long and 2 thick, so most of the places where a ray can meet it are far
        // from its centre. A search that files it under its centre alone would miss it.
        wall.add_component<BoxCollider>().size = Vec3(2.0f, 4.0f, 300.0f);
        for (Vec3 at : {Vec3(-230.0f, 0.0f, -230.0f), Vec3(230.0f, 0.0f, 230.0f), Vec3(230.0f, 0.0f, -230.0f)}) {
            GameObject& target = en.create("target");
            target.set_position(at);
            target.add_component<SphereCollider>().radius = 1.0f;
        }
    });
    RaycastHit hit;
    // Corner to corner along a diagonal that misses the wall's ends.
    const Vec3 corner(-230.0f, 0.0f, 230.0f);
    struct Case {
        Vec3 from, to;
        const char* name;
    };
    for (const Case& c : {Case{corner, Vec3(-230.0f, 0.0f, -230.0f), "target"},  // along the west edge
                          Case{Vec3(-230.0f, 0.0f, -230.0f), Vec3(230.0f, 0.0f, -230.0f), "target"},
                          Case{Vec3(230.0f, 0.0f, -230.0f), Vec3(230.0f, 0.0f, 230.0f), "target"},
                          Case{Vec3(-250.0f, 0.0f, 100.0f), Vec3(0.0f, 0.0f, 100.0f), "wall"},
                          Case{Vec3(250.0f, 0.0f, -120.0f), Vec3(0.0f, 0.0f, -120.0f), "wall"}}) {
        // The ray starts 1.5 from the named point because two of those points are centres of
        // targets of radius 1; started there, it would begin inside one.
        const Vec3 d = glm::normalize(c.to - c.from);
        ASSERT_TRUE(e.physics().raycast(c.from + d * 1.5f, d, hit)) << c.name;
        EXPECT_EQ(hit.game_object().name(), c.name);
    }
    // Diagonally across every post row, the posts below the ray, up to a target.
    const Vec3 from(-220.0f, 0.0f, -220.0f + 0.37f);
    // Aimed at the far target, the line crosses the wall's face at x = -1 near z = -0.8, so the
    // wall is what it meets first. The offset of 0.37 keeps it off the exact diagonal.
    const Vec3 d = glm::normalize(Vec3(230.0f, 0.0f, 230.0f) - from);
    ASSERT_TRUE(e.physics().raycast(from, d, hit));
    EXPECT_EQ(hit.game_object().name(), "wall");
    // The posts drop to the ray's height: the first one on the way is hit.
    for (const auto& o : e.objects()) {
        if (o->name() == "post") o->set_position(o->position() + Vec3(0.0f, 1.5f, 0.0f));
    }
    ASSERT_TRUE(e.physics().raycast(Vec3(-195.2f, 0.0f, -200.0f), Vec3(0.0f, 0.0f, 1.0f), hit));
    EXPECT_EQ(hit.game_object().name(), "post");
    // The ray passes 0.2 beside the post's centre, so the surface is sqrt(0.25 - 0.04) =
    // sqrt(0.21) before it, and the centre is 5 m ahead.
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(0.21f), 1e-3f);
    // A sphere query in the middle of the wall finds it though the wall's ends are far away.
    std::vector<Collider*> found;
    // The wall's face at x = 1 is 0.5 from the centre of the query, within 0.6, and the nearest
    // post is several metres off.
    e.physics().overlap_sphere(Vec3(1.5f, 0.0f, 3.0f), 0.6f, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->game_object().name(), "wall");
}

// What changes between two queries counts at once, with no step between:
// a box grown out to the ray, a carried shape whose carrier moved, one put
// far away, a switched off one, and a destroyed one whose place in the grid
// a newcomer takes.
TEST_F(PhysicsQueries, ChangesBetweenQueriesCountWithoutAStep) {
    GameObject* carrier = nullptr;
    BoxCollider* box = nullptr;
    build([&](EngineServices& en) {
        carrier = &en.create("carrier");
        GameObject& carried = en.create("carried", carrier);
        carried.set_local_position(Vec3(0.0f, 0.0f, 40.0f));
        carried.add_component<SphereCollider>().radius = 1.0f;
        GameObject& b = en.create("box");
        b.set_position(Vec3(0.0f, 0.0f, 20.0f));
        box = &b.add_component<BoxCollider>();
        box->size = Vec3(1.0f);
        GameObject& far = en.create("far");
        far.set_position(Vec3(30.0f, 0.0f, 30.0f));
        far.add_component<SphereCollider>().radius = 1.0f;
    });
    step();
    // Gives the name of the first thing met within 1000 m, or "nothing", so each expectation below
    // reads as one comparison of names.
    auto first = [&](Vec3 from, Vec3 dir) {
        RaycastHit hit;
        return e.physics().raycast(from, dir, hit, 1000.0f) ? hit.game_object().name() : std::string("nothing");
    };
    const Vec3 from(-5.0f, 0.0f, 0.0f), east(1.0f, 0.0f, 0.0f), north(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(first(Vec3(0.0f), north), "box");
    // The box ends at z = 20.5, half a metre short of this ray at z = 21.
    EXPECT_EQ(first(from + Vec3(0.0f, 0.0f, 21.0f), east), "nothing");
    box->size = Vec3(1.0f, 1.0f, 3.0f);  // reaches z = 21.5 now
    EXPECT_EQ(first(from + Vec3(0.0f, 0.0f, 21.0f), east), "box");
    box->game_object().set_active(false);
    // The carried sphere stands behind the box on the same line, so it shows once the box is off.
    EXPECT_EQ(first(Vec3(0.0f), north), "carried");
    carrier->set_position(Vec3(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(first(Vec3(0.0f), north), "nothing");
    // The sphere went along to (100, 0, 40) although only its parent was written.
    EXPECT_EQ(first(Vec3(100.0f, 0.0f, 0.0f), north), "carried");
    // The local offset of 40 along z now points along +x, which puts the sphere at (140, 0, 0).
    carrier->set_rotation(engine::euler_degrees(Vec3(0.0f, 90.0f, 0.0f)));  // carries it east of itself
    EXPECT_EQ(first(Vec3(100.0f, 0.0f, 0.0f), north), "nothing");
    EXPECT_EQ(first(Vec3(100.0f, 0.0f, 0.0f), east), "carried");
    GameObject& far = *e.find("far");
    far.set_position(Vec3(5000.0f, 0.0f, 30.0f));
    EXPECT_EQ(first(Vec3(0.0f, 0.0f, 30.0f), east), "nothing");
    // Started at 4000, since from the origin the sphere at 5000 is out of reach whether or not the
    // search can find it.
    EXPECT_EQ(first(Vec3(4000.0f, 0.0f, 30.0f), east), "far");
    e.destroy(far);
    // The destroyed object leaves at the end of this frame, which frees its place before the
    // newcomer is created.
    step();
    e.create("newcomer").add_component<SphereCollider>().radius = 1.0f;
    // Were the newcomer to inherit the old entry's place, it would be found here instead of at the
    // origin.
    EXPECT_EQ(first(Vec3(4000.0f, 0.0f, 30.0f), east), "nothing");
    EXPECT_EQ(first(Vec3(0.0f, 0.0f, -10.0f), north), "newcomer");

    // Handed to another carrier (under one more, neither with colliders of
    // its own), it moves with the new one and no longer with the old; one
    // added under them later moves with them too.
    GameObject& top = e.create("top");
    GameObject& mount = e.create("mount", &top);
    e.find("carried")->set_parent(&mount);  // stays where it is, at x = 140
    // The moved object is two levels above the sphere, so the change has to reach through mount,
    // which has no collider to pass it on.
    top.set_position(Vec3(0.0f, 0.0f, -200.0f));
    EXPECT_EQ(first(Vec3(100.0f, 0.0f, 0.0f), east), "nothing");
    EXPECT_EQ(first(Vec3(100.0f, 0.0f, -200.0f), east), "carried");
    carrier->set_position(Vec3(0.0f));
    // Moving the old carrier must leave the sphere alone; a link kept from before the change of
    // parent would drag it away.
    EXPECT_EQ(first(Vec3(100.0f, 0.0f, -200.0f), east), "carried");
    e.create("late", &mount).add_component<SphereCollider>().radius = 1.0f;
    top.set_position(Vec3(0.0f, 0.0f, -300.0f));
    // The late one was added at mount, at x = 0, and the carried one is still at x = 140, so rays
    // from -10 and from 100 tell them apart.
    EXPECT_EQ(first(Vec3(-10.0f, 0.0f, -300.0f), east), "late");
    EXPECT_EQ(first(Vec3(100.0f, 0.0f, -300.0f), east), "carried");
    e.destroy(*e.find("late"));
    step();
    top.set_position(Vec3(0.0f, 0.0f, -400.0f));
    // Taking one collider out from under mount must leave its neighbour still following top.
    EXPECT_EQ(first(Vec3(100.0f, 0.0f, -400.0f), east), "carried");
}

// A copied collider's extent is its own: growing the copy is seen by the
// next query, and growing the original (a template, in no world) moves
// nothing in the world. Each of two worlds sees its own writes.
TEST_F(PhysicsQueries, ACopysExtentWritesReachItsOwnWorld) {
    GameObject* original = nullptr;
    build([&](EngineServices& en) {
        original = &en.create_template("crate");
        // Both colliders start small, so any hit at x = 2 or beyond has to come from a later write
        // to an extent.
        original->add_component<BoxCollider>().size = Vec3(1.0f);
        original->add_component<CapsuleCollider>().radius = 0.1f;
        en.instantiate(*original, Vec3(0.0f, 0.0f, 10.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    });
    step();
    GameObject* copy = nullptr;
    // The template may be in the same list, so it is ruled out by address, and the name is matched
    // by its beginning only.
    for (const auto& o : e.objects())
        if (o.get() != original && o->name().rfind("crate", 0) == 0) copy = o.get();
    ASSERT_NE(copy, nullptr);
    // Shoots along +z at a chosen x, past the copy at z = 10, so x alone decides whether the shape
    // is wide enough to be hit.
    auto hits_at = [&](EngineServices& en, float x) {
        RaycastHit hit;
        return en.physics().raycast(Vec3(x, 0.0f, -5.0f), Vec3(0.0f, 0.0f, 1.0f), hit, 100.0f);
    };
    EXPECT_FALSE(hits_at(e, 2.0f));
    copy->get_component<BoxCollider>()->size = Vec3(5.0f, 1.0f, 1.0f);  // reaches x = 2.5 now
    EXPECT_TRUE(hits_at(e, 2.0f));
    // The box stops at 2.5, so the hit at 3.5 can come from the capsule alone; both colliders of
    // the copy must pass on their writes.
    copy->get_component<CapsuleCollider>()->radius = 4.0f;  // reaches x = 4
    EXPECT_TRUE(hits_at(e, 3.5f));
    original->get_component<BoxCollider>()->size = Vec3(0.1f);
    EXPECT_TRUE(hits_at(e, 2.0f));

    // A second engine alongside the first: a write that reached the wrong one would leave this
    // world's box at its old width.
    Engine other;
    other.log().set_echo(false);
    BoxCollider* there = nullptr;
    other.load_scene_now("other", [&](EngineServices& en) {
        GameObject& b = en.create("box");
        b.set_position(Vec3(0.0f, 0.0f, 10.0f));
        there = &b.add_component<BoxCollider>();
    });
    EXPECT_FALSE(hits_at(other, 2.0f));
    there->size = Vec3(5.0f, 1.0f, 1.0f);
    EXPECT_TRUE(hits_at(other, 2.0f));
    copy->get_component<BoxCollider>()->size = Vec3(1.0f);
    // The capsule's radius of 4 covers x = 2 too, so both have to shrink before the ray can miss.
    // The other world still holds its wide box.
    copy->get_component<CapsuleCollider>()->radius = 0.1f;
    EXPECT_FALSE(hits_at(e, 2.0f));
    EXPECT_TRUE(hits_at(other, 2.0f));
}

// However the contact of a capsule with a box is found, it is the one the
// full search along the capsule's segment finds, to the last bit: people
// standing on turned and unturned ground, leaning, lying, hanging under a
// box and pressed against its sides.
TEST(PhysicsShapes, CapsuleAgainstBoxIsWhatTheFullSearchFinds) {
    Engine e;
    e.log().set_echo(false);
    std::mt19937 rng(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    GameObject& ground = e.create("ground");
    auto& box = ground.add_component<BoxCollider>();
    GameObject& person = e.create("person");
    auto& capsule = person.add_component<CapsuleCollider>();
    // Lifts the capsule so that the object's position is near its feet, which lets the poses below
    // be placed relative to the ground's surface.
    capsule.center = Vec3(0.0f, 1.0f, 0.0f);
    int touching = 0;
    for (int i = 0; i < 4000; ++i) {
        box.size = Vec3(uniform(0.5f, 60.0f), uniform(0.2f, 4.0f), uniform(0.5f, 60.0f));
        ground.set_position(Vec3(uniform(-50.0f, 50.0f), uniform(-2.0f, 0.0f), uniform(-50.0f, 50.0f)));
        // Four turns of the ground against five poses of the capsule: since 4 and 5 share no
        // factor, all 20 combinations come round every 20 cases, 200 times each.
        const int turn = i % 4;
        ground.set_euler_angles(
            turn == 0 ? Vec3(0.0f) : Vec3(turn == 3 ? uniform(-20.0f, 20.0f) : 0.0f, uniform(0.0f, 360.0f), 0.0f));
        // A height down to 1.0 with a radius up to 0.6 also brings in capsules with no straight
        // part left between their ends.
        capsule.radius = uniform(0.2f, 0.6f);
        capsule.height = uniform(1.0f, 2.5f);
        // The middle of the top face while the ground is not tilted. When it is, this is just a
        // point near the face, which is close enough for a starting place.
        const Vec3 top = ground.position() + Vec3(0.0f, box.size.get().y * 0.5f, 0.0f);
        const int pose = i % 5;
        // Height is spread from slightly sunk in to slightly above, so contacts and near misses
        // both occur. The spread of 30 sideways often passes the box's edge, which brings in its
        // sides and corners.
        Vec3 at = top + Vec3(uniform(-30.0f, 30.0f), uniform(-0.3f, 0.1f), uniform(-30.0f, 30.0f));
        if (pose == 4) at.y = ground.position().y - box.size.get().y * 0.5f - uniform(1.5f, 2.5f);  // hanging under it
        person.set_position(at);
        // Pose 0 stands upright, 1 leans by up to 10 degrees, 2 lies flat, and 3 and 4 are turned
        // at random.
        person.set_euler_angles(
            pose == 0   ? Vec3(0.0f, uniform(0.0f, 360.0f), 0.0f)
            : pose == 1 ? Vec3(uniform(-10.0f, 10.0f), uniform(0.0f, 360.0f), uniform(-10.0f, 10.0f))
            : pose == 2 ? Vec3(90.0f, uniform(0.0f, 360.0f), 0.0f)
                        : Vec3(uniform(0.0f, 360.0f), uniform(0.0f, 360.0f), uniform(0.0f, 360.0f)));
        // Each world shape is worked out once and given to both routes, so a difference can only
        // come from the search itself.
        const engine::shapes::Shape round = engine::shapes::world_shape(capsule);
        const engine::shapes::Shape solid = engine::shapes::world_shape(box);
        const engine::shapes::Contact want = engine::shapes::round_box_by_search(round, solid);
        const engine::shapes::Contact got = engine::shapes::contact(round, solid);
        ASSERT_EQ(got.depth, want.depth) << "case " << i;
        ASSERT_EQ(got.normal, want.normal) << "case " << i;
        // The depth must not depend on which of the two shapes is passed first.
        const engine::shapes::Contact back = engine::shapes::contact(solid, round);
        ASSERT_EQ(back.depth, want.depth) << "case " << i;
        // Depths down to -0.1 are counted, so this takes in near misses as well as overlaps.
        if (want.depth > -0.1f) ++touching;
    }
    // Makes sure that many of the compared pairs were close together, where the choice of route
    // matters, and not merely far apart.
    EXPECT_GT(touching, 500);
}

}  // namespace
