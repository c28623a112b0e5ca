/*
 * Runs a GameManager inside a built scene and checks what it leaves behind in objects, stored
 * keys, ad calls and the log. Tests on ManagerScene store their keys first, then build, step one
 * frame, call a manager method and let simulated time pass. Keys must be stored before build,
 * because the choice between tutorial and normal play already shows in the helicopter and camera
 * target before the first frame. Delays are pinned by one check just before the deadline and one
 * just after, so the expected times follow from adding up the run_for calls.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/core/GameManagerFixture.hpp"

namespace {

using game::GameControl;
using game::GameManager;
namespace Keys = game::Keys;
using testing_support::ManagerScene;

// Compares by distance, because positions computed over many frames seldom match to the last bit.
// Angles are compared the same way, so 0 and 360 degrees would count as different.
bool near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-3f; }

// ---------------------------------------------------------------- creation and first frame

TEST(GameManagerStart, FreshInstallRunsTheTutorial) {
    ManagerScene s;
    // Nothing is stored before this build, and that alone selects the tutorial.
    s.build();
    EXPECT_EQ(GameManager::Instance, s.gm) << "set at creation, before the first frame";
    EXPECT_EQ(s.gm->gameManager_Helicopter.try_get(), s.tut_heli);
    EXPECT_EQ(s.heli_cam->target.try_get(), s.tut_target);
    s.w.step();

    EXPECT_TRUE(s.gm->isTot);
    EXPECT_TRUE(near(s.rig[0]->position(), s.pos_player->position()));
    EXPECT_TRUE(near(s.rig[0]->euler_angles(), {0, 90, 0}));
    EXPECT_TRUE(near(s.vehicles[1]->position(), s.pos_car->position()));
    EXPECT_TRUE(near(s.vehicles[0]->position(), {10, 0, 5})) << "only vehicle 1 is placed";
    EXPECT_FALSE(s.cartot->active_self());
    EXPECT_EQ(s.money->text, "0");
    EXPECT_EQ(s.tank_handle->tag(), "RewardedLock");

    // Normal play shows its interstitial about 1.5 s after the first frame, so five seconds
    // without one means it was never requested, not that it is late.
    s.w.run_for(5.0);
    EXPECT_EQ(s.ads->count("ShowIntertitialAd"), 0) << "no interstitial in the tutorial";
    EXPECT_FALSE(s.ad_wait->active_self());
    // The two indexes pin the order: the menu banner is hidden before the gameplay banner is
    // shown.
    EXPECT_EQ(s.ads->calls.at(0), "Hide_MainMenu_BannerAd");
    EXPECT_EQ(s.ads->calls.at(1), "Show_GamePlay_BannerAd");

    // No start positions were captured: a reset uses the scene's own values.
    s.gm->GameManger_Rest_Vehicals();
    EXPECT_TRUE(near(s.vehicles[0]->position(), s.editor_pos[0]));
    EXPECT_TRUE(near(s.vehicles[1]->position(), s.editor_pos[1]));
}

TEST(GameManagerStart, AfterTheTutorialRunsNormalPlayWithTheWaitPanelAndAnInterstitial) {
    ManagerScene s;
    s.store().set_int(Keys::Tatorial, 1);
    // A negative balance must be shown and kept as it is, not raised to zero. The tank key makes
    // the handle start with the unlocked tag, where the tutorial test sees RewardedLock.
    s.store().set_int(Keys::TotalMoney, -25);
    s.store().set_int(Keys::rewardtank, 1);
    s.build();
    EXPECT_EQ(s.gm->gameManager_Helicopter.try_get(), s.game_heli);
    EXPECT_EQ(s.heli_cam->target.try_get(), s.game_target);
    s.w.step();

    EXPECT_FALSE(s.gm->isTot);
    EXPECT_TRUE(s.cartot->active_self());
    EXPECT_TRUE(near(s.rig[0]->position(), {1, 2, 3})) << "the player stays where the scene put it";
    EXPECT_EQ(s.money->text, "-25");
    EXPECT_EQ(s.gm->gameManager_MoneyAmount, -25);
    EXPECT_EQ(s.tank_handle->tag(), "HandleTrigger");

    // Time after the first frame adds up to 0.45, 0.55, 1.45, 1.55 and 2.05 s. The panel therefore
    // opens at about 0.5 s, the ad follows at about 1.5 s while the panel is still up, and the
    // panel closes by about 2 s.
    s.w.run_for(0.45);
    EXPECT_FALSE(s.ad_wait->active_self());
    s.w.run_for(0.1);
    EXPECT_TRUE(s.ad_wait->active_self());
    s.w.run_for(0.9);
    EXPECT_EQ(s.ads->count("ShowIntertitialAd"), 0);
    s.w.run_for(0.1);
    EXPECT_EQ(s.ads->count("ShowIntertitialAd"), 1);
    EXPECT_TRUE(s.ad_wait->active_self());
    s.w.run_for(0.5);
    EXPECT_FALSE(s.ad_wait->active_self());

    // Start positions were captured: moved vehicles go back to where they stood.
    s.vehicles[0]->set_position({0, 0, 0});
    s.vehicles[1]->set_position({1, 1, 1});
    s.gm->GameManger_Rest_Vehicals();
    EXPECT_TRUE(near(s.vehicles[0]->position(), {10, 0, 5}));
    EXPECT_TRUE(near(s.vehicles[1]->position(), {20, 0, 5}));
}

// The instance exists for every behaviour's first frame, whatever the order of creation.
class ReadsManagerOnStart : public engine::Behaviour {
public:
    // Stays null if start() never runs or runs before the instance is set, so either failure shows
    // in the comparison.
    GameManager* seen = nullptr;
    void start() override { seen = GameManager::Instance; }
};

TEST(GameManagerStart, InstanceExistsBeforeAnyFirstFrameAndGoesWithTheScene) {
    testing_support::World w;
    ReadsManagerOnStart* reader = nullptr;
    GameManager* gm = nullptr;
    w.build([&](engine::EngineServices& e) {
        // The reader is created before the manager, so an instance set only in the manager's own
        // first frame could come too late for it.
        reader = &e.create("Early").add_component<ReadsManagerOnStart>();
        gm = &e.create("Manager").add_component<GameManager>();
    });
    w.step();
    EXPECT_EQ(reader->seen, gm);
    // Building another scene replaces the first. The static pointer must be cleared then, or it
    // would point to a destroyed manager; gm must not be dereferenced from here on.
    w.build([](engine::EngineServices& e) { e.create("Empty"); }, "Other");
    EXPECT_EQ(GameManager::Instance, nullptr);
}

// ---------------------------------------------------------------- helicopter

TEST(GameManagerHelicopter, EnteringDuringTheTutorialEndsItAndLoadsTheMenu) {
    ManagerScene s;
    s.build();
    s.w.step();
    s.gm->GameManager_Get_In_Helicopter();
    EXPECT_TRUE(s.fade->active_self());
    // The text is matched as spelled, so changing the log line breaks this check.
    EXPECT_TRUE(s.w.logged("corotnestarted"));
    EXPECT_FALSE(s.rig[0]->active_self());
    EXPECT_TRUE(s.tut_heli->player_inside);
    EXPECT_TRUE(s.tut_heli->subscribed());
    EXPECT_TRUE(s.heli_controls->active_self());

    // Counted from entering, the checks fall at 2.9, 3.1, 11.9, 12.1, 13.9 and 14.1 s. They
    // enclose the end of the fade at 3 s, the loading panel at 12 s and the change of scene at 14
    // s.
    s.w.run_for(2.9);
    EXPECT_TRUE(s.fade->active_self());
    s.w.run_for(0.2);
    EXPECT_FALSE(s.fade->active_self()) << "the fade lifts after 3 s";
    s.w.run_for(8.8);
    EXPECT_FALSE(s.loading->active_self());
    s.w.run_for(0.2);
    EXPECT_TRUE(s.loading->active_self()) << "loading panel 12 s after entering";
    EXPECT_TRUE(s.fade->active_self());
    s.w.run_for(1.8);
    // At 13.9 s neither the key nor the scene has changed, so the tutorial still counts as
    // unfinished until the very end of the sequence.
    EXPECT_EQ(s.store().get_int(Keys::Tatorial), 0);
    EXPECT_EQ(s.scene(), "Test");
    s.w.run_for(0.2);
    EXPECT_EQ(s.store().get_int(Keys::Tatorial), 1);
    EXPECT_EQ(s.store().get_int(Keys::MainMenuTot), 1);
    EXPECT_EQ(s.scene(), "Menu");
}

TEST(GameManagerHelicopter, AfterTheTutorialEnteringOnlySwitchesToTheHelicopterAndBack) {
    ManagerScene s;
    s.store().set_int(Keys::Tatorial, 1);
    s.build();
    s.w.step();
    s.gm->GameManager_Get_In_Helicopter();
    EXPECT_FALSE(s.fade->active_self());
    for (auto* element : s.rig) EXPECT_FALSE(element->active_self());
    EXPECT_TRUE(s.game_heli->player_inside);
    EXPECT_FALSE(s.tut_heli->player_inside);

    // The axis is held for 15 s, longer than the 14 s tutorial sequence. An unchanged scene then
    // shows that the sequence was not started, and the same stretch gives the helicopter time to
    // build up force and move.
    s.w->input().set_axis("Vertical", 1.0f);
    s.w.run_for(15.0);
    EXPECT_FALSE(s.loading->active_self());
    EXPECT_EQ(s.scene(), "Test");
    EXPECT_GT(s.game_heli->engine_force, 0.0f);
    EXPECT_TRUE(near(s.rig[0]->position(), s.game_heli->game_object().position()))
        << "the player rides along while flying";
    EXPECT_FALSE(near(s.game_heli->game_object().position(), {50, 5, 0})) << "the helicopter flew";

    s.w->input().set_axis("Vertical", 0.0f);
    s.gm->GameManager_Get_Out_Helicopter();
    EXPECT_FALSE(s.game_heli->player_inside);
    EXPECT_EQ(s.game_heli->engine_force, 0.0f);
    for (auto* element : s.rig) EXPECT_TRUE(element->active_self());
    // The player is put down at the exit point, not at the helicopter's own position where it was
    // carried.
    EXPECT_TRUE(near(s.rig[0]->position(), s.game_heli->exit_point->position()));
    EXPECT_FALSE(s.heli_controls->active_self());
    EXPECT_FALSE(s.heli_cam->game_object().active_self());

    // Both positions are copied before the next second runs, so they stay fixed while the
    // helicopter sinks and can show whether the player is still being dragged along.
    const glm::vec3 left_at = s.rig[0]->position();
    const glm::vec3 parked = s.game_heli->game_object().position();
    s.w.run_for(1.0);
    EXPECT_TRUE(near(s.rig[0]->position(), left_at)) << "no longer carried once out";
    EXPECT_LT(s.game_heli->game_object().position().y, parked.y) << "with its engine off it comes down";
}

// ---------------------------------------------------------------- death, pause, leaving

TEST(GameManagerDeath, WastedScreenComesThreeSecondsLaterAndTheCameraDropsAtOnce) {
    ManagerScene s;
    s.build();
    s.w.step();
    s.gm->GameManger_Player_Die();
    // No frame runs between the death and these checks, so the switched-off controls, the rig
    // changes and the lower camera must all happen inside the call.
    EXPECT_FALSE(s.controls->active_self());
    EXPECT_FALSE(s.rig[1]->active_self());
    EXPECT_FALSE(s.rig[3]->active_self());
    EXPECT_TRUE(s.rig[0]->active_self());
    EXPECT_TRUE(s.rig[2]->active_self());
    EXPECT_FLOAT_EQ(s.follow->target_offset.y, 0.6f);

    s.w.run_for(2.9);
    EXPECT_FALSE(s.wasted->active_self());
    EXPECT_EQ(s.ads->count("ShowIntertitialAd"), 0);
    s.w.run_for(0.2);
    EXPECT_TRUE(s.wasted->active_self());
    EXPECT_EQ(s.ads->count("ShowIntertitialAd"), 1);
    EXPECT_EQ(s.ads->count("ShowMRECAd"), 1);
}

TEST(GameManagerDeath, APauseHoldsTheWastedScreenBack) {
    ManagerScene s;
    s.build();
    s.w.step();
    s.gm->GameManger_Player_Die();
    // Uses up one of the three seconds before the wasted screen.
    s.w.run_for(1.0);

    s.gm->GameManager_Pause_Btn();
    EXPECT_TRUE(s.pause->active_self());
    EXPECT_EQ(s.w->time().time_scale(), 0.0f);
    // The wasted screen has not come yet, so both ads counted here belong to the pause itself.
    EXPECT_EQ(s.ads->count("ShowIntertitialAd"), 1);
    EXPECT_EQ(s.ads->count("ShowMRECAd"), 1);
    // Ten seconds pass at time scale 0 and must not count. After resuming, 1.0 + 1.9 = 2.9 s is
    // still too early and 3.1 s is enough, so the delay follows scaled time.
    s.w.run_for(10.0);
    EXPECT_FALSE(s.wasted->active_self());

    // Earlier steps may have hidden the ad already, so only the increase is compared.
    const int hides = s.ads->count("HideMRECAd");
    s.gm->GameManager_Resume_Btn();
    EXPECT_EQ(s.w->time().time_scale(), 1.0f);
    EXPECT_FALSE(s.pause->active_self());
    EXPECT_EQ(s.ads->count("HideMRECAd"), hides + 1);
    s.w.run_for(1.9);
    EXPECT_FALSE(s.wasted->active_self());
    s.w.run_for(0.2);
    EXPECT_TRUE(s.wasted->active_self());
}

// One way of leaving the game: the button handler as a member pointer, and the scene it must load.
struct LeaveCase {
    const char* name;
    void (GameManager::*press)();
    const char* scene;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

// The test body runs once for each LeaveCase and reads it through GetParam().
class GameManagerLeave : public testing::TestWithParam<LeaveCase> {};

TEST_P(GameManagerLeave, ResetsTimeScaleAndHeldInputThenLoadsTheScene) {
    ManagerScene s;
    s.build();
    s.w.step();
    // Pausing first sets the time scale to 0; otherwise the later check for 1 would pass without
    // any reset.
    s.gm->GameManager_Pause_Btn();
    // These fields are static and outlive the scene. The handler has to clear the four flags,
    // while the two floats keep their values.
    GameControl::driving = GameControl::jump = GameControl::shift = GameControl::brake = true;
    GameControl::accelFwd = 0.5f;
    GameControl::steerAmount = -0.25f;

    const int hides = s.ads->count("HideMRECAd");
    (s.gm->*GetParam().press)();
    EXPECT_EQ(s.w->time().time_scale(), 1.0f);
    EXPECT_FALSE(GameControl::driving || GameControl::jump || GameControl::shift || GameControl::brake);
    EXPECT_EQ(GameControl::accelFwd, 0.5f) << "accelerator and steering keep their values";
    EXPECT_EQ(GameControl::steerAmount, -0.25f);
    EXPECT_EQ(s.ads->count("HideMRECAd"), hides + 1);
    // The load takes effect at the end of a frame, so the scene name is read only after another
    // step.
    s.w.step();
    EXPECT_EQ(s.scene(), GetParam().scene);
    s.w.run_for(1.0);
    EXPECT_EQ(s.w->time().time_scale(), 1.0f) << "the new scene does not start paused";
    // Cleared by hand, since the handler leaves them set and later tests in this process would see
    // them.
    GameControl::accelFwd = GameControl::steerAmount = 0.0f;
}

INSTANTIATE_TEST_SUITE_P(Buttons, GameManagerLeave,
                         testing::Values(LeaveCase{"Restart", &GameManager::GameManager_Restart_Btn, "Gameplay"},
                                         LeaveCase{"Home", &GameManager::GameManager_Home_Btn, "Menu"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- small routines and ad wrappers

TEST(GameManagerRoutines, SmileEmojiShowsOneForTwoSeconds) {
    ManagerScene s;
    s.build();
    s.w.step();
    s.gm->EmojiPlay();
    int on = 0;
    // Each active flag adds 0 or 1, so the sum proves that exactly one emoji shows without fixing
    // which one.
    for (auto* e : s.emojis) on += e->active_self();
    EXPECT_EQ(on, 1);
    s.w.run_for(1.9);
    on = 0;
    for (auto* e : s.emojis) on += e->active_self();
    EXPECT_EQ(on, 1);
    s.w.run_for(0.2);
    for (auto* e : s.emojis) EXPECT_FALSE(e->active_self());

    // With no emoji to pick from, the call must report the empty list by name instead of indexing
    // into it.
    s.gm->ary_smilieEmojies.clear();
    s.gm->EmojiPlay();
    EXPECT_TRUE(s.w.logged_error("ary_smilieEmojies"));
}

TEST(GameManagerRoutines, VehicleUnlockPromptFlagClearsAfterTwoSeconds) {
    ManagerScene s;
    s.build();
    s.w.step();
    // The flag is raised by hand, so only its clearing between 1.9 and 2.1 s is tested.
    s.gm->isOn = true;
    s.gm->intrigger();
    s.w.run_for(1.9);
    EXPECT_TRUE(s.gm->isOn);
    s.w.run_for(0.2);
    EXPECT_FALSE(s.gm->isOn);
}

TEST(GameManagerAds, WrappersForwardAndLogTheirLines) {
    ManagerScene s;
    s.build();
    s.w.step();
    s.gm->Applovin_Show_MREC_Ad();
    s.gm->Applovin_Hide_MREC_Ad();
    s.gm->Applovin_Show_AppOpen_Ad();
    int granted = 0;
    s.gm->Applovin_Show_Rewarded_Ad([&] { ++granted; });
    EXPECT_EQ(s.w.count_logged("show"), 1u);
    EXPECT_EQ(s.w.count_logged("hide"), 1u);
    EXPECT_EQ(s.ads->count("ShowAppOpenAd"), 1);
    // Showing the ad grants nothing; the callback runs once the ad is closed with its reward.
    EXPECT_EQ(granted, 0);
    s.ads->close_with_reward();
    EXPECT_EQ(granted, 1);

    // The manager's own interstitial goes through the wait panel.
    s.gm->Applovin_Show_Intertial_Ad();
    s.w.run_for(1.6);
    // Start-up in the tutorial requests no interstitial, so the single one counted comes from the
    // call above.
    EXPECT_EQ(s.ads->count("ShowIntertitialAd"), 1);
}

TEST(GameManagerAds, WithoutAFacadeTheManagerCarriesOn) {
    ManagerScene s;
    s.build();
    s.w.step();
    s.w->destroy(s.ads->game_object());
    // The step lets the removal take effect. The assertion then stops the test if a facade is
    // still registered, since the checks below would prove nothing.
    s.w.step();
    ASSERT_EQ(game::AdManager::Instance, nullptr);

    s.gm->Applovin_Show_MREC_Ad();
    EXPECT_FALSE(s.w.logged("show")) << "the error is logged instead of the text";
    EXPECT_TRUE(s.w.logged("AdManager.Instance is not set"));

    s.gm->Applovin_Show_Intertial_Ad();
    s.w.run_for(2.1);
    EXPECT_FALSE(s.ad_wait->active_self()) << "the wait panel still comes down";

    // A pause normally shows two ads; without a facade it must still open its panel and stop time.
    s.gm->GameManager_Pause_Btn();
    EXPECT_TRUE(s.pause->active_self());
    EXPECT_EQ(s.w->time().time_scale(), 0.0f);
    s.gm->GameManager_Resume_Btn();
    EXPECT_FALSE(s.pause->active_self());
}

}  // namespace
