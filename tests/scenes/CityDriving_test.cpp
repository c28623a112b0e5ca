/*
 * Plays the city scene the way a player does: walk up to a vehicle, board it, drive or fly, get
 * out, and check what the game made of it. The CityDriving fixture loads the scene with scripted
 * ads and offers helpers for finding objects, pressing buttons and standing at a vehicle; fixtures
 * derived from it change the store or the device first. The driving input is static and outlives a
 * scene, so the fixture resets it before and after a test. Many waits are set just short of or
 * just past the game's own delays, so their lengths matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.hpp"
#include "engine/Physics.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "game/ads/ScriptedAdManager.hpp"
#include "game/combat/Destroy.hpp"
#include "game/combat/Die.hpp"
#include "game/combat/Weapon.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "game/core/Tank.hpp"
#include "packages/helicopter/HelicopterController.hpp"
#include "packages/touch/TouchButton.hpp"
#include "packages/traffic/CarController.hpp"
#include "packages/vehicles/VehicleCamera.hpp"
#include "packages/vehicles/VehicleEntry.hpp"
#include "scenes/gameplay/City.hpp"
#include "support/World.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;
using game::GameControl;
using game::GameManager;
using testing_support::ScriptedAdManager;
using testing_support::World;

// Restart clears the held flags but keeps the accelerator and the steering, as a test below
// confirms, so those values are zeroed here separately.
void reset_driving_input() {
    GameControl::Restart();
    GameControl::accelFwd = GameControl::accelBack = GameControl::steerAmount = 0.0f;
}

// The Gameplay scene in normal play (tutorial done), with scripted ads, and
// the player's controls: HUD buttons, held touch controls, where to stand.
struct CityDriving : ::testing::Test {
    World w;
    // Null until SetUp's build callback has added the manager. Tests use it to end an ad with or
    // without a reward.
    ScriptedAdManager* ads = nullptr;

    void SetUp() override {
        reset_driving_input();
        w.store().set_int(game::Keys::Tatorial, 1);
        prepare();
        // The scripted ads are added in a small scene that runs before Gameplay is loaded, so the
        // manager is already there when Gameplay starts. The tests keep using the pointer after
        // that load.
        w.build([&](engine::EngineServices& e) { ads = &testing_support::add_scripted_ads(e); });
        w.step();
        w.load("Gameplay");
        w.step();
    }
    void TearDown() override { reset_driving_input(); }
    // Runs after the tutorial flag is stored and before any scene is built, so a derived fixture
    // can set store values or device features that the scene reads as it starts.
    virtual void prepare() {}

    // By name, switched on or not.
    GameObject& find(const char* name) {
        // Destroyed objects and templates are skipped, as they can share a name with a live
        // object. The first match wins, and a missing name throws instead of giving null.
        for (const auto& o : w->objects())
            if (!o->destroyed() && !o->is_template() && o->name() == name) return *o;
        throw std::runtime_error(std::string("no object ") + name);
    }
    GameObject& player() { return find("Player"); }
    pkg::VehicleEntry& entry() { return *player().get_component<pkg::VehicleEntry>(); }
    GameControl& control() { return *GameControl::manager; }
    // True only when the object and its ancestors are all switched on. A name that is not in the
    // scene throws, so a misspelt name cannot pass for a hidden object.
    bool visible(const char* name) { return find(name).active_in_hierarchy(); }

    void click(const char* name) { find(name).get_component<engine::Button>()->click(); }
    // Only presses. The control stays held through the frames that follow until let_go releases
    // it, which is how the tests drive for a given time.
    void hold(const char* name) { find(name).get_component<pkg::TouchButton>()->press(); }
    void let_go(const char* name) { find(name).get_component<pkg::TouchButton>()->release(); }

    // Walks up to the driver's side of `vehicle`, inside its handle volume.
    void stand_at(GameObject& vehicle) {
        // The driver's side is the vehicle's negative x. A car at (24, 0.75, 9) that is not turned
        // gives (22.3, 0.75, 9), and the height is then set to 0 to put the player on the ground.
        Vec3 spot = vehicle.transform_point(Vec3(-1.7f, 0.0f, 0.0f));
        spot.y = 0.0f;
        w.move_to(player(), spot);
    }
    // Stands at the vehicle, presses get-in, and lets the entry board.
    void get_into(GameObject& vehicle) {
        stand_at(vehicle);
        // Fails for a vehicle that is still locked, as that one shows no get-in button. A failed
        // ASSERT leaves only this helper and not the calling test, so some tests check the seat
        // again afterwards.
        ASSERT_TRUE(visible("GetInButton"));
        click("GetInButton");
        w.step();
    }
};

// The driving input outlives a game (one player, one set for the program): a
// game that ended seated in a car at full throttle must not leave the next
// game in the same process boarding whatever the player walks up to.
TEST(NewGame, StartsWithTheDrivingInputAtRest) {
    // This test stands outside the CityDriving fixture, whose SetUp would reset the input and wipe
    // these leftover values before the scene could deal with them.
    GameControl::driving = true;
    GameControl::accelFwd = 1.0f;
    GameControl::steerAmount = -1.0f;
    World w;
    w.store().set_int(game::Keys::Tatorial, 1);
    w.load("Gameplay");
    w.step();
    GameObject* player = nullptr;
    GameObject* car = nullptr;
    for (const auto& o : w->objects()) {
        if (o->destroyed() || o->is_template()) continue;
        if (o->name() == "Player") player = o.get();
        if (o->name() == "Car0") car = o.get();
    }
    ASSERT_TRUE(player && car);
    Vec3 spot = car->transform_point(Vec3(-1.7f, 0.0f, 0.0f));
    spot.y = 0.0f;
    w.move_to(*player, spot);
    // A second beside the car, with no button pressed, gives a leftover driving flag time to seat
    // the player.
    w.run_for(1.0);
    EXPECT_EQ(player->get_component<pkg::VehicleEntry>()->vehicle(), nullptr) << "boarded without a press";
    EXPECT_FALSE(GameControl::driving);
    EXPECT_EQ(GameControl::accelFwd, 0.0f);
    EXPECT_EQ(GameControl::steerAmount, 0.0f);
    // The input is static, so it is put at rest again for whatever test runs next.
    reset_driving_input();
}

TEST_F(CityDriving, GetInTwiceBoardsOnceAndGetOutIsLockedForThreeSeconds) {
    GameObject& car = find("Car0");
    stand_at(car);
    EXPECT_TRUE(visible("GetInButton"));
    click("GetInButton");
    click("GetInButton");  // the second press falls in the lock-out
    w.step();
    EXPECT_EQ(entry().vehicle(), &car);
    EXPECT_FALSE(visible("GetInButton"));
    EXPECT_FALSE(visible("PlayerControls"));
    EXPECT_TRUE(visible("DrivingControls"));
    // Logged when a car is boarded; the tank test checks that the line is absent there.
    EXPECT_TRUE(w.logged("helecopdone1"));

    w.run_for(2.0);
    click("GetOutButton");
    w.step();
    EXPECT_EQ(entry().vehicle(), &car) << "2 s after getting in: ignored";
    EXPECT_TRUE(GameControl::driving);

    // Together with the first wait and the single steps this comes to just over three seconds
    // since boarding, so the same press that was ignored before is now accepted.
    w.run_for(1.0);
    click("GetOutButton");
    w.step();
    EXPECT_EQ(entry().vehicle(), nullptr);
    // Taken in the car's own coordinates, so the check holds whichever way the car faces. Negative
    // x is the side where stand_at puts the player.
    const Vec3 beside = car.inverse_transform_point(player().position());
    EXPECT_LT(beside.x, -1.0f) << "put down at the driver's side";
    EXPECT_LT(std::abs(player().position().y), 0.1f);
    EXPECT_FALSE(player().get_component<engine::CapsuleCollider>()->is_trigger) << "solid again";
    EXPECT_FALSE(visible("PlayerControls")) << "on-foot controls come back 3 s later";
    w.run_for(3.1);
    EXPECT_TRUE(visible("PlayerControls"));
}

TEST_F(CityDriving, SeatedPlayerRidesAlongHiddenAndTheChaseCameraFollows) {
    GameObject& car = find("Car0");
    get_into(car);
    hold("Accelerator");
    w.run_for(2.0);
    let_go("Accelerator");
    // The constant is where Car0 starts. This check shows that the car drove off, and the next one
    // that the player was carried along.
    EXPECT_GT(glm::length(car.position() - Vec3(24.0f, 0.75f, 9.0f)), 5.0f);
    EXPECT_LT(glm::length(player().position() - car.position()), 1.0f);
    EXPECT_TRUE(player().get_component<engine::CapsuleCollider>()->is_trigger) << "bumps into nothing";
    auto& cam = find("VehicleCamera");
    EXPECT_TRUE(cam.active_in_hierarchy());
    EXPECT_EQ(cam.get_component<pkg::VehicleCamera>()->target.try_get(), &car);
    EXPECT_FALSE(find("PlayerCamera").active_self());
}

TEST_F(CityDriving, VehiclesGoBackFiftySecondsAfterGettingOutUnlessThePlayerGetsInAgain) {
    // With the traffic off, no traffic car can push the parked one and be mistaken for the reset.
    find("CityTraffic").set_active(false);
    GameObject& car = find("Car0");
    const Vec3 parked = car.position();
    get_into(car);
    hold("Accelerator");
    w.run_for(3.0);
    let_go("Accelerator");
    w.run_for(2.0);
    click("GetOutButton");
    w.run_for(4.0);  // the car left to itself brakes to a stand
    const Vec3 left_at = car.position();
    ASSERT_GT(glm::length(left_at - parked), 10.0f);

    // Four seconds have already passed since getting out, so this wait ends at 49 s, before the
    // reset, and the next one at 50.5 s, after it.
    w.run_for(45.0);
    EXPECT_LT(glm::length(car.position() - left_at), 0.5f) << "not yet";
    w.run_for(1.5);
    // Height is left out of the distance, so only the place on the ground counts.
    EXPECT_LT(glm::length(Vec3(car.position().x - parked.x, 0, car.position().z - parked.z)), 0.5f);

    // Again, but the player takes the bike 20 s later: the reset is off.
    get_into(car);
    hold("Accelerator");
    w.run_for(3.0);
    let_go("Accelerator");
    w.run_for(2.0);
    click("GetOutButton");
    w.run_for(4.0);
    const Vec3 second = car.position();
    // Four and sixteen seconds make 20 s since getting out when the bike is boarded. The 40 s
    // after that carry on to 60 s, past the moment the reset would have come, and the car must
    // still be where it was left.
    w.run_for(16.0);
    get_into(find("Bike0"));
    ASSERT_NE(entry().vehicle(), nullptr);
    w.run_for(40.0);
    EXPECT_LT(glm::length(car.position() - second), 0.5f);
}

TEST_F(CityDriving, RestartClearsTheHeldFlagsButKeepsAcceleratorAndSteering) {
    get_into(find("Car0"));
    hold("Accelerator");
    hold("SteerLeft");
    hold("Nitro");
    hold("Handbrake");
    // The controls are still held at this point, so the checks below show what the restart clears
    // by itself.
    GameManager::Instance->GameManager_Restart_Btn();  // the pause and wasted screens' Restart
    w.step();
    EXPECT_FALSE(GameControl::driving);
    EXPECT_FALSE(GameControl::shift);
    EXPECT_FALSE(GameControl::brake);
    EXPECT_FLOAT_EQ(GameControl::accelFwd, 1.0f);
    EXPECT_FLOAT_EQ(GameControl::steerAmount, -1.0f);
    // The accelerator value is still 1 here, but with the driving flag cleared nothing seats the
    // player.
    w.run_for(1.0);
    EXPECT_EQ(entry().vehicle(), nullptr) << "the new scene starts on foot";
    // The next touch of the controls overwrites them.
    get_into(find("Car0"));
    hold("Accelerator");
    let_go("Accelerator");
    EXPECT_FLOAT_EQ(GameControl::accelFwd, 0.0f);
}

TEST_F(CityDriving, CameraButtonCyclesTheDefaultViewAndEveryExtraView) {
    auto& cam = *find("VehicleCamera").get_component<pkg::VehicleCamera>();
    get_into(find("Car0"));
    // The number of views is the extra ones plus the default, which is index 0. One extra view
    // gives 1, 0, 1, 0 over four presses.
    cam.extra_views.resize(1);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        click("CameraButton");
        seen.push_back(cam.view_index);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0}));

    // The fourth press left the camera at index 0, so with two extra views three presses make one
    // full round: 1, 2, 0.
    cam.extra_views.resize(2);
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        click("CameraButton");
        seen.push_back(cam.view_index);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
}

TEST_F(CityDriving, RewardedUnlockStoresTheKeyAndBoardsAtOnceASkippedAdChangesNothing) {
    GameObject& car = find("SportsCar");
    // The tag on this trigger decides what the player is offered: RewardedLock brings up the ad
    // button, HandleTrigger the plain get-in button.
    GameObject& lock = *car.find_child("HandleTrigger");
    EXPECT_TRUE(lock.compare_tag("RewardedLock"));
    stand_at(car);
    EXPECT_TRUE(visible("RewardedGetInVehicle"));
    EXPECT_FALSE(visible("GetInButton"));
    // The same string is the store key that the reward writes, as the checks below read it.
    EXPECT_EQ(GameManager::Instance->carname, "sportscar");
    EXPECT_EQ(find("RewardedGetInVehicle").get_component<engine::Image>()->sprite.name, "unlock_SportsCar");

    click("RewardedGetInVehicle");
    ASSERT_TRUE(ads->showing_rewarded());
    // The skip must leave no trace, so a second is run to let any delayed effect show before the
    // key, the seat, the tag and the driving flag are checked.
    ads->skip();
    w.run_for(1.0);
    EXPECT_EQ(w.store().get_int("sportscar"), 0);
    EXPECT_EQ(entry().vehicle(), nullptr);
    EXPECT_TRUE(lock.compare_tag("RewardedLock"));
    EXPECT_FALSE(GameControl::driving);

    click("RewardedGetInVehicle");
    // The key and the popup are checked with no frame in between, so the reward has to arrive
    // within this call. Boarding takes one more step.
    ads->close_with_reward();
    EXPECT_EQ(w.store().get_int("sportscar"), 1);
    EXPECT_TRUE(visible("RewardGrantedPopup"));
    w.step();
    EXPECT_EQ(entry().vehicle(), &car);
    EXPECT_TRUE(lock.compare_tag("HandleTrigger"));
    EXPECT_FALSE(visible("RewardedGetInVehicle"));
}

TEST_F(CityDriving, TankRewardStoresTheKeyAndTheTanksOwnLockOpensItOnTheNextFrame) {
    GameObject& tank = find("Tank");
    GameObject& lock = *tank.find_child("TankHandleTrigger");
    stand_at(tank);
    EXPECT_TRUE(lock.compare_tag("RewardedLock"));
    EXPECT_TRUE(visible("RewardedGetInVehicle"));
    EXPECT_EQ(GameManager::Instance->carname, "rewardtank");

    // The reward only stores the key. The tank's lock notices it on the next frame and changes its
    // own tag, so the order of the checks around the step matters.
    control().rewardTank();
    ads->close_with_reward();
    EXPECT_EQ(w.store().get_int(game::Keys::rewardtank), 1);
    EXPECT_TRUE(visible("RewardGrantedPopup"));
    EXPECT_TRUE(lock.compare_tag("RewardedLock")) << "the reward itself re-tags nothing";
    w.step();
    EXPECT_TRUE(lock.compare_tag("HandleTrigger"));
    EXPECT_EQ(entry().vehicle(), nullptr) << "the tank's reward does not board";
}

struct RichPlayer : CityDriving {
    // Exactly the tank's price, so the purchase must leave a balance of 0.
    void prepare() override { w.store().set_int(game::Keys::TotalMoney, 3000); }
};

TEST_F(RichPlayer, BuysTheTankAtItsLockForExactlyItsPrice) {
    GameObject& tank = find("Tank");
    EXPECT_FALSE(visible("TankOffer"));
    stand_at(find("SportsCar"));
    EXPECT_FALSE(visible("TankOffer")) << "the tank's offer belongs to the tank";
    stand_at(tank);
    ASSERT_TRUE(visible("TankOffer"));
    click("BuyTank");
    EXPECT_EQ(w.store().get_int(game::Keys::rewardtank), 1);
    EXPECT_EQ(w.store().get_int(game::Keys::TotalMoney), 0);
    // Two frames are needed: in the first the lock sees the stored key and changes its tag, and
    // after the second the player standing there is offered the get-in button.
    w.step();
    EXPECT_TRUE(tank.find_child("TankHandleTrigger")->compare_tag("HandleTrigger"));
    w.step();
    EXPECT_TRUE(visible("GetInButton")) << "and it can be entered now";
    EXPECT_FALSE(visible("TankOffer"));
    EXPECT_FALSE(GameManager::Instance->isOn) << "the lock's prompt is closed";
}

TEST_F(CityDriving, TheHelicopterIgnoresTheLockOut) {
    GameObject& heli = find("Helicopter");
    w.move_to(player(), heli.position() + Vec3(-3.0f, -1.5f, 0.0f));
    // The code tells which kind of vehicle is at hand: 1 for the helicopter, 2 for the tank, and 0
    // once the player has walked away from the helicopter.
    EXPECT_EQ(control().vehicleCode, 1);
    ASSERT_TRUE(visible("GetInButton"));
    click("GetInButton");
    w.step();
    EXPECT_TRUE(visible("HelicopterControls"));
    // In flight the player object is switched off altogether, whereas in a car it stays on and
    // rides along.
    EXPECT_FALSE(player().active_self());
    EXPECT_EQ(entry().vehicle(), nullptr) << "the flight package seats the player, not the car entry";

    click("HelicopterGetOut");  // at once: no lock-out
    w.step();
    EXPECT_FALSE(visible("HelicopterControls"));
    EXPECT_TRUE(player().active_self());
    // Boarding a car this soon works only if the helicopter's get-in and get-out have left no
    // lock-out running.
    get_into(find("Car0"));
    EXPECT_EQ(entry().vehicle(), &find("Car0")) << "and a car right after it";
}

struct UnlockedTank : CityDriving {
    // With the key stored before the scene loads, the tank's lock is already open when the test
    // begins.
    void prepare() override { w.store().set_int(game::Keys::rewardtank, 1); }
};

TEST_F(UnlockedTank, BoardsWithItsGunButtonAndFiresWhileTheTriggerIsHeld) {
    GameObject& tank = find("Tank");
    EXPECT_TRUE(tank.find_child("TankHandleTrigger")->compare_tag("HandleTrigger"));
    get_into(tank);
    EXPECT_EQ(control().vehicleCode, 2);
    EXPECT_EQ(entry().vehicle(), &tank);
    EXPECT_TRUE(visible("TankFire"));
    EXPECT_FALSE(visible("Nitro"));
    EXPECT_FALSE(w.logged("helecopdone1")) << "that line is a car's";

    auto& gun = *tank.find_child("TankGun")->get_component<game::Weapon>();
    // Shots are counted by the ammunition left: it must drop while the button is held and stay the
    // same for two seconds after the release.
    const int full = gun.CurrentAmmo();
    hold("TankFire");
    w.run_for(2.5);
    let_go("TankFire");
    const int after = gun.CurrentAmmo();
    EXPECT_LT(after, full);
    w.run_for(2.0);
    EXPECT_EQ(gun.CurrentAmmo(), after) << "released: no more shots";

    w.run_for(1.0);
    click("GetOutButton");
    w.step();
    EXPECT_EQ(entry().vehicle(), nullptr);
    // Reads the button's own switch, so the result does not depend on whether the controls around
    // it are shown now that the player is out. Getting out swaps the tank's gun button back for
    // the nitro.
    EXPECT_FALSE(find("TankFire").active_self());
    EXPECT_TRUE(find("Nitro").active_self());
}

TEST_F(UnlockedTank, CrushesATrafficCarAndAPersonInItsWay) {
    GameObject& tank = find("Tank");
    get_into(tank);
    // Put a traffic car and a passer-by in the tank's path.
    auto* wreck = find("TrafficCar0").get_component<game::Destroy>();
    auto* person = find("Pedestrian").get_component<game::Die>();
    ASSERT_NE(wreck, nullptr);
    ASSERT_NE(person, nullptr);
    // With their own controllers off and the car's speed at zero, both stay where they are placed
    // until the tank arrives.
    wreck->vehichal->set_enabled(false);
    wreck->rdg->velocity = Vec3(0.0f);
    person->controller->set_enabled(false);
    // Positions in the tank's own space, where positive z is ahead: the car stands 9 m in front,
    // and the person 15 m in front and 1 m to the side. The negative heights bring them down from
    // the tank's origin toward the ground.
    wreck->game_object().set_pose(tank.transform_point(Vec3(0.0f, -0.5f, 9.0f)), tank.rotation());
    person->game_object().set_position(tank.transform_point(Vec3(1.0f, -1.25f, 15.0f)));
    hold("Accelerator");
    w.run_for(6.0);
    let_go("Accelerator");
    // A frozen body and a switched-off collider are the marks the car's death leaves; for the
    // person the collider alone is checked.
    EXPECT_TRUE(wreck->rdg->freeze_all) << "the car's death ran";
    EXPECT_FALSE(wreck->colider->enabled());
    EXPECT_FALSE(person->colider->enabled()) << "the person's death ran";
}

TEST_F(CityDriving, FullThrottleForFiveSecondsIsBelievableAndABuildingStopsTheCar) {
    find("CityTraffic").set_active(false);  // a quiet morning
    GameObject& car = find("Car0");
    get_into(car);
    const Vec3 from = car.position();
    hold("Accelerator");
    w.run_for(5.0);
    const float covered = glm::length(car.position() - from);
    // From 50 to 120 m in five seconds is an average of 10 to 24 m/s, or about 36 to 86 km/h.
    EXPECT_GT(covered, 50.0f);
    EXPECT_LT(covered, 120.0f);

    // Keep the pedal down into the next block's first building.
    let_go("Accelerator");
    // Brakes the car before it is moved, so it does not bring the speed of the first run into the
    // second.
    hold("Handbrake");
    w.run_for(4.0);
    let_go("Handbrake");
    GameObject* target = nullptr;
    // Picks the building nearest to the car; the first one found is taken while there is nothing
    // to compare it with.
    for (GameObject* b : w->find_all_with_tag("Building"))
        if (!target || glm::length(b->position() - car.position()) < glm::length(target->position() - car.position()))
            target = b;
    ASSERT_NE(target, nullptr);
    // The face toward the car lies half the depth before the building's centre. With a depth of 20
    // m that is 10 m, so the car is placed 24 m before the centre, facing positive z.
    const Vec3 size = target->get_component<engine::BoxCollider>()->size;
    // Line the car up on the street, 14 m in front of the building's street-side face.
    car.set_pose(target->position() + Vec3(0.0f, 0.75f - target->position().y, -size.z * 0.5f - 14.0f),
                 engine::Quat(1, 0, 0, 0));
    hold("Accelerator");
    w.run_for(6.0);
    auto* drive = car.get_component<pkg::CarController>();
    EXPECT_NEAR(drive->speed(), 0.0f, 0.5f);
    // The position is that of the car's origin, not its nose. Stopping between 2 and 3 m short of
    // the face leaves room for the front of the car.
    EXPECT_LT(car.position().z, target->position().z - size.z * 0.5f - 2.0f) << "against the face, not in it";
    EXPECT_GT(car.position().z, target->position().z - size.z * 0.5f - 3.0f);
}

// A vehicle put back by the reset stands at its start, whatever it was doing:
// one still falling fast (from the edge of the world, before the city had
// walls) went straight on through the ground and took its driver with it.
TEST_F(CityDriving, TheVehicleResetPutsAFallingCarBackAtRestWithItsDriver) {
    GameObject& car = find("Car0");
    const Vec3 parked = car.position();
    get_into(car);
    car.set_position(parked + Vec3(0.0f, -2000.0f, 0.0f));
    car.get_component<engine::Rigidbody>()->velocity = Vec3(0.0f, -300.0f, 0.0f);
    // Calls the reset directly instead of waiting for the one that follows getting out, so the
    // player is still seated when it happens.
    GameManager::Instance->GameManger_Rest_Vehicals();
    w.run_for(2.0);
    // A car that kept its 300 m/s downward would be some 600 m lower after these two seconds, so
    // staying within 0.2 m shows that the reset also cleared the speed.
    EXPECT_NEAR(car.position().y, parked.y, 0.2f) << "on the ground at its start";
    EXPECT_EQ(entry().vehicle(), &car);
    EXPECT_LT(glm::length(player().position() - car.position()), 1.0f);
}

// The city is closed: flat out toward its edge, a car stops at the wall and
// a helicopter at the same line; nothing reaches the bare ground beyond.
TEST_F(CityDriving, NothingLeavesTheCityAtItsEdge) {
    find("CityTraffic").set_active(false);
    GameObject& car = find("Car0");
    get_into(car);
    // One distance serves for all sides: the larger of the absolute x and z is compared with it,
    // which treats the city as a square around the origin.
    const float edge = find("NorthWall").position().z;
    struct Run {
        const char* wall;
        Vec3 from;
        float heading;  // degrees about y; 0 faces +z
    };
    // The runs start 90 m out and head for the wall they name: 0 degrees faces positive z, 90
    // positive x and -90 negative x.
    for (const Run r : {Run{"NorthWall", {0.0f, 0.75f, 90.0f}, 0.0f}, Run{"EastWall", {90.0f, 0.75f, 0.0f}, 90.0f},
                        Run{"WestWall", {-90.0f, 0.75f, 0.0f}, -90.0f}}) {
        SCOPED_TRACE(r.wall);
        car.set_pose(r.from, glm::angleAxis(glm::radians(r.heading), Vec3(0, 1, 0)));
        // Clears what is left of the previous run's speed, which would otherwise still point
        // toward the wall just tested.
        car.get_component<engine::Rigidbody>()->velocity = Vec3(0.0f);
        hold("Accelerator");
        w.run_for(8.0);
        let_go("Accelerator");
        EXPECT_LT(std::max(std::abs(car.position().x), std::abs(car.position().z)), edge - 1.0f) << "held by the wall";
        EXPECT_GT(car.position().y, 0.0f) << "on the ground";
    }

    // The helicopter's scripted flight keeps inside the same line.
    auto& heli = *find("Helicopter").get_component<pkg::HelicopterController>();
    // The engine is started directly, without a player on board, since only the limit on the
    // flight is tested here.
    heli.start_engine();
    w->input().set_axis("Vertical", 1.0f);
    w.run_for(30.0);
    w->input().set_axis("Vertical", 0.0f);
    const Vec3 at = heli.game_object().position();
    EXPECT_LT(std::max(std::abs(at.x), std::abs(at.z)), edge);
}

}  // namespace

namespace {

// The streets form a grid that uses the same lines for x and z, so being near a line on either
// axis is enough. The edge itself counts as street: for a line at 0 and a width of 10, an x of 5
// is on it and 5.1 is not.
bool on_a_street(const scenes::CityPlan& plan, Vec3 p) {
    auto near_line = [&](float v) {
        for (int i = 0; i < plan.streets; ++i)
            if (std::abs(v - plan.street_line(i)) <= plan.street_width * 0.5f) return true;
        return false;
    };
    return near_line(p.x) || near_line(p.z);
}

TEST_F(CityDriving, TrafficDrivesTheLanesAndPeopleWalkTheSidewalks) {
    // The default plan stands for the layout the scene was built with, so a city built from other
    // values would need the same ones here.
    const scenes::CityPlan plan;
    auto tagged = [&](const char* tag) {
        // Weak pointers, because traffic can be taken away during the run. An expired one is then
        // skipped and does not dangle.
        std::vector<std::weak_ptr<GameObject>> out;
        for (const auto& o : w->objects())
            if (!o->destroyed() && !o->is_template() && o->active_in_hierarchy() && o->compare_tag(tag))
                out.push_back(o);
        return out;
    };
    const auto cars = tagged("Car");
    const auto people = tagged("Human");
    ASSERT_FALSE(cars.empty());
    ASSERT_FALSE(people.empty());
    std::vector<Vec3> car_at, people_at;
    std::vector<float> car_path(cars.size(), 0.0f), people_path(people.size(), 0.0f);
    for (const auto& c : cars) car_at.push_back(c.lock()->position());
    for (const auto& p : people) people_at.push_back(p.lock()->position());
    // Adds up the distance between samples taken one second apart. A car that circles back to its
    // start therefore still counts as having moved, which comparing only the first and last
    // positions would miss.
    auto walk = [](const auto& list, std::vector<Vec3>& at, std::vector<float>& path) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (auto o = list[i].lock(); o && !o->destroyed()) {
                path[i] += glm::length(o->position() - at[i]);
                at[i] = o->position();
            }
    };
    for (int s = 0; s < 20; ++s) {
        w.run_for(1.0);
        walk(cars, car_at, car_path);
        walk(people, people_at, people_path);
        // Collected anew every second, so cars that joined the traffic after the start are checked
        // as well.
        for (const auto& c : tagged("Car"))
            EXPECT_TRUE(on_a_street(plan, c.lock()->position())) << c.lock()->name() << " left the streets";
    }
    // Traffic that wanders far from the player unseen is taken away; what is
    // still there has driven on and walked on.
    for (std::size_t i = 0; i < cars.size(); ++i) {
        if (auto c = cars[i].lock(); c && !c->destroyed()) {
            // Over the 20 s this asks for an average of more than 5 m/s; the 10 m asked of people
            // is 0.5 m/s.
            EXPECT_GT(car_path[i], 100.0f) << c->name() << " got stuck";
        }
    }
    for (std::size_t i = 0; i < people.size(); ++i)
        if (auto p = people[i].lock(); p && !p->destroyed()) {
            EXPECT_GT(people_path[i], 10.0f) << "people walk";
            EXPECT_FALSE(on_a_street(plan, p->position())) << "on the sidewalk, off the road";
        }
}

}  // namespace

// A desktop has no touch screen: the same scene plays with the keyboard. F
// boards and leaves, the "Vertical" axis (W) drives, without any on-screen
// control touched.
struct KeyboardDriving : CityDriving {
    // Set before the scene is built, so the game already finds a device without touch when it
    // picks its control mode.
    void prepare() override { w->device().touch_screen = false; }
};

TEST_F(KeyboardDriving, FBoardsAndTheArrowAxesDrive) {
    EXPECT_EQ(control().controlMode, game::ControlMode::simple);
    GameObject& car = find("Car0");
    stand_at(car);
    // Held for one frame and let go for the next, which makes a single press.
    w->input().set_key(engine::Key::F, true);
    w.step();
    w->input().set_key(engine::Key::F, false);
    w.step();
    ASSERT_EQ(entry().vehicle(), &car);

    const Vec3 start = car.position();
    w->input().set_axis("Vertical", 1.0f);
    w.run_for(3.0);
    w->input().set_axis("Vertical", 0.0f);
    const Vec3 moved = car.position() - start;
    // Measured over the ground only, so a change in height does not count as driving.
    EXPECT_GT(std::hypot(moved.x, moved.z), 10.0f) << "three seconds of throttle from the keyboard";

    w.run_for(3.0);  // brake to a stand and wait out the lock-out
    w->input().set_key(engine::Key::F, true);
    w.step();
    w->input().set_key(engine::Key::F, false);
    w.step();
    EXPECT_EQ(entry().vehicle(), nullptr) << "F again leaves the car";
}

namespace {

// One whole press: down for a frame, then up for a frame. Ending with the key up lets a following
// call count as a new press.
void press_f(World& w) {
    w->input().set_key(engine::Key::F, true);
    w.step();
    w->input().set_key(engine::Key::F, false);
    w.step();
}

}  // namespace

// At a keyboard the seat answers the same calls as on a phone: the on-screen
// buttons, the game's own get-out (a mission's end, a drive's end) and F, and
// F waits out the same lock-out.
TEST_F(KeyboardDriving, TheButtonsTheGamesCallsAndFWorkTheSameSeat) {
    for (const char* name : {"Car0", "Bike0"}) {
        SCOPED_TRACE(name);
        GameObject& vehicle = find(name);
        get_into(vehicle);
        ASSERT_EQ(entry().vehicle(), &vehicle) << "the on-screen Get in";
        EXPECT_FALSE(visible("PlayerControls"));
        // Waits of 3.1 s put the three-second lock-out behind before the seat changes hands again.
        w.run_for(3.1);
        click("GetOutButton");
        w.step();
        EXPECT_EQ(entry().vehicle(), nullptr) << "the on-screen Get out";

        w.run_for(3.1);
        press_f(w);
        ASSERT_EQ(entry().vehicle(), &vehicle) << "F";
        EXPECT_TRUE(GameControl::driving);
        EXPECT_FALSE(visible("PlayerControls")) << "F boards through the game's get-in";
        // Comes only a frame or so after boarding, well inside the lock-out.
        press_f(w);
        EXPECT_EQ(entry().vehicle(), &vehicle) << "F inside the lock-out is ignored";
        w.run_for(3.1);
        control().GetOutVehicle();  // what a mission's finish does
        w.step();
        EXPECT_EQ(entry().vehicle(), nullptr) << "the game's own get-out";
        w.run_for(3.1);
        EXPECT_TRUE(visible("PlayerControls"));
    }
}

// F boards the helicopter; the flight keeps the player seated however long
// it lasts, and the get-out button leaves by the common exit, which also
// puts the vehicles back 50 s later.
TEST_F(KeyboardDriving, FBoardsTheHelicopterWhichKeepsThePlayerUntilTheyGetOut) {
    find("CityTraffic").set_active(false);
    GameObject& car = find("Car0");
    const Vec3 parked = car.position();
    // Moved 12 m away from its parking place without being driven, so that the reset at the end
    // has something to undo; a car that had never moved would pass the last check anyway.
    car.set_position(parked + Vec3(0.0f, 0.0f, 12.0f));
    GameObject& heli = find("Helicopter");
    w.move_to(player(), heli.position() + Vec3(-3.0f, -1.5f, 0.0f));
    ASSERT_EQ(control().vehicleCode, 1);
    press_f(w);
    ASSERT_TRUE(visible("HelicopterControls")) << "F boards the helicopter";
    EXPECT_FALSE(player().active_self());

    w->input().set_button("Jump", true);
    w.run_for(2.0);
    w->input().set_button("Jump", false);
    w.run_for(1.0);
    // The player object is off while flying, yet the code must stay at 1, because the way out
    // still depends on knowing which vehicle is occupied.
    EXPECT_EQ(control().vehicleCode, 1) << "switching the player off is not leaving the seat";
    EXPECT_FALSE(visible("GetInButton")) << "nobody stands beside the helicopter to board it";
    EXPECT_TRUE(heli.get_component<pkg::HelicopterController>()->player_inside);

    press_f(w);
    EXPECT_FALSE(visible("HelicopterControls")) << "F leaves it too";
    ASSERT_TRUE(player().active_self());
    // Back right after the press, unlike after a car, where these controls take three seconds to
    // return.
    EXPECT_TRUE(visible("PlayerControls")) << "the on-foot controls are back";
    w.move_to(player(), heli.position() + Vec3(-30.0f, 0.0f, 0.0f));
    w.step();
    EXPECT_EQ(control().vehicleCode, 0) << "walking away from it is leaving";

    // Just past the 50 s delay counted from leaving the helicopter. Nobody has sat in the car, so
    // its return can only come from that exit.
    w.run_for(51.0);
    EXPECT_LT(glm::length(Vec3(car.position().x - parked.x, 0, car.position().z - parked.z)), 0.5f)
        << "the reset the common exit schedules";
}
