// A new player's first minutes in the real window, online with the simulated
// ads: every press is a real click at the widget's laid-out centre, or a real
// key; the game's log, its store and a replay of its recording say what came
// of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "support/Process.hpp"
#include "support/Screen.hpp"
#include "xvfb/WindowGame.hpp"

namespace {

using testing_support::ScratchDir;
using window_testing::Shadow;
using window_testing::WindowGame;

int stored(const ScratchDir& dir, std::string_view key) {
    engine::Log log;
    return engine::Store(log, dir / engine::Store::file_name).get_int(key);
}

std::function<void(const std::filesystem::path&)> returning(int coins = 0) {
    return [coins](const std::filesystem::path& d) { window_testing::seed_returning_player(d, coins); };
}

// The launch of a returning player up to the menu with its app-open ad
// closed, as the shadow and the window both go.
void into_the_menu(WindowGame& game, Shadow& shadow) {
    const auto close = shadow.rect_of("FullScreenAd/Close", 20.0);
    ASSERT_TRUE(close) << "the menu's app-open ad";
    ASSERT_TRUE(shadow.press("FullScreenAd/Close"));
    // The ad comes over the menu's Play button: a click on its Close must
    // close it wherever it lands on the button.
    ASSERT_TRUE(game.wait_for_log("ad_impression", 20.0)) << game.log();
    ASSERT_TRUE(game.click_until_clicked(*close, "Close", 20.0)) << "the app-open ad's Close\n" << game.log();
    // A first visit's intro, skipped.
    if (const auto skip = shadow.rect_of("Canvas/Intro/Skip", 0.5)) {
        ASSERT_TRUE(shadow.press("Canvas/Intro/Skip"));
        ASSERT_TRUE(game.click_until_clicked(*skip, "Skip", 3.0)) << game.log();
    }
}

// On from the menu: Play, the first character confirmed, and the
// interstitial on arriving in the city closed.
void into_the_city(WindowGame& game, Shadow& shadow) {
    for (const char* path : {"Canvas/MainMenu/Play", "Canvas/CharacterSelection/Select"}) {
        const auto r = shadow.rect_of(path);
        ASSERT_TRUE(r) << path;
        ASSERT_TRUE(shadow.press(path)) << path;
        const std::string name(std::string_view(path).substr(std::string_view(path).rfind('/') + 1));
        ASSERT_TRUE(game.click_until_clicked(*r, name, 3.0)) << path << "\n" << game.log();
    }
    const auto arrival_close = shadow.rect_of("FullScreenAd/Close", 20.0);
    ASSERT_TRUE(arrival_close) << "the interstitial on arriving in the city";
    ASSERT_TRUE(shadow.press("FullScreenAd/Close"));
    // The menu's music stops as the menu goes; the city's ad follows.
    ASSERT_TRUE(game.wait_for_log("stoped", 15.0)) << game.log();
    ASSERT_TRUE(game.click_until_clicked(*arrival_close, "Close", 20.0)) << "the arrival ad's Close\n" << game.log();
}

TEST(WindowOnline, TheMenusAppOpenAdClosesAndTheShopSellsACharacter) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    ScratchDir dir;
    window_testing::seed_returning_player(dir.path(), 600);
    Shadow shadow;
    window_testing::seed_returning_player(shadow.world().store(), 600);
    shadow.launch();

    WindowGame game(dir);
    ASSERT_TRUE(game.has_window());
    into_the_menu(game, shadow);
    for (const char* path :
         {"Canvas/MainMenu/Play", "Canvas/CharacterSelection/Right", "Canvas/CharacterSelection/Buy"}) {
        const auto r = shadow.rect_of(path);
        ASSERT_TRUE(r) << path;
        ASSERT_TRUE(shadow.press(path)) << path;
        const std::string name(std::string_view(path).substr(std::string_view(path).rfind('/') + 1));
        ASSERT_TRUE(game.click_until_clicked(*r, name, 3.0)) << path << "\n" << game.log();
    }
    game.pause(0.5);
    ASSERT_EQ(game.stop(), window_testing::kStoppedBySignal) << game.log();
    EXPECT_EQ(stored(dir, "Total Money"), 100) << "the second character costs 500";

    std::string why;
    EXPECT_TRUE(game.replay_ends_showing(returning(600), {"Canvas/CharacterSelection/Select"}, why)) << why;
}

