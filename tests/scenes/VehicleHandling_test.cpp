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

// Something solid (not a trigger, not `self` or its parts) within `margin` of
// the capsule or box of `self`, by the physics overlap query.
bool touching_anything(World& w, const GameObject& self, float margin) {
    std::vector<engine::Collider*> found;
    std::vector<Vec3> points;
    float radius = 0.0f;
    if (const auto* capsule = self.get_component<engine::CapsuleCollider>()) {
        radius = capsule->radius + margin;
        const float half = capsule->height * 0.5f - capsule->radius;
        for (float y : {-half, 0.0f, half}) points.push_back(self.transform_point(capsule->center.get() + Vec3(0, y, 0)));
    } else {
        const auto* box = self.get_component<engine::BoxCollider>();
        const Vec3 h = box->size.get() * 0.5f;
        radius = std::min(h.x, h.y) + margin;
        for (float z = -h.z + radius - margin; z <= h.z - radius + margin + 1e-3f; z += radius * 0.5f)
            points.push_back(self.transform_point(box->center.get() + Vec3(0, 0, z)));
    }
    for (const Vec3& p : points) {
        w->physics().overlap_sphere(p, radius, found, ~engine::LayerMask{0});
        for (const engine::Collider* c : found) {
            if (c->is_trigger || is_part_of(c->game_object(), self)) continue;
            if (c->game_object().compare_tag("Ground")) continue;
            return true;
        }
    }
    return false;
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

// With a wall along the driver's door (and more walls on other rows), the
// player is put down on free ground beside the vehicle, never in a wall.
TEST(GettingOut, EveryVehicleNextToAWallLeavesThePlayerOnFreeGround) {
    struct Case {
        const char* vehicle;
        std::vector<Vec3> walls;  // local directions walled in: -x the driver's side
    };
    const Vec3 left(-1, 0, 0), right(1, 0, 0), back(0, 0, -1), front(0, 0, 1);
    const Case cases[] = {
        {"Car0", {left}},        {"Bike0", {left}},           {"SportsCar", {left}}, {"Tank", {left}},
        {"Car0", {left, right}}, {"Bike0", {left, right, back}}, {"Tank", {left, right, back}},
        {"Car1", {left, right, back, front}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vehicle) + " walled on " + std::to_string(c.walls.size()) + " sides");
        City city(false, {"sportscar", std::string(game::Keys::rewardtank)});
        GameObject& vehicle = city.find(c.vehicle);
        const Vec3 half = vehicle.get_component<engine::BoxCollider>()->size.get() * 0.5f;
        city.stand_beside(vehicle, -1.5f);
        ASSERT_TRUE(city.visible("GetInButton"));
        city.click("GetInButton");
        city.w.step();
        ASSERT_EQ(city.entry().vehicle(), &vehicle);

        // Walls 0.2 m off the body, long enough to cover the spots a step farther out too.
        for (const Vec3& d : c.walls) {
            GameObject& wall = city.w->create("TestWall");
            const bool side = d.x != 0.0f;
            const float off = (side ? half.x : half.z) + 0.2f + 0.5f;
            wall.set_pose(vehicle.transform_point(d * off) * Vec3(1, 0, 1) + Vec3(0, 2, 0), vehicle.rotation());
            wall.add_component<engine::BoxCollider>().size = side ? Vec3(1, 4, 2 * half.z + 12) : Vec3(2 * half.x + 12, 4, 1);
        }
        city.w.run_for(3.0);
        city.click("GetOutButton");
        city.w.step();
        ASSERT_EQ(city.entry().vehicle(), nullptr);
        GameObject& player = city.player();
        EXPECT_FALSE(touching_anything(city.w, player, 0.0f)) << "inside something solid";
        EXPECT_LT(glm::length((player.position() - vehicle.position()) * Vec3(1, 0, 1)), 8.0f) << "beside the vehicle";
        city.w.run_for(1.0);
        EXPECT_FALSE(touching_anything(city.w, player, 0.0f)) << "and still free a second later";
    }
}

}  // namespace
