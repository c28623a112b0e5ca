/*
 * Drives player cars, bikes and route-following traffic cars through the real physics step and
 * checks speed, steering, turning circle, walls and stopping. Track and Loop each build a floor
 * with one car, and the tests feed it through the World's axes and keys or through the static
 * VehicleInput, depending on the input mode. They then let time pass and read the controller and
 * the car's position. Most expectations are ranges, so tuning may shift a little without breaking
 * them. The shared input is reset around every test, and the scenes have to be built inside that
 * span.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Physics.hpp"
#include "packages/traffic/CarController.hpp"
#include "packages/traffic/TrafficAiVehicle.hpp"
#include "packages/vehicles/VehicleCamera.hpp"
#include "packages/vehicles/VehicleInput.hpp"
#include "support/World.hpp"

namespace {

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using engine::Vec3;
using pkg::VehicleInput;
using testing_support::World;

// The driving input is shared by the whole program; every test starts from rest.
struct CleanInput : ::testing::Test {
    // CarPhysics and TrafficLanes further down are aliases of this fixture, so the reset runs for
    // both suites.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Tests that drive by the axes set no mode of their own. They rely on this reset to undo the
    // Touch mode that others choose.
    static void reset() { VehicleInput::reset(); }
};

// A driven car on a flat floor, facing +z.
struct Track {
    World w;
    GameObject* car = nullptr;
    engine::Rigidbody* body = nullptr;
    pkg::CarController* drive = nullptr;
    GameObject* wall = nullptr;  // far ahead unless a test moves it

    // The frame length goes to the World, so a test can match it to the physics step when it has
    // to count single updates.
    explicit Track(bool bike = false, float dt = 1.0f / 60.0f) : w(dt) {
        w.build([&](EngineServices& e) {
            auto& floor = e.create("Floor");
            floor.set_position({0, -0.5f, 0});
            floor.add_component<engine::BoxCollider>().size = {20000, 1, 20000};
            car = &e.create("Car");
            car->set_position({0, 0.75f, 0});
            body = &car->add_component<engine::Rigidbody>();
            body->mass = 1200;
            car->add_component<engine::BoxCollider>().size = {2, 1.5f, 4.5f};
            // A BikeController is also a CarController, so one pointer serves both kinds and every
            // test can run on either.
            drive = bike ? &car->add_component<pkg::BikeController>() : &car->add_component<pkg::CarController>();
            drive->body = *body;
            // Setting the flag directly makes the car listen to the input without a player or a
            // way of getting in.
            drive->driven = true;
            wall = &e.create("Wall");
            wall->set_position({0, 5, 5000});
            wall->add_component<engine::BoxCollider>().size = {40, 10, 2};
        });
    }
};

using CarPhysics = CleanInput;

TEST_F(CarPhysics, TouchThrottleIsForwardUnlessZeroThenBack) {
    Track t;
    VehicleInput::mode = pkg::InputMode::Touch;
    VehicleInput::accel_fwd = 1.0f;
    // Reverse is a negative value here. It must be ignored completely, not added, since the sum of
    // the two would be no throttle at all.
    VehicleInput::accel_back = -1.0f;  // both held: forward wins
    t.w.run_for(2.0);
    EXPECT_GT(t.drive->speed(), 10.0f);

    VehicleInput::accel_fwd = 0.0f;  // only reverse: brakes, then backs up
    // The car starts this stretch at more than 10 units per second, so the 4 s have to cover
    // braking to a stand and then backing up, never faster than reverse_speed.
    t.w.run_for(4.0);
    EXPECT_LT(t.drive->speed(), -1.0f);
    EXPECT_GE(t.drive->speed(), -t.drive->reverse_speed - 1e-3f);
}

TEST_F(CarPhysics, TouchSteeringMovesAtMostPointZeroSevenPerStepAndTakesTheTargetWhenCloser) {
    Track t(false, 0.02f);  // one frame, one physics step
    VehicleInput::mode = pkg::InputMode::Touch;
    VehicleInput::steer_amount = 1.0f;
    // Three updates of 0.07 each give 0.21 on the way to the target of 1.
    t.w.step(3);
    EXPECT_NEAR(t.drive->steer(), 0.21f, 1e-5f);
    // Twenty more updates could add 1.4, so an exact 1 shows that the steering stops on its target
    // and does not pass it.
    t.w.step(20);
    EXPECT_FLOAT_EQ(t.drive->steer(), 1.0f);
    // The target is only 0.05 away, less than one update of 0.07, so it is reached in a single
    // step.
    VehicleInput::steer_amount = 0.95f;
    t.w.step();
    EXPECT_FLOAT_EQ(t.drive->steer(), 0.95f) << "closer than a step: taken exactly";
    VehicleInput::steer_amount = -1.0f;
    // One update back towards -1 takes off 0.07, from 0.95 to 0.88, although the target is far
    // away.
    t.w.step();
    EXPECT_NEAR(t.drive->steer(), 0.88f, 1e-5f);
}

TEST_F(CarPhysics, SimpleModeDrivesByTheAxesBrakesOnJumpAndBoostsOnShift) {
    Track t;
    t.w->input().set_axis("Vertical", 1.0f);
    // Thirty seconds are enough to level off near max_speed, which gives the boost below a steady
    // speed to be measured against.
    t.w.run_for(30.0);
    const float top = t.drive->speed();
    EXPECT_NEAR(top, t.drive->max_speed, 1.5f);
    t.w->input().set_key(engine::Key::LeftShift, true);
    t.w.run_for(20.0);
    EXPECT_GT(t.drive->speed(), top + 5.0f) << "boost raises the top speed";
    t.w->input().set_key(engine::Key::LeftShift, false);
    // The throttle is released before braking, so the pedal does not work against the brake.
    t.w->input().set_axis("Vertical", 0.0f);
    t.w.press("Jump");
    t.w.run_for(6.0);
    EXPECT_NEAR(t.drive->speed(), 0.0f, 1e-3f) << "braked to a stand, not into reverse";
}

TEST_F(CarPhysics, FullThrottleForFiveSecondsCoversABelievableDistance) {
    for (bool bike : {false, true}) {
        Track t(bike);
        t.w->input().set_axis("Vertical", 1.0f);
        t.w.run_for(5.0);
        const float z = t.car->position().z;
        // Over 5 s these bounds mean an average speed between 10 and 24 metres per second.
        EXPECT_GT(z, 50.0f) << (bike ? "bike" : "car");  // a sporty 0-100 km/h in about 4 s
        EXPECT_LT(z, 120.0f) << (bike ? "bike" : "car");
        EXPECT_NEAR(t.car->position().y, 0.75f, 0.05f) << "rolls on the floor";
        // The car must still be below its top speed, so the distance reflects acceleration and not
        // a jump straight to the limit.
        EXPECT_LT(t.drive->speed(), t.drive->max_speed);
    }
}

// At town speed a car turns on its tightest circle; faster, the turn rate
// falls, so the circle widens but the car still turns.
TEST_F(CarPhysics, FullLockDrivesASevenMetreCircleAtTownSpeedAndAWiderOneFast) {
    // Returns the measured radius together with the radius the controller reports. Each call uses
    // a fresh Track, so the slow run cannot affect the fast one.
    auto circle_at = [](float kmh) {
        Track t;
        t.w->input().set_axis("Horizontal", 1.0f);
        float min_x = 1e9f, max_x = -1e9f;
        // At 60 frames a second this is 40 s, of which the first 20 are only for getting up to
        // speed.
        for (int i = 0; i < 60 * 40; ++i) {
            // A foot on the pedal holding the speed, as a driver would.
            t.w->input().set_axis("Vertical", t.drive->speed() < kmh / 3.6f ? 1.0f : 0.0f);
            t.w.step();
            if (i < 60 * 20) continue;  // up to speed first
            // Half the spread in x is the radius only if at least one full circle fits in. At 20
            // km/h, or 5.6 m/s, the 20 s cover about 111 m, and a 7 m circle is 44 m round.
            min_x = std::min(min_x, t.car->position().x);
            max_x = std::max(max_x, t.car->position().x);
        }
        return std::make_pair((max_x - min_x) * 0.5f, t.drive->turning_radius());
    };
    const auto [town, tightest] = circle_at(20.0f);
    EXPECT_NEAR(town, tightest, 0.5f);
    EXPECT_GT(town, 6.0f);
    EXPECT_LT(town, 8.0f);
    const float fast = circle_at(100.0f).first;
    // With a town radius of 7, for example, the fast one has to lie between 14 and 60.
    EXPECT_GT(fast, 2.0f * town) << "a fast car does not spin on full lock";
    EXPECT_LT(fast, 60.0f) << "but still turns";
}

TEST_F(CarPhysics, ACarDrivenIntoAWallStopsThere) {
    Track t;
    // The wall is 2 thick, so its near face is at z 59. A car 4.5 long that touches it has its
    // centre at 59 - 2.25 = 56.75, and the check allows 0.2 more.
    t.wall->set_position({0, 5, 60});
    t.w->input().set_axis("Vertical", 1.0f);
    t.w.run_for(12.0);
    EXPECT_NEAR(t.drive->speed(), 0.0f, 0.5f);
    EXPECT_LT(t.car->position().z, 59.0f - 2.25f + 0.2f) << "in front of the wall, not through it";
    EXPECT_GT(t.car->position().z, 50.0f);
}

// Against a wall with the pedal down: at an angle the vehicle turns along the
// wall and drives on; square on it stands, until the player steers off.
TEST_F(CarPhysics, AWallAtAnAngleTurnsTheVehicleAlongItAndSteeringWorksItOffSquareOn) {
    struct Case {
        bool bike;
        float heading;  // degrees off square on
        float steer;    // held once against the wall
        bool gets_away;
    };
    const Case cases[] = {
        {false, 25.0f, 0.0f, true}, {true, 25.0f, 0.0f, true},  {false, 0.0f, 1.0f, true},
        {true, 0.0f, -1.0f, true},  {false, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bike ? "bike" : "car") << " at " << c.heading << " steering " << c.steer);
        Track t(c.bike);
        t.wall->set_position({0, 5, 30});
        // The wall is made 400 wide, because a car sliding along it for seconds could run past the
        // end of the usual 40.
        t.wall->get_component<engine::BoxCollider>()->size = engine::Vec3(400, 10, 2);
        t.car->set_euler_angles({0, c.heading, 0});
        t.w->input().set_axis("Vertical", 1.0f);
        t.w.run_for(3.0);  // into the wall at about 60 km/h
        ASSERT_LT(t.car->position().z, 29.0f) << "stopped by the wall, not through it";
        // Steering starts only now, so the cases square on have run up straight and are already
        // standing at the wall.
        t.w->input().set_axis("Horizontal", c.steer);
        const Vec3 at = t.car->position();
        t.w.run_for(3.0);
        // The wall runs along x, so this is the distance travelled beside it. The cases steer both
        // ways, hence the absolute value.
        const float along = std::abs(t.car->position().x - at.x);
        EXPECT_LT(t.car->position().z, 29.0f);
        // The last case is the one that must stay put: pedal down, square on and no steering, it
        // may creep less than 0.5 in 3 s.
        if (c.gets_away) {
            EXPECT_GT(along, 8.0f) << "drives on along the wall";
            EXPECT_GT(std::abs(t.drive->speed()), 3.0f);
        } else {
            EXPECT_LT(along, 0.5f) << "square on with no steering it stands";
            EXPECT_NEAR(t.drive->speed(), 0.0f, 0.5f);
        }
    }
}

TEST_F(CarPhysics, ALeftCarBrakesToAStandWhenHeldIdleAndIsLeftAloneOtherwise) {
    for (bool hold : {true, false}) {
        Track t;
        t.drive->hold_when_idle = hold;
        t.w->input().set_axis("Vertical", 1.0f);
        t.w.run_for(3.0);
        // The forward axis stays at full, so coming to a stand with hold_when_idle also shows that
        // a car nobody drives ignores the pedal.
        t.drive->driven = false;
        t.w.run_for(4.0);
        if (hold)
            EXPECT_NEAR(t.drive->speed(), 0.0f, 1e-3f);
        else
            EXPECT_GT(t.drive->speed(), 10.0f) << "nobody brakes a car nobody holds";
    }
}

}  // namespace

namespace {

using TrafficLanes = CleanInput;

// A traffic car on a square loop; `blocker` stands in its way when placed.
struct Loop {
    World w;
    GameObject* car = nullptr;
    pkg::TrafficAiVehicle* drive = nullptr;
    GameObject* blocker = nullptr;

    Loop() {
        w.build([&](EngineServices& e) {
            auto& floor = e.create("Floor");
            floor.set_position({0, -0.5f, 0});
            floor.add_component<engine::BoxCollider>().size = {500, 1, 500};
            car = &e.create("TrafficCar");
            car->set_position({0, 0.75f, 0});
            // The car faces +x, straight at the first point it has to reach.
            car->set_euler_angles({0, 90, 0});
            auto& body = car->add_component<engine::Rigidbody>();
            car->add_component<engine::BoxCollider>().size = {2, 1.5f, 4.5f};
            drive = &car->add_component<pkg::TrafficAiVehicle>();
            drive->body = body;
            drive->forward_speed = 8.0f;
            drive->route = {{0, 0.75f, 0}, {40, 0.75f, 0}, {40, 0.75f, 40}, {0, 0.75f, 40}};
            // The car stands on point 0, so it starts by heading for point 1, at x 40.
            drive->next_point = 1;
            blocker = &e.create("Person");
            blocker->set_position({0, 1, -200});
            // A kinematic body is not pushed or dropped by the physics, so the person stays
            // exactly where a test puts it. Its first place, z -200, is on the floor but far from
            // the loop.
            blocker->add_component<engine::Rigidbody>().is_kinematic = true;
            blocker->add_component<engine::CapsuleCollider>();
        });
    }
};

TEST_F(TrafficLanes, ATrafficCarDrivesRoundItsLaneLoop) {
    Loop l;
    float max_x = -1e9f, max_z = -1e9f;
    bool came_back = false;
    // In 25 s at 8 units per second the car can cover 200 units, and one lap of the square is 160.
    for (int i = 0; i < 60 * 25; ++i) {
        l.w.step();
        max_x = std::max(max_x, l.car->position().x);
        max_z = std::max(max_z, l.car->position().z);
        // The first 5 s are left out, since the car is near its start then and would count as back
        // without having gone round.
        if (i > 60 * 5 && glm::length(l.car->position() - Vec3(0, 0.75f, 0)) < 4.0f) came_back = true;
    }
    // The furthest x and z must both come near 40, so the car really visited the far sides; the 3
    // units leave room for how it takes the corners.
    EXPECT_NEAR(max_x, 40.0f, 3.0f);
    EXPECT_NEAR(max_z, 40.0f, 3.0f);
    EXPECT_TRUE(came_back) << "round the loop to its start";
}

TEST_F(TrafficLanes, ATrafficCarStopsForWhatIsInFrontAndGoesOnWhenTheWayIsClear) {
    Loop l;
    l.w.run_for(0.5);
    // The person goes 9 units ahead in the lane, at height 0.75 + 0.25 = 1. The car has driven 4
    // units at most, so it meets the person on the first straight, well before the corner at 40.
    l.w->find("Person")->set_position(l.car->position() + Vec3(9, 0.25f, 0));
    l.w.run_for(2.0);
    EXPECT_NEAR(l.drive->current_speed(), 0.0f, 1e-3f);
    EXPECT_NE(l.drive->blocked_by(), nullptr);
    const float stopped_at = l.car->position().x;
    EXPECT_LT(l.w->find("Person")->position().x - stopped_at, 9.5f) << "never touched the person";
    l.w->find("Person")->set_position({0, 1, -200});
    // From a stand before x 13, 3 s at 8 units per second end before x 37, so the speed is read on
    // the straight and not in the corner.
    l.w.run_for(3.0);
    EXPECT_NEAR(l.drive->current_speed(), 8.0f, 1e-3f);
    EXPECT_GT(l.car->position().x, stopped_at + 5.0f);
}

}  // namespace
