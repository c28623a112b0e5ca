#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Physics.hpp"
#include "engine/Ui.hpp"
#include "game/combat/Weapon.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/Keys.hpp"
#include "packages/traffic/CarController.hpp"
#include "packages/traffic/TrafficAiVehicle.hpp"
#include "packages/vehicles/VehicleEntry.hpp"
#include "support/World.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;
using game::GameControl;
using testing_support::World;

void reset_driving_input() {
    GameControl::Restart();
    GameControl::accelFwd = GameControl::accelBack = GameControl::steerAmount = 0.0f;
}

// The Gameplay city in normal play (tutorial done), on a phone or at a
// keyboard, with whatever else the store already holds.
struct City {
    World w;

    explicit City(bool keyboard, std::vector<std::string> stored = {}) {
        reset_driving_input();
        w->device().touch_screen = !keyboard;
        w.store().set_int(game::Keys::Tatorial, 1);
        for (const std::string& key : stored) w.store().set_int(key, 1);
        w.load("Gameplay");
        w.step();
    }
    ~City() { reset_driving_input(); }

    GameObject& find(const std::string& name) {
        for (const auto& o : w->objects())
            if (!o->destroyed() && !o->is_template() && o->name() == name) return *o;
        throw std::runtime_error("no object " + name);
    }
    GameObject& player() { return find("Player"); }
    pkg::VehicleEntry& entry() { return *player().get_component<pkg::VehicleEntry>(); }
    bool visible(const char* name) { return find(name).active_in_hierarchy(); }
    void click(const char* name) { find(name).get_component<engine::Button>()->click(); }

    // Stands `out` metres beyond a side of the vehicle's body (its left, the
    // driver's side, when negative), halfway along it, on the ground.
    void stand_beside(GameObject& vehicle, float out) {
        const Vec3 half = vehicle.get_component<engine::BoxCollider>()->size.get() * 0.5f;
        Vec3 spot = vehicle.transform_point(Vec3(out < 0.0f ? -(half.x - out) : half.x + out, 0.0f, 0.0f));
        spot.y = 0.0f;
        w.move_to(player(), spot);
    }
    void key_tap(engine::Key k) {
        w->input().set_key(k, true);
        w.step();
        w->input().set_key(k, false);
        w.step();
    }
};