// From the menu to the city with a character, the ad on arrival closed; then
// the pause screen with the interstitial over it closed, and play resumed.
TEST(WindowOnline, PlayIntoTheCityPauseAndResumeClosingEachInterstitial) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    ScratchDir dir;
    window_testing::seed_returning_player(dir.path());
    Shadow shadow;
    window_testing::seed_returning_player(shadow.world().store());
    shadow.launch();

    WindowGame game(dir);
    ASSERT_TRUE(game.has_window());
    into_the_menu(game, shadow);
    into_the_city(game, shadow);
    // A while in the city: the next interstitial loads meanwhile.
    shadow.world().run_for(5.0);
    game.pause(5.0);
    const auto pause = shadow.rect_of("Canvas/PauseButton");
    ASSERT_TRUE(pause);
    ASSERT_TRUE(shadow.press("Canvas/PauseButton"));
    const auto pause_close = shadow.rect_of("FullScreenAd/Close", 20.0);
    ASSERT_TRUE(pause_close) << "the interstitial over the pause screen";
    ASSERT_TRUE(shadow.press("FullScreenAd/Close"));
    const auto resume = shadow.rect_of("Canvas/PauseScreen/Resume");
    ASSERT_TRUE(resume);
    ASSERT_TRUE(game.click_until_clicked(*pause, "PauseButton", 5.0)) << game.log();
    ASSERT_TRUE(game.click_until_clicked(*pause_close, "Close", 20.0)) << "the pause ad's Close\n" << game.log();
    ASSERT_TRUE(game.click_until_clicked(*resume, "Resume", 5.0)) << game.log();
    game.pause(0.5);
    ASSERT_EQ(game.stop(), window_testing::kStoppedBySignal) << game.log();

    std::string why;
    EXPECT_TRUE(game.replay_ends_showing(returning(), {"Canvas/PauseButton", "Canvas/PlayerControls/FireButton"}, why))
        << why;
}

// Walks the player from the middle crossing to beside `vehicle` (along the
// street, then across to it, until the Get in button shows), in both: the
// shadow finds how long each key is held.
void walk_beside(WindowGame& game, Shadow& shadow, std::string_view vehicle) {
    engine::Engine& e = shadow.world().engine();
    engine::GameObject* player = testing_support::find_path(e, "Player");
    engine::GameObject* target = testing_support::find_path(e, vehicle);
    ASSERT_TRUE(player && target) << vehicle;
    const float dt = shadow.world().dt();
    double across = 0.0, along = 0.0;
    const float east = target->position().x > player->position().x ? 1.0f : -1.0f;
    e.input().set_axis("Horizontal", east);
    while (std::abs(player->position().x - target->position().x) > 0.3f && across < 20.0) {
        shadow.world().step();
        across += dt;
    }
    e.input().set_axis("Horizontal", 0.0f);
    const float north = target->position().z > player->position().z ? 1.0f : -1.0f;
    e.input().set_axis("Vertical", north);
    // Into the vehicle's side, which stops the walk if the button is late.
    while (!testing_support::shows(e, "Canvas/GetInButton") && along < 20.0) {
        shadow.world().step();
        along += dt;
    }
    shadow.world().run_for(0.3);
    e.input().set_axis("Vertical", 0.0f);
    ASSERT_TRUE(testing_support::shows(e, "Canvas/GetInButton")) << "the shadow never came beside " << vehicle;
    game.hold_key(east > 0.0f ? "d" : "a", across);
    game.hold_key(north > 0.0f ? "w" : "s", along + 0.3);
    game.pause(0.5);
}

// A returning player's launch up to standing in the city beside `vehicle`.
void beside_in_the_city(WindowGame& game, Shadow& shadow, std::string_view vehicle) {
    ASSERT_TRUE(game.has_window());
    into_the_menu(game, shadow);
    into_the_city(game, shadow);
    walk_beside(game, shadow, vehicle);
}

TEST(WindowOnline, ACarInAndOutWithF) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    ScratchDir dir;
    window_testing::seed_returning_player(dir.path());
    Shadow shadow;
    window_testing::seed_returning_player(shadow.world().store());
    shadow.launch();
    WindowGame game(dir);
    beside_in_the_city(game, shadow, "Car1");
    // A change of seat is locked out for 3 s after the last, and the on-foot
    // controls come back 3 s after getting out.
    game.hold_key("f", 0.15);
    game.pause(3.5);
    game.hold_key("f", 0.15);
    game.pause(3.5);
    ASSERT_EQ(game.stop(), window_testing::kStoppedBySignal) << game.log();

    std::string why;
    EXPECT_TRUE(game.replay_shows(returning(),
                                  {{"Canvas/GetInButton", "key-press F", 1},
                                   {"Canvas/DrivingControls/GetOutButton", "key-press F", 2},
                                   {"Canvas/PlayerControls/FireButton", "", 1}},
                                  why))
        << "beside the car, in it after F, out after F again\n"
        << why;
}

