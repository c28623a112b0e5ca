/*
 * Plays the first-run tutorial: shooting a person, driving a car into a mark, then boarding a
 * helicopter that ends in the Menu scene. TutorialRun holds the steps as methods, and the tests
 * chain them with touch controls, at a keyboard, and with the game closed just before the end. The
 * order matters, since open_scene() finds the player that the walks need, and the times returned
 * by kill_the_person() and board_the_helicopter() are what the later waits are measured from.
 * Progress shows in the panels and in the store, where Tatorial stays 0 until the ending.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PlayerInputs.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "game/combat/Die.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "game/tutorial/LearningMode.hpp"
#include "game/tutorial/TotTrigger.hpp"
#include "packages/vehicles/VehicleEntry.hpp"
#include "support/Screen.hpp"
#include "support/World.hpp"

namespace {

using namespace testing_support;
using game::Keys::MainMenuTot;
using game::Keys::Tatorial;

// Returns the text itself rather than a flag, so a failed comparison prints the errors that were
// logged.
std::string error_lines(World& w) {
    std::string out;
    for (const auto& l : w.log().lines())
        if (l.level == engine::LogLevel::Error) out += l.text + "\n";
    return out;
}

// The tutorial from a fresh store up to the moment the player boards the
// tutorial helicopter, with only the inputs a player has: the fire button
// held, the joystick, the get-in button and the accelerator.
class TutorialRun {
public:
    // `keyboard`: a desktop's run, where the car answers the axes (W) rather
    // than the on-screen pedals; the game's own seat calls must work the same.
    explicit TutorialRun(World& w, bool keyboard = false) : w_(w), keyboard_(keyboard) {
        // Done in the constructor so that the device already lacks a touch screen when
        // open_scene() loads the scene.
        if (keyboard_) w_->device().touch_screen = false;
    }

    // Must run before any walk, because player_ is null until then. gtest's ASSERT macros need a
    // void function, so the steps that return a time use EXPECT; a failed ASSERT leaves only the
    // step, not the test that called it.
    void open_scene() {
        w_.load("Gameplay");
        w_.step();
        player_ = find_any(w_, "Player");
        ASSERT_NE(player_, nullptr);
    }

    // Only looks and presses nothing, so a test may leave it out without changing the run.
    void task1_screen() {
        engine::GameObject* panel1 = find_any(w_, "TaskPanel1");
        ASSERT_NE(panel1, nullptr);
        // Checked through its parents as well, since an active panel under an inactive parent
        // would not be seen.
        EXPECT_TRUE(panel1->active_in_hierarchy());
        EXPECT_TRUE(game::GameManager::Instance->isTot);
        for (const char* hidden : {"PauseButton", "JumpButton", "BigMap", "NavigationMarkers", "DrivingControls"})
            EXPECT_FALSE(find_any(w_, hidden)->active_self()) << hidden;
        EXPECT_FALSE(shows(w_.engine(), "Canvas/PlayerControls/Gamepad")) << "no walking in the first task";
        EXPECT_TRUE(shows(w_.engine(), "Canvas/PlayerControls/FireButton"));
        EXPECT_TRUE(find_any(w_, "FireButton")->get_component<engine::Animation>()->enabled());
    }

    // Holds "Fire" until the person dies; returns the time of death.
    double kill_the_person() {
        person_ = component_of<game::Die>(w_, "TutorialPerson");
        EXPECT_NE(person_, nullptr);
        EXPECT_TRUE(person_->game_object().active_self()) << "task 1 shows the person";
        w_.press("Fire");
        // The player neither walks nor turns here, so shots from the starting pose have to kill
        // within 15 simulated seconds.
        const bool dead = run_until(
            w_, [&] { return person_->currentHealth <= 0.0f; }, 15.0);
        w_.release("Fire");
        EXPECT_TRUE(dead) << "the person in front of the player dies of the player's shots";
        return w_->time().time();
    }

    // Brackets the moment from both sides, using run_until as a wait for an absolute time. For a
    // death at 2.0 s the panel must still be hidden at 5.95 s and be showing at 6.05 s. The fade
    // is looked at first, straight after the death.
    void task2_four_seconds_after(double died_at) {
        engine::GameObject* panel2 = find_any(w_, "TaskPanel2");
        EXPECT_TRUE(find_any(w_, "TutorialFade")->active_self()) << "the death flashes the screen";
        run_until(
            w_, [&] { return w_->time().time() >= died_at + 3.95; }, 5.0);
        EXPECT_FALSE(panel2->active_self());
        run_until(
            w_, [&] { return w_->time().time() >= died_at + 4.05; }, 1.0);
        EXPECT_TRUE(panel2->active_self()) << "Task2 comes 4 s after the death";
        EXPECT_FALSE(find_any(w_, "TaskPanel1")->active_self());
        EXPECT_FALSE(find_any(w_, "FireButton")->active_self());
        // Still on foot: the walk to the car is back, the driving pad comes with the car.
        EXPECT_TRUE(shows(w_.engine(), "Canvas/PlayerControls/Gamepad"));
        EXPECT_FALSE(shows(w_.engine(), "Canvas/DrivingControls")) << "driving controls on foot";
    }

    // In a hurry: full throttle and boost the moment the player is in, so the
    // car reaches the mark while getting out is still locked.
    void drive_the_car_into_the_mark(bool hurry = false) {
        engine::GameObject* car = find_any(w_, "Car1");
        engine::GameObject* get_in = find_any(w_, "GetInButton");
        ASSERT_TRUE(walk_toward(
            w_, *player_, car->position(), [&] { return get_in->active_self(); }, 10.0))
            << "walking up to the car shows the get-in button";
        button_named(w_, "GetInButton").click();
        ASSERT_TRUE(run_until(
            w_, [] { return game::GameControl::driving; }, 1.0));
        // Taken as soon as driving turns true; the hurried run measures the 3 s lock-out from
        // here.
        const double boarded = w_->time().time();
        // The pedals to press come with the seat.
        ASSERT_TRUE(run_until(
            w_, [&] { return shows(w_.engine(), "Canvas/DrivingControls/Accelerator"); }, 1.0));
        if (!hurry) w_.run_for(0.5);

        engine::GameObject* panel2 = find_any(w_, "TaskPanel2");
        pkg::TouchButton& accelerator = touch_control(w_, "Accelerator");
        pkg::TouchButton& nitro = touch_control(w_, "Nitro");
        // The keyboard run drives by the axis and the touch run by the pedal. The second panel
        // closing is the sign, in both, that the mark was reached.
        if (keyboard_)
            w_->input().set_axis("Vertical", 1.0f);
        else
            accelerator.press();
        if (hurry) nitro.press();
        const bool arrived = run_until(
            w_, [&] { return !panel2->active_self(); }, 15.0);
        // All the inputs are let go whichever way the car was driven, and ahead of the ASSERT,
        // which would otherwise leave the step with them still held.
        w_->input().set_axis("Vertical", 0.0f);
        accelerator.release();
        nitro.release();
        ASSERT_TRUE(arrived) << "the car reaches the mark; it stopped at " << car->position().x << ", "
                             << car->position().z << ", the mark is at "
                             << find_any(w_, "TutorialDriveEnd")->position().x << ", "
                             << find_any(w_, "TutorialDriveEnd")->position().z;
        // A hurried arrival falls inside the lock-out, so the exit is checked only after a further
        // 3.1 s: arriving 2 s after boarding puts the check at 5.1 s. Without the hurry the player
        // has to be out at once, and the 2.1 s are for the fade.
        if (hurry) {
            EXPECT_LT(w_->time().time() - boarded, 3.0) << "inside the lock-out after boarding";
            w_.run_for(3.1);
        } else {
            EXPECT_FALSE(game::GameControl::driving) << "the mark takes the player out";
            w_.run_for(2.1);
        }
        EXPECT_FALSE(game::GameControl::driving);
        EXPECT_FALSE(car->active_self()) << "the car is gone behind the fade";
        // Both ways must end at this same place, where the walk to the helicopter begins.
        EXPECT_LT(flat_distance(player_->position(), find_any(w_, "TutorialAfterDrive")->position()), 0.2f);
    }

    // Returns the time of boarding.
    double board_the_helicopter() {
        engine::GameObject* heli = find_any(w_, "TutorialHelicopter");
        engine::GameObject* get_in = find_any(w_, "GetInButton");
        EXPECT_TRUE(walk_toward(
            w_, *player_, heli->position(), [&] { return get_in->active_self(); }, 15.0))
            << "walking to the helicopter shows the get-in button";
        button_named(w_, "GetInButton").click();
        // The line has to be in the log straight after the click, with no step run in between, so
        // the time returned marks the start of the ending's 14 s.
        EXPECT_TRUE(w_.logged("corotnestarted"));
        return w_->time().time();
    }

private:
    // Borrowed, so the world must outlive the run; the tests declare it first.
    World& w_;
    bool keyboard_ = false;
    engine::GameObject* player_ = nullptr;
    // Null until kill_the_person() finds the component.
    game::Die* person_ = nullptr;
};

TEST(TutorialPlay, AFreshInstallPlaysTheWholeTutorialAndEndsInTheMenu) {
    World w;
    TutorialRun run(w);
    run.open_scene();
    run.task1_screen();
    const double died = run.kill_the_person();
    run.task2_four_seconds_after(died);
    run.drive_the_car_into_the_mark();
    const double boarded = run.board_the_helicopter();

    // Stops just short of the ending: at 13.9 s the scene and the store must be unchanged. The
    // next wait allows 0.3 s more, and the EXPECT_NEAR then narrows the switch to between 13.95
    // and 14.05 s after boarding.
    run_until(
        w, [&] { return w->time().time() >= boarded + 13.9; }, 15.0);
    EXPECT_EQ(w->active_scene_name(), "Gameplay") << "the player flies for a while";
    EXPECT_EQ(w.store().get_int(Tatorial), 0);
    run_until(
        w, [&] { return w->active_scene_name() == "Menu"; }, 0.3);
    EXPECT_EQ(w->active_scene_name(), "Menu");
    EXPECT_NEAR(w->time().time() - boarded, 14.0, 0.05);
    // Both values must already be written when the menu scene becomes active.
    EXPECT_EQ(w.store().get_int(Tatorial), 1);
    EXPECT_EQ(w.store().get_int(MainMenuTot), 1);
    EXPECT_EQ(error_lines(w), "");
}

// At a keyboard the tutorial's drive end takes the player out of the car
// (the game's own get-out), so the walk to the helicopter can follow.
TEST(TutorialPlay, AtAKeyboardTheDriveEndTakesThePlayerOutAndTheHelicopterEndsIt) {
    World w;
    TutorialRun run(w, true);
    run.open_scene();
    // An ASSERT, because the rest tests keyboard play only if the missing touch screen has put the
    // manager in simple mode.
    ASSERT_EQ(game::GameControl::manager->controlMode, game::ControlMode::simple);
    const double died = run.kill_the_person();
    run.task2_four_seconds_after(died);
    run.drive_the_car_into_the_mark();
    EXPECT_EQ(find_any(w, "Player")->get_component<pkg::VehicleEntry>()->vehicle(), nullptr) << "standing, not seated";
    run.board_the_helicopter();
    // Allows 16 s for an ending due at 14 s; the exact moment is checked by the touch run.
    EXPECT_TRUE(run_until(
        w, [&] { return w->active_scene_name() == "Menu"; }, 16.0));
    EXPECT_EQ(w.store().get_int(Tatorial), 1);
}

// Ends the first world half a second before the ending is due, then starts a second one on the
// same store file. The hurried drive, which reaches the mark during the lock-out, is exercised on
// the way.
TEST(TutorialPlay, QuittingBeforeTheStoreWriteLeavesTheTutorialToDoAgain) {
    // The process id keeps test processes running side by side out of each other's directory, and
    // the removal below clears anything left under the same id.
    const auto dir = std::filesystem::temp_directory_path() / ("brisko-tutorial-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / engine::Store::file_name;
    {
        World w;
        // Swapped in before the scene loads, so the whole run uses the file that the second world
        // will open.
        w->set_store(std::make_unique<engine::Store>(w.log(), file));
        TutorialRun run(w);
        run.open_scene();
        run.task2_four_seconds_after(run.kill_the_person());
        run.drive_the_car_into_the_mark(/*hurry=*/true);
        const double boarded = run.board_the_helicopter();
        run_until(
            w, [&] { return w->time().time() >= boarded + 13.5; }, 15.0);
        EXPECT_EQ(w->active_scene_name(), "Gameplay");
    }  // the game is closed here
    {
        World w;
        w->set_store(std::make_unique<engine::Store>(w.log(), file));
        // Read before the second world loads a scene, so the values are what the first game left
        // behind.
        EXPECT_EQ(w.store().get_int(Tatorial), 0);
        EXPECT_EQ(w.store().get_int(MainMenuTot), 0);
        TutorialRun run(w);
        run.open_scene();
        run.task1_screen();
    }
    // Both worlds have ended with their blocks, so neither store is still using the directory.
    std::filesystem::remove_all(dir);
}

}  // namespace