bool is_part_of(const GameObject& o, const GameObject& root) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Something solid (not a trigger, not `self`, `besides` or their parts, not the ground)
// within `margin` of `self`, by the physics overlap query: its capsule (the
// player) or the ring round its box at half its height (a vehicle: what it
// drives into stands at that height), in spheres of `margin` on the surface.
bool touching_anything(World& w, const GameObject& self, float margin, const GameObject* besides = nullptr) {
    std::vector<engine::Collider*> found;
    std::vector<Vec3> points;
    float radius = margin;
    if (const auto* capsule = self.get_component<engine::CapsuleCollider>()) {
        radius = capsule->radius + margin;
        const float half = capsule->height * 0.5f - capsule->radius;
        for (float y : {-half, 0.0f, half})
            points.push_back(self.transform_point(capsule->center.get() + Vec3(0, y, 0)));
    } else {
        const auto* box = self.get_component<engine::BoxCollider>();
        const Vec3 h = box->size.get() * 0.5f;
        const Vec3 corners[] = {{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}};
        for (int side = 0; side < 4; ++side) {
            const Vec3 a = corners[side], b = corners[(side + 1) % 4];
            const int n = static_cast<int>(std::ceil(glm::length(b - a) / margin));
            for (int i = 0; i < n; ++i)
                points.push_back(self.transform_point(box->center.get() + a + (b - a) * (static_cast<float>(i) / n)));
        }
    }
    for (const Vec3& p : points) {
        w->physics().overlap_sphere(p, radius, found, ~engine::LayerMask{0});
        for (const engine::Collider* c : found) {
            if (c->is_trigger || is_part_of(c->game_object(), self)) continue;
            if (besides && is_part_of(c->game_object(), *besides)) continue;
            if (c->game_object().compare_tag("Ground")) continue;
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------ handling in the city

// Boards `vehicle` at a keyboard (F).
pkg::CarController& board_at_keyboard(City& city, GameObject& vehicle) {
    city.stand_beside(vehicle, -1.5f);
    city.key_tap(engine::Key::F);
    EXPECT_EQ(city.entry().vehicle(), &vehicle);
    return *vehicle.get_component<pkg::CarController>();
}

void set_axes(City& city, float vertical, float horizontal) {
    city.w->input().set_axis("Vertical", vertical);
    city.w->input().set_axis("Horizontal", horizontal);
}

// An outer corner of a solid box and the ways out of it: the face's outward
// normal and the face's direction away from the box's middle.
struct Corner {
    Vec3 at, normal, along;
};

// The corner of `box` nearest to `from`, on the face that looks toward it.
Corner corner_facing(const GameObject& box, Vec3 from) {
    const Vec3 h = box.get_component<engine::BoxCollider>()->size.get() * 0.5f;
    const Vec3 c = box.position();
    const Vec3 d = from - c;
    const bool x_face = std::abs(d.x) - h.x > std::abs(d.z) - h.z;
    const float sx = d.x < 0 ? -1.0f : 1.0f, sz = d.z < 0 ? -1.0f : 1.0f;
    Corner k;
    k.at = Vec3(c.x + sx * h.x, 0.0f, c.z + sz * h.z);
    k.normal = x_face ? Vec3(sx, 0, 0) : Vec3(0, 0, sz);
    k.along = x_face ? Vec3(0, 0, sz) : Vec3(sx, 0, 0);
    return k;
}

GameObject* nearest_building(City& city, Vec3 to) {
    GameObject* best = nullptr;
    for (GameObject* b : city.w->find_all_with_tag("Building"))
        if (!best || glm::length(b->position() - to) < glm::length(best->position() - to)) best = b;
    return best;
}

// Puts the boarded `vehicle` `back` metres from `target` on the line `way`,
// facing along it, at its own ride height.
void line_up(City& city, GameObject& vehicle, Vec3 target, Vec3 way, float back) {
    const float ride = vehicle.position().y;
    vehicle.set_pose(target - way * back + Vec3(0, ride, 0), engine::Quat(1, 0, 0, 0));
    vehicle.look_at(target + Vec3(0, ride, 0));
    city.w.step();
}

// Full throttle until the vehicle touches something, for at most `seconds`.
bool drive_until_touching(City& city, GameObject& vehicle, double seconds) {
    set_axes(city, 1.0f, 0.0f);
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
        city.w.step();
        if (touching_anything(city.w, vehicle, 0.05f)) return true;
    }
    return false;
}

// Driven at a corner from 12 m out, pushed into it for a second, then backed
// out with the reverse held, steering as a flustered player might: every
// vehicle gets free (moved away and touching nothing) within 3 s. The corner
// is a building's, or a traffic car's standing in the lane.
TEST(Handling, DrivenIntoACornerAtSpeedEveryVehicleGetsFreeWithReverseWithinThreeSeconds) {
    struct Case {
        const char* vehicle;
        bool traffic_car;  // the corner is a standing traffic car's, not a building's
        float angle;       // degrees off square on to the face, toward the corner's outside
        float steer;       // held while reversing
    };
    const Case cases[] = {
        {"Bike0", false, 0.0f, 0.0f},  {"Bike0", false, 30.0f, 1.0f}, {"Bike0", false, 45.0f, -1.0f},
        {"Bike0", false, 60.0f, 1.0f}, {"Bike0", false, 45.0f, 0.0f}, {"Bike0", true, 30.0f, -1.0f},
        {"Car0", false, 30.0f, 1.0f},  {"Car0", false, 45.0f, -1.0f}, {"Car0", true, 20.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vehicle << (c.traffic_car ? " into a traffic car" : " into a building")
                                        << " at " << c.angle << " reversing with steer " << c.steer);
        City city(true);
        GameObject& vehicle = city.find(c.vehicle);
        pkg::CarController& drive = board_at_keyboard(city, vehicle);
        GameObject* obstacle = nearest_building(city, vehicle.position());
        if (c.traffic_car) {
            // Standing across the far lane of the street in front of the kerb.
            obstacle = &city.find("TrafficCar0");
            obstacle->get_component<pkg::TrafficAiVehicle>()->set_enabled(false);
            obstacle->get_component<engine::Rigidbody>()->freeze_all = true;
            obstacle->set_pose(Vec3(60.0f, 0.75f, -4.0f), engine::Quat(1, 0, 0, 0));
        } else {
            city.find("CityTraffic").set_active(false);  // a quiet morning
        }
        ASSERT_NE(obstacle, nullptr);
        const Corner k = corner_facing(*obstacle, vehicle.position());
        const float a = glm::radians(c.angle);
        line_up(city, vehicle, k.at, -(k.normal * std::cos(a) + k.along * std::sin(a)), 12.0f);

        ASSERT_TRUE(drive_until_touching(city, vehicle, 3.0)) << "never reached it";
        city.w.run_for(1.0);  // and kept the throttle down
        const Vec3 pinned = vehicle.position();

        set_axes(city, -1.0f, c.steer);
        double free_after = -1.0;
        for (int i = 0; i < 180 && free_after < 0; ++i) {
            city.w.step();
            const bool away = glm::length((vehicle.position() - pinned) * Vec3(1, 0, 1)) > 2.5f;
            if (away && !touching_anything(city.w, vehicle, 0.1f)) free_after = (i + 1) / 60.0;
        }
        set_axes(city, 0.0f, 0.0f);
        EXPECT_GE(free_after, 0.0) << "still stuck after 3 s of reverse, speed " << drive.speed();
    }
}

// Riding along a row of buildings and drifting into their faces at a shallow
// angle, a vehicle slides along them and rides on at speed past the corner,
// rather than crawling along the wall with its nose pinned to it.
TEST(Handling, AVehicleGlancingABuildingSlidesAlongItAndRidesOnAtSpeed) {
    struct Case {
        const char* vehicle;
        float angle;  // degrees between the way of travel and the face
    };
    for (const Case& c : {Case{"Bike0", 15.0f}, Case{"Bike0", 30.0f}, Case{"Car0", 20.0f}}) {
        SCOPED_TRACE(testing::Message() << c.vehicle << " at " << c.angle);
        City city(true);
        city.find("CityTraffic").set_active(false);
        GameObject& vehicle = city.find(c.vehicle);
        pkg::CarController& drive = board_at_keyboard(city, vehicle);
        GameObject* building = nearest_building(city, vehicle.position());
        ASSERT_NE(building, nullptr);
        const Corner k = corner_facing(*building, vehicle.position());
        // Meets the face 6 m before the corner, heading toward it.
        const float a = glm::radians(c.angle);
        line_up(city, vehicle, k.at - k.along * 6.0f, k.along * std::cos(a) - k.normal * std::sin(a), 12.0f);

        ASSERT_TRUE(drive_until_touching(city, vehicle, 3.0)) << "never reached the face";
        const Vec3 at = vehicle.position();
        city.w.run_for(2.0);
        EXPECT_GT(drive.speed(), 8.0f) << "rides on at speed";
        EXPECT_GT(glm::dot(vehicle.position() - at, k.along), 12.0f) << "past the corner";
        set_axes(city, 0.0f, 0.0f);
    }
}

// Each vehicle at the kerb pulls out onto the street at full lock past the
// one parked in front of it, with the city's traffic running.
TEST(Handling, EveryVehicleAtTheKerbPullsOutOntoTheStreetWithoutWedging) {
    for (const char* name : {"Car0", "Car1", "Bike0"}) {
        SCOPED_TRACE(name);
        City city(true);
        GameObject& vehicle = city.find(name);
        const Vec3 parked = vehicle.position();
        pkg::CarController& drive = board_at_keyboard(city, vehicle);
        // The street lies to the vehicle's right.
        const Vec3 street = vehicle.right();
        set_axes(city, 1.0f, 1.0f);
        city.w.run_for(2.0);
        set_axes(city, 1.0f, 0.0f);
        city.w.run_for(0.5);
        const float into_street = glm::dot(vehicle.position() - parked, street);
        EXPECT_GT(into_street, 4.0f) << "out in the lane";
        EXPECT_GT(drive.speed(), 6.0f) << "and driving, not wedged on the next car";
        set_axes(city, 0.0f, 0.0f);
    }
}

// ------------------------------------------------------------------ the handling figures

// What a vehicle of the city does on an open, level test track at a
// keyboard (full throttle, full lock): the figures the README's handling
// table lists, so a change to the handling shows here and there.
struct Figures {
    float top_kmh = 0;        // after 30 s of full throttle
    float to_100_s = -1;      // from a standstill; -1 if it never gets there
    float turn_radius_m = 0;  // at full lock, 20 km/h
    float turn_10_deg_s = 0;  // turn rate at full lock, 10 km/h
    float turn_40_deg_s = 0;  // and 40 km/h
};

struct Track {
    City& city;
    GameObject& vehicle;
    pkg::CarController& drive;
    engine::Rigidbody& body;

    Track(City& c, GameObject& v)
        : city(c),
          vehicle(v),
          drive(*v.get_component<pkg::CarController>()),
          body(*v.get_component<engine::Rigidbody>()) {
        GameObject& floor = city.w->create("TestTrack");
        floor.set_position(Vec3(5000.0f, -0.5f, 0.0f));
        floor.add_component<engine::BoxCollider>().size = Vec3(3000.0f, 1.0f, 3000.0f);
        drive.driven = true;
    }
    void restart() {
        const float ride = vehicle.get_component<engine::BoxCollider>()->size.get().y * 0.5f;
        vehicle.set_pose(Vec3(4000.0f, ride, 0.0f), engine::Quat(1, 0, 0, 0));
        vehicle.set_euler_angles(Vec3(0.0f, 90.0f, 0.0f));
        body.velocity = Vec3(0.0f);
        set_axes(city, 0.0f, 0.0f);
        city.w.step();
    }
    float heading() const { return glm::degrees(std::atan2(vehicle.forward().x, vehicle.forward().z)); }
    // Full lock with a foot on the pedal holding `kmh`: degrees per second.
    float turn_rate_at(float kmh) {
        restart();
        auto hold = [&](double seconds) {
            for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
                set_axes(city, drive.speed() < kmh / 3.6f ? 1.0f : 0.0f, 1.0f);
                city.w.step();
            }
        };
        hold(6.0);
        float turned = 0.0f, last = heading();
        for (int i = 0; i < 120; ++i) {
            hold(1.0 / 60.0);
            turned += std::remainder(heading() - last, 360.0f);
            last = heading();
        }
        return std::abs(turned) / 2.0f;
    }
    Figures measure() {
        Figures f;
        restart();
        set_axes(city, 1.0f, 0.0f);
        for (int i = 1; i <= 60 * 30; ++i) {
            city.w.step();
            if (f.to_100_s < 0 && drive.speed() >= 100.0f / 3.6f) f.to_100_s = static_cast<float>(i) / 60.0f;
        }
        f.top_kmh = drive.speed() * 3.6f;
        f.turn_radius_m = (20.0f / 3.6f) / glm::radians(turn_rate_at(20.0f));
        f.turn_10_deg_s = turn_rate_at(10.0f);
        f.turn_40_deg_s = turn_rate_at(40.0f);
        return f;
    }
};

TEST(Handling, TheFiguresOfTheReadmesHandlingTable) {
    struct Row {
        const char* vehicle;
        Figures expected;
    };
    const Row rows[] = {
        {"Car0", {151.0f, 6.1f, 7.1f, 23.0f, 73.0f}},
        {"Bike0", {137.0f, 5.5f, 4.6f, 77.0f, 54.0f}},
        {"Tank", {50.0f, -1.0f, 6.4f, 26.0f, 41.0f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.vehicle);
        City city(true, {std::string(game::Keys::rewardtank)});
        city.find("CityTraffic").set_active(false);
        Track track(city, city.find(r.vehicle));
        const Figures got = track.measure();
        const Figures& e = r.expected;
        auto near = [](float got, float want) { return std::abs(got - want) <= 0.05f * std::abs(want) + 0.1f; };
        EXPECT_TRUE(near(got.top_kmh, e.top_kmh)) << "top speed " << got.top_kmh;
        if (e.to_100_s < 0)
            EXPECT_LT(got.to_100_s, 0.0f) << "never reaches 100 km/h";
        else
            EXPECT_TRUE(near(got.to_100_s, e.to_100_s)) << "0-100 km/h in " << got.to_100_s;
        EXPECT_TRUE(near(got.turn_radius_m, e.turn_radius_m)) << "turning radius " << got.turn_radius_m;
        EXPECT_TRUE(near(got.turn_10_deg_s, e.turn_10_deg_s)) << "turn rate at 10 km/h " << got.turn_10_deg_s;
        EXPECT_TRUE(near(got.turn_40_deg_s, e.turn_40_deg_s)) << "turn rate at 40 km/h " << got.turn_40_deg_s;
    }
}

// ------------------------------------------------------------------ get-in areas

// A player walking past a vehicle sees its prompt from either side as soon as
// they stand beside it, and not from across the pavement.
TEST(GetInArea, ThePromptShowsBesideEveryVehicleFromEitherSideAndNotFourMetresOut) {
    struct Case {
        const char* vehicle;
        const char* prompt;
    };
    const Case cases[] = {
        {"Car0", "GetInButton"},
        {"Bike0", "GetInButton"},
        {"SportsCar", "RewardedGetInVehicle"},  // locked: the unlock offer is its prompt
        {"Tank", "RewardedGetInVehicle"},
        {"Helicopter", "GetInButton"},
    };
    for (const Case& c : cases) {
        City city(false);
        GameObject& vehicle = city.find(c.vehicle);
        for (const float side : {-1.0f, 1.0f}) {
            SCOPED_TRACE(std::string(c.vehicle) + (side < 0 ? " left" : " right"));
            city.stand_beside(vehicle, side * 4.0f);
            EXPECT_FALSE(city.visible(c.prompt)) << "4 m out";
            city.stand_beside(vehicle, side * 1.8f);
            EXPECT_TRUE(city.visible(c.prompt)) << "1.8 m out";
            city.stand_beside(vehicle, side * 4.0f);
            EXPECT_FALSE(city.visible(c.prompt)) << "walked away again";
        }
    }
}

// ------------------------------------------------------------------ the tank's gun at a keyboard

// At a keyboard the left mouse button holds "Fire": in the tank that is the
// tank's fire button, and the nitro control, which does nothing for a tank,
// is hidden. On foot the same button is the player's gun, never the tank's.
TEST(TankAtAKeyboard, TheMouseButtonFiresTheTanksGunOnlyFromInsideTheTank) {
    City city(true, {std::string(game::Keys::rewardtank)});
    GameObject& tank = city.find("Tank");
    auto& gun = *tank.find_child("TankGun")->get_component<game::Weapon>();
    const int full = gun.CurrentAmmo();

    city.stand_beside(tank, -1.5f);
    city.w.press("Fire");
    city.w.run_for(1.5);
    city.w.release("Fire");
    EXPECT_EQ(gun.CurrentAmmo(), full) << "fired from outside the tank";

    city.key_tap(engine::Key::F);
    ASSERT_EQ(city.entry().vehicle(), &tank);
    EXPECT_TRUE(city.visible("TankFire"));
    EXPECT_FALSE(city.visible("Nitro"));
    city.w.press("Fire");
    city.w.run_for(2.5);
    city.w.release("Fire");
    const int after = gun.CurrentAmmo();
    EXPECT_LT(after, full);
    city.w.run_for(2.0);
    EXPECT_EQ(gun.CurrentAmmo(), after) << "released: no more shots";

    // Out with the button held: the gun stops with its control gone.
    city.w.press("Fire");
    city.w.run_for(1.0);
    city.key_tap(engine::Key::F);
    ASSERT_EQ(city.entry().vehicle(), nullptr);
    const int outside = gun.CurrentAmmo();
    EXPECT_LT(outside, after);
    city.w.run_for(2.0);
    EXPECT_EQ(gun.CurrentAmmo(), outside);
    EXPECT_FALSE(city.visible("TankFire"));
    EXPECT_TRUE(city.find("Nitro").active_self());
    city.w.release("Fire");
}

// ------------------------------------------------------------------ getting out

// With a wall along the exit side (and more walls on other rows), the player
// is put down on free ground beside the vehicle, never in a wall: the cars,
// the bike and the tank by their driver's door, the helicopter by its exit.
TEST(GettingOut, EveryVehicleNextToAWallLeavesThePlayerOnFreeGround) {
    struct Case {
        const char* vehicle;
        std::vector<Vec3> walls;  // local directions walled in: -x the driver's side, +x the helicopter's exit
    };
    const Vec3 left(-1, 0, 0), right(1, 0, 0), back(0, 0, -1), front(0, 0, 1);
    const Case cases[] = {
        {"Car0", {left}},
        {"Bike0", {left}},
        {"SportsCar", {left}},
        {"Tank", {left}},
        {"Helicopter", {right}},
        {"Car0", {left, right}},
        {"Bike0", {left, right, back}},
        {"Tank", {left, right, back}},
        {"Helicopter", {right, left}},
        {"Car1", {left, right, back, front}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vehicle) + " walled on " + std::to_string(c.walls.size()) + " sides");
        City city(false, {"sportscar", std::string(game::Keys::rewardtank)});
        GameObject& vehicle = city.find(c.vehicle);
        const bool helicopter = std::string(c.vehicle) == "Helicopter";
        const Vec3 half = vehicle.get_component<engine::BoxCollider>()->size.get() * 0.5f;
        city.stand_beside(vehicle, -1.5f);
        ASSERT_TRUE(city.visible("GetInButton"));
        city.click("GetInButton");
        city.w.step();
        if (helicopter)
            ASSERT_TRUE(city.visible("HelicopterControls"));
        else
            ASSERT_EQ(city.entry().vehicle(), &vehicle);

        // Walls from 0.2 m off the body to 3 m beyond the exit spots, longer than the vehicle.
        for (const Vec3& d : c.walls) {
            GameObject& wall = city.w->create("TestWall");
            const bool side = d.x != 0.0f;
            constexpr float kDepth = 5.0f;
            const float off = (side ? half.x : half.z) + 0.2f + kDepth * 0.5f;
            Vec3 at = vehicle.transform_point(d * off);
            at.y = 2.0f;
            wall.set_pose(at, vehicle.rotation());
            wall.add_component<engine::BoxCollider>().size =
                side ? Vec3(kDepth, 4, 2 * half.z + 12) : Vec3(2 * half.x + 12, 4, kDepth);
        }
        city.w.run_for(3.0);
        city.click(helicopter ? "HelicopterGetOut" : "GetOutButton");
        city.w.step();
        GameObject& player = city.player();
        if (helicopter)
            ASSERT_TRUE(player.active_self());
        else
            ASSERT_EQ(city.entry().vehicle(), nullptr);
        EXPECT_FALSE(touching_anything(city.w, player, 0.0f)) << "inside something solid";
        EXPECT_LT(glm::length((player.position() - vehicle.position()) * Vec3(1, 0, 1)), 9.0f) << "beside the vehicle";
        city.w.run_for(1.0);
        // By then standing on the roof, where a vehicle walled in on every side lets the player out.
        EXPECT_FALSE(touching_anything(city.w, player, 0.0f, &vehicle)) << "and still free a second later";
    }
}

}  // namespace
