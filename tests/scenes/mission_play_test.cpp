/*
 * Plays the gameplay scene with simulated player input: two missions from the walk-in to the
 * finish, a mission lost by steering off the lane, and a walk through the money, gun and
 * scripted-spot triggers. The fixture builds a new world for each test, and results are read from
 * active flags, the store, the log and the game's static state. Walking, waiting and driving move
 * the simulated clock on, so the steps depend on their order: a prompt has to show before its
 * button is clicked, and the way back is checked only some seconds after a mission ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlayerInputs.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "game/ads/ScriptedAdManager.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "engine/Physics.hpp"
#include "game/missions/CheckPointTask.hpp"
#include "packages/character/PlayerCharacter.hpp"
#include "support/World.hpp"

namespace {

using namespace testing_support;
using engine::GameObject;
using engine::Vec3;

// One mission's data for the parameterised test. The mission field is a prefix: "CarMission" leads
// to CarMissionCourse, CarMissionPosCar, CarMissionCheckPoint0 to 2 and CarMissionReturnPlayer, so
// the scene has to keep that naming pattern.
struct MissionRoute {
    const char* mission;  // the name its objects start with
    const char* vehicle;
    // Needs at least one point, because walk_in takes back() as the goal of the last leg; the
    // points before it are corners that must be reached.
    std::vector<Vec3> walk;   // along the streets from the player's start to the start volume
    // Compared as exact text, leading zero included.
    const char* first_clock;  // the clock's first display
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold only what
    // gtest accepts there: letters, digits and underscores.
    const char* name;
};

// Serves TEST_P and TEST_F alike. GetParam() has a value only in the TEST_P runs, so a TEST_F test
// must bring its own route.
class MissionPlay : public ::testing::TestWithParam<MissionRoute> {
protected:
    void SetUp() override {
        // Has to be in the store before the scene loads: 1 is the value a finished tutorial
        // leaves, and with 0 the tutorial would run in this same scene.
        w.store().set_int(game::Keys::Tatorial, 1);
        w.build([&](engine::EngineServices& e) { ads = &add_scripted_ads(e); });
        w.step();
        w.load("Gameplay");
        w.step();
        player = find_any(w, "Player");
    }
    // Throws rather than returning null, so a renamed object fails the test with its name in the
    // message. Inactive objects must be found too, since the tests look up hidden panels and spent
    // checkpoints to read their flags.
    GameObject& named(const std::string& name) {
        GameObject* o = find_any(w, name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    // Walks the route; the last leg ends when the mission prompt shows.
    bool walk_in(const MissionRoute& r, GameObject& prompt) {
        // Written as i + 1 < size because size() - 1 would wrap round on an empty route. With
        // three points the loop covers points 0 and 1 and leaves point 2 to walk_toward below.
        for (std::size_t i = 0; i + 1 < r.walk.size(); ++i)
            if (!walk_to(w, *player, r.walk[i], 60.0)) return false;
        return walk_toward(
            w, *player, r.walk.back(), [&] { return prompt.active_self(); }, 20.0);
    }

    // The two pointers below are borrowed and hold only as long as this world and its loaded scene
    // do.
    World w;
    ScriptedAdManager* ads = nullptr;
    GameObject* player = nullptr;
};

TEST_P(MissionPlay, WalkInSayYesDriveTheCourseToTheFinish) {
    const MissionRoute& r = GetParam();
    const std::string m = r.mission;
    GameObject& prompt = named("MissionPrompt");
    GameObject& vehicle = named(r.vehicle);
    // A copy taken before the mission moves the vehicle to its course, so the end of the test can
    // tell whether it was brought back.
    const Vec3 parked = vehicle.position();
    const int money_before = w.store().get_int(game::Keys::TotalMoney);
    ASSERT_TRUE(walk_in(r, prompt)) << "the start volume on the sidewalk offers the mission";
    // The course is already active while the offer shows, before Yes is clicked.
    EXPECT_TRUE(named(m + "Course").active_self());

    named("MissionPrompt").find_child("Yes")->get_component<engine::Button>()->click();
    GameObject& time_panel = named("MissionTimePanel");
    // Starting takes simulated time: up to 9 s may pass between Yes and the clock panel, and by
    // then the player must be seated and the vehicle at PosCar.
    ASSERT_TRUE(run_until(
        w, [&] { return time_panel.active_self(); }, 9.0));
    EXPECT_GT(w->time().time(), 8.0);
    EXPECT_TRUE(game::GameControl::driving) << "seated in the mission vehicle";
    EXPECT_LT(flat_distance(vehicle.position(), named(m + "PosCar").position()), 0.5f);
    // The clock is read one step after its panel shows; a longer wait could let it run past its
    // first display.
    w.step();
    EXPECT_EQ(time_panel.find_child("Text")->get_component<engine::Text>()->text, r.first_clock);

    // No steering is given, so the throttle alone has to carry the vehicle through the checkpoints
    // and pickups to the finish within 40 simulated seconds.
    pkg::TouchButton& accelerator = touch_control(w, "Accelerator");
    accelerator.press();
    GameObject& complete = named("MissionCompletePanel");
    const bool finished = run_until(
        w, [&] { return complete.active_self(); }, 40.0);
    // Released ahead of the ASSERT, which leaves the test at once when it fails.
    accelerator.release();
    ASSERT_TRUE(finished) << "full throttle along the lane reaches the finish; the vehicle stopped at "
                          << vehicle.position().x << ", " << vehicle.position().z << " failed "
                          << named("MissionFailedPanel").active_self();
    EXPECT_TRUE(w.logged("GameComplete"));
    EXPECT_FALSE(w.logged("game over"));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(named(m + "CheckPoint" + std::to_string(i)).active_self()) << i;
    // An exact match, so it also says that finishing has added nothing else to the stored total by
    // this point.
    EXPECT_EQ(w.store().get_int(game::Keys::TotalMoney), money_before + 20) << "two cash pickups on the lane";

    w.run_for(4.2);
    EXPECT_FALSE(game::GameControl::driving);
    EXPECT_LT(flat_distance(player->position(), named(m + "ReturnPlayer").position()), 0.5f);
    EXPECT_LT(flat_distance(vehicle.position(), parked), 0.5f) << "back where it was parked";
    EXPECT_FALSE(named(m + "Course").active_self());
    named("MissionCompletePanel").find_child("Close")->get_component<engine::Button>()->click();
    EXPECT_FALSE(complete.active_self());
    EXPECT_FALSE(w.logged_error(""));
}

// Loses the mission with time still on the clock. The route repeats the car entry of BothMissions,
// so both have to change if the start volume moves.
TEST_F(MissionPlay, SteeringOffTheStreetTouchesALimitAndFailsTheMission) {
    const MissionRoute route{"CarMission", "Car0", {{0, 0, -62}, {-36, 0, -62}, {-36, 0, -71}}, "01:59", "Car"};
    GameObject& prompt = named("MissionPrompt");
    ASSERT_TRUE(walk_in(route, prompt));
    prompt.find_child("Yes")->get_component<engine::Button>()->click();
    GameObject& time_panel = named("MissionTimePanel");
    ASSERT_TRUE(run_until(
        w, [&] { return time_panel.active_self(); }, 9.0));

    pkg::TouchButton& accelerator = touch_control(w, "Accelerator");
    pkg::TouchButton& right = touch_control(w, "SteerRight");
    accelerator.press();
    // One second straight ahead gives the car speed before the wheel turns; the throttle then
    // stays down until the limit is touched.
    w.run_for(1.0);
    right.press();
    GameObject& fail = named("MissionFailedPanel");
    const bool failed = run_until(
        w, [&] { return fail.active_self(); }, 10.0);
    accelerator.release();
    right.release();
    ASSERT_TRUE(failed) << "the kerb-side limit";
    EXPECT_FALSE(named("MissionCompletePanel").active_self());
    EXPECT_FALSE(w.logged("game over")) << "only the clock writes it";
    // The way back matches the one after a win: within 4.2 s the player stands at ReturnPlayer and
    // the course is hidden.
    w.run_for(4.2);
    EXPECT_LT(flat_distance(player->position(), named("CarMissionReturnPlayer").position()), 0.5f);
    EXPECT_FALSE(named("CarMissionCourse").active_self());
}

// One continuous walk, so each leg starts where the last one ended and the blocks can't be
// reordered without new waypoints.
TEST_F(MissionPlay, MoneyGunPromptAndScriptedSpotOnFoot) {
    GameObject& money = named("MoneyPickup2");  // at the corner south-east of the crossing (-62, -62)
    const int before = w.store().get_int(game::Keys::TotalMoney);
    ASSERT_TRUE(walk_to(w, *player, {0, 0, -62}, 30.0));
    ASSERT_TRUE(walk_to(w, *player, {-53, 0, -62}, 30.0));
    ASSERT_TRUE(walk_toward(
        w, *player, money.position(), [&] { return !money.active_self(); }, 10.0));
    EXPECT_EQ(w.store().get_int(game::Keys::TotalMoney), before + 100);
    // The amount lives both in the store and in the manager's own field, and both must have gone
    // up by 100.
    EXPECT_EQ(game::GameManager::Instance->gameManager_MoneyAmount, before + 100);

    // The assault rifle's pickup, locked on a first run.
    GameObject& pickup = named("GunPickup_AssaultRifle");
    GameObject& prompt = named("GunSelectPanel");
    ASSERT_TRUE(walk_to(w, *player, {0, 0, -62}, 30.0));
    ASSERT_TRUE(walk_to(w, *player, {0, 0, 0}, 30.0));
    ASSERT_TRUE(walk_to(w, *player, {30, 0, 0}, 30.0));
    ASSERT_TRUE(walk_toward(
        w, *player, pickup.position(), [&] { return prompt.active_self(); }, 10.0));
    // reqGun is 1 while the rifle is on offer and has to fall back to -1 when the player walks
    // away or the gun is unlocked.
    EXPECT_EQ(game::GameManager::Instance->reqGun, 1);
    EXPECT_EQ(game::GameManager::Instance->GunSelectPanelsprite->sprite.name, "icon_AssaultRifle");
    ASSERT_TRUE(walk_to(w, *player, {30, 0, 0}, 10.0));
    EXPECT_FALSE(prompt.active_self());
    EXPECT_EQ(game::GameManager::Instance->reqGun, -1);

    // Back in it, the gun's rewarded ad watched to the end: the gun is the
    // player's, its prompt closes and the reward popup is drawn over the rest.
    ASSERT_TRUE(walk_toward(
        w, *player, pickup.position(), [&] { return prompt.active_self(); }, 10.0));
    button_named(w, "WatchAdForGun").click();
    // The ad stays up until the test closes it, so the reward arrives at a known moment and its
    // effects are checked one step later.
    ASSERT_TRUE(ads->showing_rewarded());
    ads->close_with_reward();
    w.step();
    EXPECT_FALSE(pickup.active_self()) << "unlocked";
    EXPECT_FALSE(prompt.active_self()) << "the prompt closes with it";
    EXPECT_EQ(game::GameManager::Instance->reqGun, -1);
    GameObject& popup = named("RewardGrantedPopup");
    EXPECT_TRUE(popup.active_self());
    // Siblings are drawn in child order, so a higher index lies on top. Both must share this
    // parent: a prompt missing from the list would give its size as the index, and the check would
    // fail.
    const auto& order = popup.parent()->children();
    EXPECT_GT(std::find(order.begin(), order.end(), &popup) - order.begin(),
              std::find(order.begin(), order.end(), &prompt) - order.begin())
        << "drawn after the gun prompt, over it";
    popup.find_child("Close")->get_component<engine::Button>()->click();
    ASSERT_TRUE(walk_to(w, *player, {30, 0, 0}, 10.0));

    // The scripted spot by the helicopter pad hands the player over until Continue.
    GameObject& scene = named("ScriptedScene");
    GameObject& spot = named("ScriptedSpot");
    ASSERT_TRUE(walk_toward(
        w, *player, spot.position(), [&] { return scene.active_self(); }, 20.0));
    EXPECT_FALSE(named("PlayerControls").active_self());
    EXPECT_FALSE(named("PlayerCamera").active_self());
    EXPECT_LT(flat_distance(player->position(), spot.position()), 0.1f) << "put at the spot";
    // Gravity doesn't move a kinematic body, which is what keeps the player at the spot until
    // Continue.
    EXPECT_TRUE(player->get_component<engine::Rigidbody>()->is_kinematic);
    // Held longer than a deadly fall: being held off the ground is no fall.
    w.run_for(3.0);
    EXPECT_LT(flat_distance(player->position(), spot.position()), 0.1f) << "and held there";
    scene.find_child("Continue")->get_component<engine::Button>()->click();
    EXPECT_FALSE(scene.active_self());
    EXPECT_TRUE(named("PlayerControls").active_self());
    EXPECT_TRUE(named("PlayerCamera").active_self());
    EXPECT_FALSE(player->get_component<engine::Rigidbody>()->is_kinematic);
    w.run_for(4.0);  // down from the spot onto the pavement, and past the wasted screen's 3 s
    EXPECT_TRUE(player->get_component<pkg::PlayerCharacter>()->alive);
    EXPECT_FALSE(named("WastedScreen").active_self());
    EXPECT_FALSE(w.logged_error(""));
}

// Streets from the player's start at the middle crossing: street lines lie
// every 62 m, the first mission's start is on the sidewalk south of the
// eastward run, the second's east of the northward run.
INSTANTIATE_TEST_SUITE_P(
    BothMissions, MissionPlay,
    ::testing::Values(MissionRoute{"CarMission", "Car0", {{0, 0, -62}, {-36, 0, -62}, {-36, 0, -71}}, "01:59", "Car"},
                      MissionRoute{
                          "BikeMission", "Bike0", {{-62, 0, 0}, {-62, 0, -36}, {-53, 0, -36}}, "01:29", "Bike"}),
    [](const ::testing::TestParamInfo<MissionRoute>& info) { return std::string(info.param.name); });

}  // namespace
