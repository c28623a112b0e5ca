/*
 * Checks the timed start-up pieces: the device optimizer, the splash with its progress bar, and
 * the router that picks the next scene by the stored tutorial flag. Tests store their keys and
 * build a scene, then advance simulated frames and look at device settings, the bar or the active
 * scene. Where the number of loads matters, a counting scene table stands behind the routes.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "game/core/Keys.hpp"
#include "game/frontend/Splash.hpp"
#include "game/frontend/ToolKit_Optimizer.hpp"
#include "game/frontend/ToolKit_Splash.hpp"
#include "support/World.hpp"

namespace {

using testing_support::World;

// Scenes 1 and 2 that only count their loads.
struct CountingTable {
    int menu = 0;
    int gameplay = 0;
    void install(engine::Engine& e) {
        // The lambdas hold this object's address, so it must stay in place while the engine can
        // still load scenes.
        e.set_scene_table({{1, "Menu", [this](engine::EngineServices& en) { ++menu, en.create("Menu"); }},
                           {2, "Gameplay", [this](engine::EngineServices& en) { ++gameplay, en.create("Gameplay"); }}});
    }
};

struct MemoryCase {
    int megabytes;
    int level;
};

// The test framework finds this by argument type and prints the size in its listings.
void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.megabytes << " MB"; }

class OptimizerLevel : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(OptimizerLevel, TunesAfterItsWaitAndStoresTheLevel) {
    World w;
    w->device().system_memory_mb = GetParam().megabytes;
    // No case expects 9, so seeing it later means the optimizer has not stored a level yet.
    w.store().set_int(game::Keys::Quality, 9);  // a level from an earlier run
    w.build([](engine::EngineServices& e) {
        e.create("Optimizer").add_component<game::ToolKit_Optimizer>().waitTime = 1.0f;
    });
    EXPECT_EQ(w->device().sleep_timeout, engine::kNeverSleep) << "at once, when created";
    // The checks at 0.9 and 1.1 s enclose the one-second wait.
    w.run_for(0.9);
    EXPECT_EQ(w.store().get_int(game::Keys::Quality), 9);
    w.run_for(0.2);
    EXPECT_EQ(w.store().get_int(game::Keys::Quality), GetParam().level);
    EXPECT_EQ(w->device().quality_level(), GetParam().level);
    EXPECT_TRUE(w->device().quality_expensive_changes());
    EXPECT_EQ(w->time().target_frame_rate(), 60);
    EXPECT_EQ(w->time().vsync_count(), 0);
}

// Each limit is tested on both sides and belongs to the lower level: 1500 MB gives 0 and 1501 MB
// gives 1.
INSTANTIATE_TEST_SUITE_P(, OptimizerLevel,
                         ::testing::Values(MemoryCase{1500, 0}, MemoryCase{1501, 1}, MemoryCase{2500, 1},
                                           MemoryCase{2501, 2}, MemoryCase{3500, 2}, MemoryCase{3501, 3}),
                         [](const auto& info) { return std::to_string(info.param.megabytes) + "MB"; });

TEST(ToolKit_Optimizer, AReplacedSceneEndsItsWaitUntuned) {
    World w;
    w.store().set_int(game::Keys::Quality, 9);
    w.build([](engine::EngineServices& e) {
        e.create("Optimizer").add_component<game::ToolKit_Optimizer>().waitTime = 1.0f;
    });
    w.run_for(0.5);
    w.build([](engine::EngineServices& e) { e.create("Next"); }, "Next");
    // Together 2.5 s pass, well beyond the one-second wait. The old level and a vsync count of 1,
    // which tuning would set to 0, show that the wait ended with its scene.
    w.run_for(2.0);
    EXPECT_EQ(w.store().get_int(game::Keys::Quality), 9);
    EXPECT_EQ(w->time().vsync_count(), 1);
}

// The splash and its bar, with consent stored.
class SplashBar : public ::testing::Test {
protected:
    World w;  // 60 frames a second
    CountingTable scenes;
    engine::Image* bar = nullptr;

    // Stores both consent keys before building, so a test that wants one of them unanswered must
    // change it after this call.
    void boot(float wait, float start_fill = 0.0f) {
        scenes.install(w.engine());
        w.store().set_int(game::Keys::concent, 1);
        w.store().set_int(game::Keys::PrivacyPolicyAccepted, 1);
        w.build([&](engine::EngineServices& e) {
            auto& consent = e.create("Consent");
            auto& splash = e.create("Splash");
            // The bar's parent starts hidden, so a test can tell when the router shows the splash.
            splash.set_active(false);
            bar = &e.create("Bar", &splash).add_component<engine::Image>();
            bar->set_fill_amount(start_fill);
            auto& s = e.create("Router").add_component<game::ToolKit_Splash>();
            s.splash_Wait_Timer = wait;
            s.privacyPolicy = &consent;
            s.splashScreen = &splash;
            s.progressBar = bar;
        });
    }
};

TEST_F(SplashBar, GrowsFor180FramesAndLoadsOnceInTheFrameAfterItIsFull) {
    boot(3.0f);
    int growing = 0;
    int full_at = -1;
    int loaded_at = -1;
    float last = bar->fill_amount();
    // The limit of 400 frames ends the loop even if no scene is ever loaded.
    for (int frame = 1; frame <= 400 && loaded_at < 0; ++frame) {
        w.step();
        // Checked before the bar is touched, because the bar goes away with the scene it belongs
        // to.
        if (w->active_scene_name() != "Test") {
            loaded_at = frame;
            break;
        }
        if (bar->fill_amount() > last) ++growing;
        last = bar->fill_amount();
        if (full_at < 0 && last >= 1.0f) full_at = frame;
    }
    // Three seconds at 60 frames a second make 180 growing frames; the margin of 2 allows for
    // rounding in the summed fill.
    EXPECT_NEAR(growing, 180, 2);
    // If the bar never filled, full_at would still be -1 and the comparison below would mean
    // nothing.
    ASSERT_GT(full_at, 0);
    EXPECT_EQ(loaded_at, full_at + 1);
    // Running on for five seconds would reveal a second load.
    w.run_for(5.0);
    EXPECT_EQ(scenes.gameplay, 1) << "no tutorial yet: the gameplay scene, once";
    EXPECT_EQ(scenes.menu, 0);
}

TEST_F(SplashBar, WaitsForThePrivacyPolicyToBeAccepted) {
    w.store().set_int(game::Keys::PrivacyPolicyAccepted, 0);
    boot(1.0f);
    // boot() has just stored 1 here; it goes back to 0 before the first frame can read it.
    w.store().set_int(game::Keys::PrivacyPolicyAccepted, 0);
    w.run_for(5.0);
    EXPECT_EQ(w->active_scene_name(), "Test") << "no route behind the unanswered dialog";
    EXPECT_EQ(bar->fill_amount(), 0.0f);
    EXPECT_FALSE(bar->game_object().parent()->active_self());
    w.store().set_int(game::Keys::PrivacyPolicyAccepted, 1);  // what Accept stores
    w.step();
    EXPECT_TRUE(bar->game_object().parent()->active_self());
    // Longer than the one-second fill, so the bar can finish and the scene can load.
    w.run_for(1.5);
    EXPECT_EQ(scenes.gameplay, 1);
}

TEST_F(SplashBar, ABarThatStartsFullerThanNinetyNinePercentDoesNothing) {
    boot(1.0f, 0.995f);
    // Five times the wait passes, so an unchanged scene means that no load was started.
    w.run_for(5.0);
    EXPECT_EQ(w->active_scene_name(), "Test");
    EXPECT_FLOAT_EQ(bar->fill_amount(), 0.995f);
}

TEST_F(SplashBar, ANegativeWaitFillsAtOnceInsteadOfHangingTheFrame) {
    boot(-2.0f);
    // A few frames are enough for the error line, the full bar and the load.
    w.step(3);
    EXPECT_TRUE(w.logged_error("splash_Wait_Timer"));
    EXPECT_EQ(scenes.gameplay, 1);
}

// A stored tutorial flag and the scene the router must pick for it.
struct RouterCase {
    int tatorial;
    const char* scene;
};

void PrintTo(const RouterCase& c, std::ostream* os) { *os << "Tatorial " << c.tatorial; }

class SplashRouter : public ::testing::TestWithParam<RouterCase> {};

TEST_P(SplashRouter, LoadsByNameSixSecondsAfterItsFirstFrame) {
    World w;
    CountingTable scenes;
    scenes.install(w.engine());
    w.store().set_int(game::Keys::Tatorial, GetParam().tatorial);
    w.build([](engine::EngineServices& e) { e.create("Router").add_component<game::Splash>(); });
    w.step();
    EXPECT_EQ(w->device().sleep_timeout, engine::kNeverSleep);
    EXPECT_EQ(w->time().target_frame_rate(), 60);
    // The first frame has already run, so the checks fall at 5.9 and 6.1 s after it.
    w.run_for(5.9);
    EXPECT_EQ(w->active_scene_name(), "Test");
    w.run_for(0.2);
    EXPECT_EQ(w->active_scene_name(), GetParam().scene);
}

// The value 2 leads to Gameplay just like 0, so only exactly 1 counts as a finished tutorial.
INSTANTIATE_TEST_SUITE_P(, SplashRouter,
                         ::testing::Values(RouterCase{1, "Menu"}, RouterCase{0, "Gameplay"},
                                           RouterCase{2, "Gameplay"}));

}  // namespace
