/*
 * Plays checkpoint missions from start to finish against MissionScene. The usual path is an offer
 * on entering the start volume, Yes, a placement, a boarding, a running clock, then an end by
 * clock, finish or limit and a delayed wrap-up. Tests move the player or car into trigger volumes,
 * advance simulated time to just before and just after each delay, and check panels, positions,
 * logs and ad counts. GameControl::driving is static and so outlives a single scene; tests that
 * depend on starting on foot set it themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.hpp"
#include "game/core/GameControl.hpp"
#include "game/missions/CheckPointTask.hpp"
#include "game/missions/MissionFixture.hpp"
#include "game/core/Keys.hpp"

namespace {

using game::GameControl;
using testing_support::Mission;
using testing_support::MissionScene;

bool near(engine::Vec3 a, engine::Vec3 b) { return glm::length(a - b) < 1e-3f; }
// A quaternion and its negative describe the same rotation, hence the absolute value. The
// threshold allows about 1.6 degrees of difference.
bool same_turn(engine::Quat a, engine::Quat b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

TEST(CheckPointTask, ClockFormatsWholeMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {{119.5f, "01:59"}, {65.2f, "01:05"}, {9.9f, "00:09"}, {0.4f, "00:00"}, {600.0f, "10:00"}};
    for (const Case& c : cases) EXPECT_EQ(game::CheckPointTask::FormatClock(c.seconds), c.shown) << c.seconds;
}

TEST(CheckPointTask, WalkingInOffersTheMissionAndHidesTheCrosshairDrivingInDoesNot) {
    for (const bool on_foot : {true, false}) {
        MissionScene s;
        Mission& ms = s.add_mission({0, 0, 100});
        s.w().step();
        // Set after the first step so that a hidden crosshair can be put down to the walk-in that
        // follows.
        s.weapon->showCrosshair = true;
        s.w().move_into(on_foot ? s.player() : s.car(), *ms.start);
        EXPECT_TRUE(s.prompt->active_self());
        EXPECT_TRUE(ms.tasks->active_self()) << "the course comes on with the offer";
        EXPECT_EQ(s.weapon->showCrosshair, !on_foot) << (on_foot ? "on foot" : "driving");
    }
}

TEST(CheckPointTask, YesPlacesAfterThreeSecondsBoardsAfterOnePointOneAndStartsTheClockFourLater) {
    MissionScene s;
    Mission& ms = s.add_mission({0, 0, 100});
    s.w().step();
    GameControl::driving = false;
    s.accept(ms);
    EXPECT_FALSE(s.prompt->active_self());
    EXPECT_TRUE(s.m.fade->active_self());
    EXPECT_FALSE(s.getout_btn->active_self());
    EXPECT_TRUE(ms.task->isOnce);

    // The waits add up to 2.9, 3.05, 4.05, 4.15, 8.05 and 8.15 s after Yes. They bracket the
    // placement at 3 s, the boarding at 3 + 1.1 = 4.1 s and the clock start at 4.1 + 4 = 8.1 s.
    // Changing one of these delays shifts all the later checks.
    s.w().run_for(0.55);
    EXPECT_TRUE(s.m.ad_wait->active_self()) << "the manager's interstitial routine runs beside the placement";
    s.w().run_for(2.35);  // 2.9 s
    EXPECT_FALSE(near(s.car().position(), ms.pos_car->position()));
    s.w().run_for(0.15);  // 3.05 s
    EXPECT_TRUE(near(s.player().position(), ms.pos_player->position()));
    // The heading comes from the player mark, which the fixture turns to 90 degrees.
    EXPECT_NEAR(s.player().euler_angles().y, 90.0f, 0.01f);
    EXPECT_TRUE(near(s.car().position(), ms.pos_car->position()));
    EXPECT_FALSE(GameControl::driving);
    EXPECT_TRUE(s.m.control->is_invoking("ResetVehical")) << "the get-out scheduled the vehicle reset";

    s.w().run_for(1.0);  // 4.05 s
    EXPECT_FALSE(GameControl::driving);
    s.w().run_for(0.1);  // 4.15 s: the boarding, past the 3 s lock-out of the get-out
    EXPECT_TRUE(GameControl::driving);
    EXPECT_FALSE(s.m.control->is_invoking("ResetVehical")) << "and the boarding cancelled it";

    s.w().run_for(3.9);  // 8.05 s
    EXPECT_TRUE(s.m.fade->active_self());
    EXPECT_FALSE(ms.time_panel->active_self());
    EXPECT_FALSE(s.m.gm->isRunning);
    s.w().run_for(0.1);  // 8.15 s
    EXPECT_FALSE(s.m.fade->active_self());
    EXPECT_TRUE(ms.time_panel->active_self());
    EXPECT_TRUE(s.m.gm->isRunning);
    // The clock starts at 120 s, but the first running frame has already taken a little off, and
    // cutting the fraction gives 01:59 instead of 02:00.
    EXPECT_EQ(ms.clock->text, "01:59") << "the display is written from the first running frame";
    EXPECT_EQ(ms.clock->color, engine::Color::black());
    EXPECT_EQ(s.ads().count("ShowIntertitialAd"), 2) << "the scene start's and the mission's";
}

TEST(CheckPointTask, ClockTurnsRedFromTenSecondsLeftThenFailsWithGameOverAndWrapsUp) {
    MissionScene s;
    Mission& ms = s.add_mission({0, 0, 100}, 12.0f);
    s.w().step();
    // Taken before the mission moves the car to its mark, because the wrap-up is expected to bring
    // it back here.
    const engine::Vec3 car_start = s.car().position();
    s.start_running(ms);
    // Later ad checks count from this point, so the ads shown at scene start and mission start do
    // not enter into them.
    const auto ads_before = s.ads().count("ShowIntertitialAd");

    while (ms.task->currentTime > 10.05f) s.w().step();
    // The loops advance one frame at a time, so the colour is checked just above the threshold and
    // then on the first frame at or below it.
    EXPECT_EQ(ms.clock->color, engine::Color::black());
    while (ms.task->currentTime > 10.0f) s.w().step();
    EXPECT_EQ(ms.clock->color, engine::Color::red()) << "red on the frame 10 s or less remain";

    while (ms.task->isOnce) s.w().step();
    // The task clears isOnce when the clock runs out, which is what ends the loop above.
    EXPECT_LE(ms.task->currentTime, 0.0f);
    EXPECT_EQ(s.w().count_logged("game over"), 1u);
    EXPECT_TRUE(ms.fail->active_self());
    EXPECT_FALSE(ms.complete->active_self());
    EXPECT_FALSE(ms.time_panel->active_self()) << "no negative time is ever on screen";
    EXPECT_TRUE(s.m.fade->active_self());
    EXPECT_FALSE(s.m.gm->isRunning);
    EXPECT_TRUE(s.w().logged("show")) << "the medium rectangle";
    EXPECT_EQ(s.ads().count("ShowMRECAd"), 1);
    // The player is still in the car on the frame the mission ends; the get-out follows as a
    // separate, delayed step.
    EXPECT_TRUE(GameControl::driving);

    s.w().run_for(0.15);
    EXPECT_FALSE(GameControl::driving) << "taken out 0.1 s after the end";
    // This reaches 3.95 s after the end and the next wait 4.1 s, so the return to the marks has to
    // happen in between.
    s.w().run_for(3.8);
    EXPECT_EQ(s.ads().count("ShowIntertitialAd"), ads_before + 1);
    EXPECT_FALSE(near(s.player().position(), ms.return_player->position()));
    s.w().run_for(0.15);
    EXPECT_TRUE(near(s.player().position(), ms.return_player->position()));
    EXPECT_TRUE(near(s.car().position(), car_start)) << "every vehicle back at its start";
    EXPECT_FALSE(ms.tasks->active_self());
    EXPECT_TRUE(s.getout_btn->active_self());
    EXPECT_FALSE(s.m.fade->active_self());
    // The car's position comes from its own start but its rotation from the return mark, which
    // faces 180 degrees.
    EXPECT_TRUE(same_turn(s.car().rotation(), ms.return_car->rotation())) << "the return mark's heading stays";
}

TEST(CheckPointTask, FinishWithHalfASecondLeftSucceeds) {
    MissionScene s;
    Mission& ms = s.add_mission({0, 0, 100}, 12.0f);
    s.w().step();
    s.start_running(ms);
    while (ms.task->currentTime > 0.5f) s.w().step();
    // At most half a second is left here, so the full second run further down would be enough for
    // a clock that kept going to log its failure.
    s.w().move_into(s.car(), *ms.finish);

    EXPECT_TRUE(ms.complete->active_self());
    EXPECT_FALSE(ms.fail->active_self());
    EXPECT_TRUE(s.w().logged("GameComplete"));
    EXPECT_FALSE(s.w().logged("game over"));
    EXPECT_FALSE(ms.time_panel->active_self());
    EXPECT_FALSE(s.m.gm->isRunning);
    s.w().run_for(1.0);
    EXPECT_FALSE(s.w().logged("game over")) << "the clock stopped with the finish";
    EXPECT_EQ(s.ads().count("ShowMRECAd"), 1);

    // The result panel's close button.
    ms.task->hideMissionPanal();
    EXPECT_FALSE(ms.complete->active_self());
    EXPECT_TRUE(s.w().logged("hide"));
}

TEST(CheckPointTask, LimitFailsWithoutTheClocksGameOverLine) {
    MissionScene s;
    Mission& ms = s.add_mission({0, 0, 100});
    s.w().step();
    s.start_running(ms);
    s.w().move_into(s.car(), *ms.limit);
    EXPECT_TRUE(ms.fail->active_self());
    // The limit ends the attempt at once, while the course stays on until the delayed wrap-up.
    EXPECT_FALSE(ms.task->isOnce);
    EXPECT_FALSE(s.w().logged("game over"));
    // 4.2 s is just long enough for the wrap-up to have returned the player and switched the
    // course off.
    s.w().run_for(4.2);
    EXPECT_FALSE(ms.tasks->active_self());
    EXPECT_TRUE(near(s.player().position(), ms.return_player->position()));
}

TEST(CheckPointTask, AFinishAfterTheClockRanOutRunsTheWrapUpAndItsAdsAgain) {
    MissionScene s;
    Mission& ms = s.add_mission({0, 0, 100}, 12.0f);
    s.w().step();
    s.start_running(ms);
    while (ms.task->isOnce) s.w().step();  // the clock fails it
    ASSERT_TRUE(ms.fail->active_self());

    // Still rolling, the car crosses the finish and then a limit.
    s.w().move_into(s.car(), *ms.finish);
    s.w().move_into(s.car(), *ms.limit);
    EXPECT_FALSE(ms.complete->active_self()) << "no success without time left";
    EXPECT_FALSE(s.w().logged("GameComplete"));
    // One showing belongs to the clock's failure and one to the finish; the limit crossed
    // afterwards adds none.
    EXPECT_EQ(s.ads().count("ShowMRECAd"), 2) << "the finish shows the medium rectangle a second time";
    EXPECT_EQ(s.w().count_logged("show"), 2u);
    s.w().run_for(6.0);
    // 1 for the scene + 1 for the mission start + 2 for the ends = 4. The 6 s wait covers the
    // delayed ads of both ends.
    EXPECT_EQ(s.ads().count("ShowIntertitialAd"), 4) << "the scene's, the mission start's and both ends'";
    EXPECT_FALSE(ms.tasks->active_self()) << "the wrap-up ran";
}

TEST(CheckPointTask, AFinishAfterALimitFailedTheMissionChangesNothing) {
    MissionScene s;
    Mission& ms = s.add_mission({0, 0, 100});
    s.w().step();
    s.start_running(ms);
    s.w().move_into(s.car(), *ms.limit);
    ASSERT_TRUE(ms.fail->active_self());
    // Unlike the case where the clock ran out, plenty of time is left here, yet the finish neither
    // completes the mission nor shows another ad.
    s.w().move_into(s.car(), *ms.finish);
    EXPECT_FALSE(ms.complete->active_self());
    EXPECT_EQ(s.ads().count("ShowMRECAd"), 1);
}

TEST(CheckPointTask, CourseContactsReachOnlyAMissionThatWasStarted) {
    MissionScene s;
    Mission& ms = s.add_mission({0, 0, 100});
    s.w().step();
    s.w().move_into(s.car(), *ms.start);  // offered: the course is on
    // Declining closes the offer but leaves the course active, so the finish and limit volumes can
    // still be touched with no mission under way.
    ms.task->cancle();
    s.w().move_into(s.car(), *ms.finish);
    s.w().move_into(s.car(), *ms.limit);
    EXPECT_FALSE(ms.complete->active_self());
    EXPECT_FALSE(ms.fail->active_self());
    // Longer than the roughly 4 s a wrap-up takes, so one started by mistake would have switched
    // the course off by now.
    s.w().run_for(5.0);
    EXPECT_TRUE(ms.tasks->active_self()) << "no wrap-up ran";
    EXPECT_EQ(s.ads().count("ShowMRECAd"), 0);
}

TEST(CheckPointTask, NoLeavesTheCourseOnAndWalkingInAgainOffersAgain) {
    MissionScene s;
    Mission& ms = s.add_mission({0, 0, 100});
    s.w().step();
    s.w().move_into(s.player(), *ms.start);
    ms.task->cancle();
    EXPECT_FALSE(s.prompt->active_self());
    EXPECT_TRUE(ms.tasks->active_self());
    EXPECT_FALSE(ms.task->isOnce);

    // The player has to leave the start volume first, so that the next move counts as a new entry.
    s.w().move_to(s.player(), {0, 0, -50});
    s.w().move_into(s.player(), *ms.start);
    EXPECT_TRUE(s.prompt->active_self());
}

TEST(CheckPointTask, YesStartsTheMissionEnteredLastAndKeepsTheScenesOwnListener) {
    MissionScene s;
    int scene_listener = 0;
    s.yes->on_click.add_persistent_listener([&] { ++scene_listener; });
    Mission& a = s.add_mission({0, 0, 100});
    Mission& b = s.add_mission({100, 0, 100});
    s.w().step();

    s.w().move_into(s.player(), *a.start);
    s.w().move_to(s.player(), {0, 0, -50});
    s.w().move_into(s.player(), *b.start);
    s.w().move_to(s.player(), {0, 0, -50});
    // Both missions are offered twice, in the order a, b, a, b, so a listener left over from an
    // earlier offer would show up in the checks below.
    s.w().move_into(s.player(), *a.start);
    s.w().move_to(s.player(), {0, 0, -50});
    s.w().move_into(s.player(), *b.start);
    s.yes->click();
    EXPECT_TRUE(b.task->isOnce);
    EXPECT_FALSE(a.task->isOnce);
    EXPECT_EQ(scene_listener, 1);
    // Each offer replaces the one before it. If the four offers piled up, the count would be 5
    // with the scene's own listener.
    EXPECT_EQ(s.yes->on_click.listener_count(), 2u) << "one scene listener and this offer's";
    s.w().run_for(3.1);
    EXPECT_TRUE(near(s.player().position(), b.pos_player->position()));
}

TEST(CheckPointTask, PassedCheckpointsStayOffInALaterAttempt) {
    MissionScene s;
    Mission& ms = s.add_mission({0, 0, 100});
    s.w().step();
    s.start_running(ms);
    s.w().move_into(s.car(), *ms.checkpoints[0]);
    EXPECT_FALSE(ms.checkpoints[0]->active_self());
    int shown = 0;
    // active_self is a bool, so adding it up counts the emojis that are on.
    for (auto* emoji : s.m.emojis) shown += emoji->active_self();
    EXPECT_EQ(shown, 1) << "one smile emoji for the checkpoint";
    s.w().move_into(s.car(), *ms.finish);
    s.w().run_for(4.2);
    ASSERT_FALSE(ms.tasks->active_self());
    for (auto* emoji : s.m.emojis) EXPECT_FALSE(emoji->active_self());

    s.w().move_into(s.player(), *ms.start);
    // Walking in again switches the course object back on, but not its children: the passed
    // checkpoint keeps its own off state, and the untouched second one appears with the course.
    EXPECT_TRUE(ms.tasks->active_self());
    EXPECT_FALSE(ms.checkpoints[0]->active_self()) << "the passed checkpoint is not switched on again";
    EXPECT_TRUE(ms.checkpoints[1]->active_self());
}

TEST(CheckPointTask, OutsideAMissionTheCourseShowsEmojisAndCashPaysTenOnce) {
    MissionScene s;
    Mission& ms = s.add_mission({0, 0, 100});
    s.w().step();
    s.w().move_into(s.player(), *ms.start);  // the course comes on
    ms.task->cancle();
    s.w().move_into(s.car(), *ms.checkpoints[1]);
    int shown = 0;
    for (auto* emoji : s.m.emojis) shown += emoji->active_self();
    EXPECT_EQ(shown, 1) << "a passed checkpoint shows an emoji with no mission running";
    // Just past the emoji's 2 s, so whichever one was picked must be off again.
    s.w().run_for(2.05);
    for (auto* emoji : s.m.emojis) EXPECT_FALSE(emoji->active_self()) << "for 2 s";
    s.w().move_into(s.car(), *ms.cash);
    EXPECT_EQ(s.m.gm->gameManager_MoneyAmount, 10);
    EXPECT_EQ(s.store().get_int(game::Keys::TotalMoney), 10);
    EXPECT_FALSE(ms.cash->active_self());
    // The car leaves and comes back to try for a second payment; the cash object is already off,
    // so the amount stays at 10.
    s.w().move_to(s.car(), {0, 0, -50});
    s.w().move_into(s.car(), *ms.cash);
    EXPECT_EQ(s.m.gm->gameManager_MoneyAmount, 10);
}

TEST(CheckPointTask, FinishOrLimitWithoutAMissionTaskIsANamedError) {
    MissionScene s;
    Mission& ms = s.add_mission({0, 0, 100});
    s.w().step();
    s.start_running(ms);
    engine::GameObject& elsewhere = s.w()->create("NotAMission");
    // The handler finds the mission through Task. An object lacking the component and a null
    // reference must give two different messages, and neither contact may end the running mission.
    s.course_handler->Task = elsewhere;
    s.w().move_into(s.car(), *ms.finish);
    EXPECT_TRUE(s.w().logged_error("no CheckPointTask on 'Task' (NotAMission)"));
    s.course_handler->Task = nullptr;
    s.w().move_into(s.car(), *ms.limit);
    EXPECT_TRUE(s.w().logged_error("missing scene reference 'Task'"));
    EXPECT_TRUE(ms.task->isOnce) << "the mission itself runs on";
}

TEST(CheckPointTask, PausingFreezesThePlacementAndTheClock) {
    MissionScene s;
    Mission& ms = s.add_mission({0, 0, 100});
    s.w().step();
    s.accept(ms);
    s.w().run_for(1.0);
    s.w().set_time_scale(0.0f);
    s.w().run_for(5.0);
    EXPECT_FALSE(near(s.player().position(), ms.pos_player->position())) << "the 3 s wait stands still";
    s.w().set_time_scale(1.0f);
    // 1 s before the pause plus 7.2 s after it makes 8.2 s of scaled time, the same span
    // start_running uses. The 5 s spent paused count for nothing.
    s.w().run_for(7.2);  // the rest of the placement and boarding
    ASSERT_TRUE(s.m.gm->isRunning);
    const float left = ms.task->currentTime;
    s.w().set_time_scale(0.0f);
    s.w().run_for(3.0);
    EXPECT_FLOAT_EQ(ms.task->currentTime, left);
}

TEST(CheckPointTask, BoundButtonsRunTheBoardingAloneOrThePlacementAgain) {
    MissionScene s;
    Mission& ms = s.add_mission({0, 0, 100});
    s.w().step();
    GameControl::driving = false;
    // Called directly, the boarding skips the offer and the placement: it boards at 1.1 s and
    // shows the time panel at 5.1 s, both passed by the waits of 1.15 s and 4 s.
    ms.task->sitincar();
    s.w().run_for(1.15);
    EXPECT_TRUE(GameControl::driving);
    EXPECT_FALSE(near(s.car().position(), ms.pos_car->position())) << "no placement";
    s.w().run_for(4.0);
    EXPECT_TRUE(ms.time_panel->active_self());
    EXPECT_FLOAT_EQ(ms.task->currentTime, 120.0f);
    EXPECT_FALSE(ms.task->isOnce) << "the clock only runs for a mission under way";

    // An arbitrary value that TimeStart must overwrite with the mission's full time.
    ms.task->currentTime = 42.0f;
    ms.task->TimeStart();
    EXPECT_FLOAT_EQ(ms.task->currentTime, 120.0f);

    s.w().run_for(3.0);  // past the lock-out of the boarding
    ms.task->getout();
    EXPECT_FALSE(GameControl::driving);
    // The get-out takes effect at once, the placement comes 3 s later and the boarding 1.1 s after
    // that, so the two waits end at 3.05 s and 4.15 s.
    s.w().run_for(3.05);
    EXPECT_TRUE(near(s.car().position(), ms.pos_car->position()));
    s.w().run_for(1.1);
    EXPECT_TRUE(GameControl::driving) << "and through it the boarding";
}

}  // namespace
