/*
 * Checks where a launch leads for different flags in the store: to the privacy panel, the consent
 * questions, or the splash bar followed by the menu or the gameplay scene. The first two groups of
 * tests preset flags in a World and step it through the boot scene. The Relaunch tests instead
 * build engines on a store file, one after the other, so that an answer given in one launch is
 * read by the next.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "game/frontend/PostBootRoute.hpp"
#include "scenes/Project.hpp"
#include "support/Screen.hpp"
#include "support/World.hpp"

namespace {

using testing_support::press_button;
using testing_support::shows;
using testing_support::World;
namespace Keys = game::Keys;

// The launch: the first scene of the build table, as the game starts.
void launch(engine::Engine& e) { e.load_scene_now(e.scene_table().front().index); }

TEST(BootScene, FirstLaunchHoldsEverythingBehindThePrivacyPanelUntilAcceptThenTheTutorial) {
    World w;
    launch(w.engine());
    w.step();
    EXPECT_EQ(w->active_scene_index(), 0);
    EXPECT_TRUE(shows(w.engine(), "Canvas/PrivacyPolicy"));
    EXPECT_FALSE(shows(w.engine(), "Canvas/ConsentScreens/ConsentForm")) << "no questions before Accept";
    EXPECT_FALSE(shows(w.engine(), "Canvas/SplashScreen"));
    // The splash bar takes about three seconds when it is allowed to route, so ten seconds would
    // be ample for a launch that was not held back.
    w.run_for(10.0);
    EXPECT_EQ(w->active_scene_index(), 0) << "nothing routes behind the unanswered dialog";
    EXPECT_TRUE(shows(w.engine(), "Canvas/PrivacyPolicy"));
    EXPECT_FALSE(shows(w.engine(), "Canvas/ConsentScreens"));
    EXPECT_FALSE(w.logged("Updating consent information.")) << "no answers sent for the player";

    ASSERT_TRUE(press_button(w.engine(), "Canvas/PrivacyPolicy/Accept"));
    EXPECT_FALSE(shows(w.engine(), "Canvas/PrivacyPolicy"));
    EXPECT_EQ(w.store().get_int(Keys::PrivacyPolicyAccepted), 1);
    w.step();
    EXPECT_TRUE(shows(w.engine(), "Canvas/ConsentScreens/ConsentForm")) << "the consent questions come next";
    w.run_for(10.0);
    EXPECT_EQ(w->active_scene_index(), 0) << "without consent the splash never routes; the consent form does";

    // The consent form's every path ends in the post-boot route.
    game::PostBootRoute(w.engine());
    // Gives the scene change asked for by the route time to happen before the active scene is
    // read.
    w.step(2);
    EXPECT_EQ(w->active_scene_name(), "Gameplay");
    ASSERT_NE(game::GameManager::Instance, nullptr);
    EXPECT_TRUE(game::GameManager::Instance->isTot) << "the tutorial runs";
}

// main_menu_tot is stored under MainMenuTot before the launch, and scene is the name of the scene
// the launch must end in.
struct LaunchCase {
    const char* name;
    int main_menu_tot;
    const char* scene;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class LaterLaunch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaterLaunch, WithConsentTheSplashBarFillsAndRoutes) {
    World w;
    w.store().set_int(Keys::concent, 1);
    w.store().set_int(Keys::PrivacyPolicyAccepted, 1);
    w.store().set_int(Keys::MainMenuTot, GetParam().main_menu_tot);
    launch(w.engine());
    w.step();
    EXPECT_FALSE(shows(w.engine(), "Canvas/PrivacyPolicy"));
    EXPECT_FALSE(shows(w.engine(), "Canvas/ConsentScreens"));
    EXPECT_TRUE(shows(w.engine(), "Canvas/SplashScreen/ProgressBar"));
    // The two waits close in on the length of the bar: at 2.9 s the boot scene is still active,
    // and at 3.1 s the route must have been taken.
    w.run_for(2.9);
    EXPECT_EQ(w->active_scene_index(), 0);
    w.run_for(0.2);
    EXPECT_EQ(w->active_scene_name(), GetParam().scene);
    EXPECT_NE(w->find("AdManager"), nullptr) << "the ad objects live on";
}

// Only the value 1 counts as a finished tutorial. The case with 2 goes to Gameplay just as 0 does,
// so a test for any nonzero value would fail here.
INSTANTIATE_TEST_SUITE_P(, LaterLaunch,
                         ::testing::Values(LaunchCase{"TutorialDone", 1, "Menu"},
                                           LaunchCase{"TutorialNotDone", 0, "Gameplay"},
                                           LaunchCase{"FlagTwo", 2, "Gameplay"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A relaunch: a fresh engine on the same store file.
class Relaunch : public ::testing::Test {
protected:
    // The process id in the name keeps test programs that run at the same time from sharing a
    // store file.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("brisko-boot-" + std::to_string(::getpid()));
    // The engines are local to the test bodies and already destroyed when this runs, so the
    // directory is removed after their stores are gone.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The order matters: the directory exists before the store is opened in it, and the store is
    // set before the boot scene reads its flags. The engine comes back with one frame run. The
    // caller owns it, and destroying it ends that launch.
    std::unique_ptr<engine::Engine> start() {
        auto e = std::make_unique<engine::Engine>();
        e->log().set_echo(false);
        std::filesystem::create_directories(dir);
        e->set_store(std::make_unique<engine::Store>(e->log(), dir / engine::Store::file_name));
        scenes::configure(*e);
        launch(*e);
        e->frame(1.0f / 60.0f);
        return e;
    }
};

TEST_F(Relaunch, AcceptKeepsThePanelHiddenOnTheNextLaunch) {
    {
        // This engine is destroyed at the end of the block, before the second one opens the same
        // store file.
        auto e = start();
        ASSERT_TRUE(press_button(*e, "Canvas/PrivacyPolicy/Accept"));
    }
    auto e = start();
    EXPECT_FALSE(shows(*e, "Canvas/PrivacyPolicy"));
}

TEST_F(Relaunch, DeclineQuitsAndTheNextLaunchAsksAgain) {
    {
        auto e = start();
        ASSERT_TRUE(press_button(*e, "Canvas/PrivacyPolicy/Decline"));
        // Quitting is only a request noted on the device. The engine keeps existing, so its store
        // can still be read on the next line.
        EXPECT_TRUE(e->device().quit_requested);
        EXPECT_EQ(e->store().get_int(Keys::PrivacyPolicyAccepted), 0);
    }
    auto e = start();
    EXPECT_TRUE(shows(*e, "Canvas/PrivacyPolicy"));
}

}  // namespace