// The keyboard driving mode seats and unseats through the same calls as the
// on-screen buttons, so at a desktop they work as well as F.
TEST(WindowOnline, ACarInAndOutWithTheOnScreenButtons) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    ScratchDir dir;
    window_testing::seed_returning_player(dir.path());
    Shadow shadow;
    window_testing::seed_returning_player(shadow.world().store());
    shadow.launch();
    WindowGame game(dir);
    beside_in_the_city(game, shadow, "Car1");
    const auto get_in = shadow.rect_of("Canvas/GetInButton");
    ASSERT_TRUE(get_in);
    ASSERT_TRUE(shadow.press("Canvas/GetInButton"));
    const auto get_out = shadow.rect_of("Canvas/DrivingControls/GetOutButton", 3.0);
    ASSERT_TRUE(get_out) << "the shadow is not seated";
    ASSERT_TRUE(game.click_until_clicked(*get_in, "GetInButton", 3.0)) << game.log();
    game.pause(3.5);  // the lock-out between two changes of seat
    ASSERT_TRUE(game.click_until_clicked(*get_out, "GetOutButton", 3.0)) << game.log();
    game.pause(3.5);  // the on-foot controls come back
    ASSERT_EQ(game.stop(), window_testing::kStoppedBySignal) << game.log();

    std::string why;
    EXPECT_TRUE(game.replay_shows(
        returning(),
        {{"Canvas/DrivingControls/GetOutButton", "/GetOutButton", 1}, {"Canvas/PlayerControls/FireButton", "", 1}},
        why))
        << "in the car after Get in, out after Get out\n"
        << why;
}

// F boards the helicopter too, and flight keeps the player seated until F
// gets the player out, in the air as on the ground.
TEST(WindowOnline, TheHelicopterInAndOutWithF) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    ScratchDir dir;
    window_testing::seed_returning_player(dir.path());
    Shadow shadow;
    window_testing::seed_returning_player(shadow.world().store());
    shadow.launch();
    WindowGame game(dir);
    beside_in_the_city(game, shadow, "Helicopter");
    game.hold_key("f", 0.15);
    game.pause(1.0);
    game.hold_key("space", 1.5);  // up and away
    game.pause(1.0);
    game.hold_key("f", 0.15);
    game.pause(3.0);
    ASSERT_EQ(game.stop(), window_testing::kStoppedBySignal) << game.log();

    std::string why;
    EXPECT_TRUE(game.replay_shows(returning(),
                                  {{"Canvas/HelicopterControls/HelicopterGetOut", "key-press Space", 1},
                                   {"Canvas/HelicopterControls/HelicopterGetOut", "key-press F", 2},
                                   {"Canvas/PlayerControls/FireButton", "", 1}},
                                  why))
        << "seated after F and all through the climb, on foot after F again\n"
        << why;
}

// The helicopter's own Get in and Get out buttons, each clickable where it shows.
TEST(WindowOnline, TheHelicopterInAndOutWithTheOnScreenButtons) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    ScratchDir dir;
    window_testing::seed_returning_player(dir.path());
    Shadow shadow;
    window_testing::seed_returning_player(shadow.world().store());
    shadow.launch();
    WindowGame game(dir);
    beside_in_the_city(game, shadow, "Helicopter");
    const auto get_in = shadow.rect_of("Canvas/GetInButton");
    ASSERT_TRUE(get_in);
    ASSERT_TRUE(shadow.press("Canvas/GetInButton"));
    const auto get_out = shadow.rect_of("Canvas/HelicopterControls/HelicopterGetOut", 3.0);
    ASSERT_TRUE(get_out) << "the shadow is not seated";
    ASSERT_TRUE(game.click_until_clicked(*get_in, "GetInButton", 3.0)) << game.log();
    game.pause(2.0);
    ASSERT_TRUE(game.click_until_clicked(*get_out, "HelicopterGetOut", 3.0)) << game.log();
    game.pause(3.0);
    ASSERT_EQ(game.stop(), window_testing::kStoppedBySignal) << game.log();

    std::string why;
    EXPECT_TRUE(game.replay_shows(returning(), {{"Canvas/PlayerControls/FireButton", "", 1}}, why))
        << "on foot after Get out\n"
        << why;
}

// A first launch from the privacy dialog through the whole tutorial into the
// menu, at the keyboard and the mouse: the man shot, the car driven to the
// mark, the walk to the helicopter, the flight, and the menu's app-open ad.
TEST(WindowOnline, AFirstLaunchPlaysTheWholeTutorialIntoTheMenu) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    ScratchDir dir;
    Shadow shadow;
    shadow.launch();
    engine::Engine& e = shadow.world().engine();
    const auto accept = shadow.rect_of("Canvas/PrivacyPolicy/Accept");
    ASSERT_TRUE(accept);
    ASSERT_TRUE(shadow.press("Canvas/PrivacyPolicy/Accept"));
    const auto consent = shadow.rect_of("ConsentDialog/Consent", 20.0);
    ASSERT_TRUE(consent);
    ASSERT_TRUE(shadow.press("ConsentDialog/Consent"));
    ASSERT_TRUE(shadow.rect_of("Canvas/TaskPanel1", 10.0)) << "the tutorial's first task";

    WindowGame game(dir);
    ASSERT_TRUE(game.has_window());
    ASSERT_TRUE(game.click_until_clicked(*accept, "Accept", 5.0)) << game.log();
    ASSERT_TRUE(game.wait_for_log("Consent form is loaded and is ready to show.", 20.0)) << game.log();
    ASSERT_TRUE(game.click_until_clicked(*consent, "Consent", 10.0)) << game.log();
    game.pause(4.0);

    // The man in front: fire (the mouse held on the map) until the next task shows.
    e.input().set_button("Fire", true);
    const auto kill = shadow.play_until([&] { return shadow.shows("Canvas/TaskPanel2"); }, 20.0);
    e.input().set_button("Fire", false);
    ASSERT_TRUE(kill) << "the shadow never killed the man";
    game.hold_mouse(900, 450, *kill + 0.5);

    // The car to the mark: beside it, F, and forward until the mark takes the player out.
    walk_beside(game, shadow, "Car1");
    e.input().set_key(engine::Key::F, true);
    shadow.world().step();
    e.input().set_key(engine::Key::F, false);
    ASSERT_TRUE(shadow.play_until([&] { return shadow.shows("Canvas/DrivingControls"); }, 3.0));
    game.hold_key("f", 0.15);
    shadow.world().run_for(0.5);
    game.pause(0.5);
    e.input().set_axis("Vertical", 1.0f);
    const auto drive = shadow.play_until([&] { return !shadow.shows("Canvas/TaskPanel2"); }, 20.0);
    e.input().set_axis("Vertical", 0.0f);
    ASSERT_TRUE(drive) << "the shadow never reached the mark";
    game.hold_key("w", *drive + 0.3);
    ASSERT_TRUE(shadow.play_until([&] { return !shadow.shows("Canvas/DrivingControls"); }, 5.0)) << "out at the mark";
    shadow.world().run_for(2.5);  // the fade after the drive
    game.pause(4.0);

    // To the helicopter, F, then up and forward until the tutorial hands over to the menu.
    walk_beside(game, shadow, "TutorialHelicopter");
    e.input().set_key(engine::Key::F, true);
    shadow.world().step();
    e.input().set_key(engine::Key::F, false);
    ASSERT_TRUE(shadow.play_until([&] { return shadow.shows("Canvas/HelicopterControls"); }, 3.0)) << "seated";
    game.hold_key("f", 0.15);
    game.hold_key("space", 3.0);
    game.hold_key("w", 20.0);
    // The shadow goes the same way to the menu.
    e.input().set_button("Jump", true);
    shadow.world().run_for(3.0);
    e.input().set_button("Jump", false);
    e.input().set_axis("Vertical", 1.0f);
    ASSERT_TRUE(shadow.play_until([&] { return e.active_scene_name() == "Menu"; }, 25.0))
        << "the shadow never flew off";
    e.input().set_axis("Vertical", 0.0f);
    into_the_menu(game, shadow);
    game.pause(0.5);
    ASSERT_EQ(game.stop(), window_testing::kStoppedBySignal) << game.log();

    EXPECT_EQ(stored(dir, "concent"), 1);
    EXPECT_EQ(stored(dir, "Tatorial"), 1) << "the tutorial stored as done";
    EXPECT_EQ(stored(dir, "MainMenuTot"), 1);
    std::string why;
    EXPECT_TRUE(game.replay_shows(nullptr,
                                  {{"Canvas/TaskPanel2", "key-press F", 1},
                                   {"Canvas/PlayerControls/Gamepad", "key-press F", 1},
                                   {"Canvas/GetInButton", "key-press F", 2},
                                   {"Canvas/HelicopterControls", "key-press Space", 1},
                                   {"Canvas/MainMenu/Play", "", 1}},
                                  why))
        << "the drive's task and the walking pad once the man is shot, on foot beside the helicopter, seated in it "
           "when climbing, "
           "the menu at the end\n"
        << why;
}

}  // namespace
