// Runs under a virtual X display (xvfb-run, started by the test's CTest entry):
// the real window played as a phone with --touch, the mouse as a finger. A
// drag on the on-screen joystick walks the player to a car, the "Get in"
// button boards it and the accelerator pedal, held down, drives it off. The
// window records the run; a replay of that recording in this process shows
// where the player and the car went, and the same replay headless reaches
// the window run's digest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "desktop/Joystick.hpp"
#include "desktop/Layout.hpp"
#include "engine/Device.hpp"
#include "engine/Engine.hpp"
#include "engine/InputScript.hpp"
#include "engine/InputScriptPlayer.hpp"
#include "engine/Store.hpp"
#include "packages/vehicles/VehicleEntry.hpp"
#include "scenes/InputNames.hpp"
#include "support/Process.hpp"
#include "support/World.hpp"
#include "xvfb/WindowGame.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDir;
using window_testing::kHeight;
using window_testing::kWidth;

const std::string kGame = BRISKO_CITY_BINARY;
using window_testing::named;

void seed(const std::filesystem::path& dir) {
    engine::Log log;
    engine::Store(log, dir / engine::Store::file_name).set_int("Tatorial", 1);
}

std::string at(float x, float y) {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}

// Where the phone's controls stand in a 1280x720 window: the city as a
// phone builds it, laid out as the window lays it out. The pedals show only
// in a car, so the copy shows them to find their place.
struct TouchPlaces {
    float stick_x = 0, stick_y = 0, stick_radius = 0;
    desktop::PixelRect get_in, accelerator;
};

TouchPlaces touch_places() {
    testing_support::World w;
    w.store().set_int("Tatorial", 1);
    w->device().reachability = engine::Reachability::NotReachable;
    w->device().touch_screen = true;
    w.load("Gameplay");
    w.step();
    TouchPlaces p;
    desktop::Layout layout;
    layout.compute(w.engine(), kWidth, kHeight);
    desktop::Joystick stick;
    stick.place(layout, kHeight, w->input());
    EXPECT_TRUE(stick.shown()) << "the joystick shows on foot";
    p.stick_x = stick.centre_x();
    p.stick_y = stick.centre_y();
    p.stick_radius = stick.radius();
    for (const char* name : {"GetInButton", "DrivingControls"})
        if (GameObject* o = named(w.engine(), name)) o->set_active(true);
    layout.compute(w.engine(), kWidth, kHeight);
    if (const auto* r = layout.rect_of(*named(w.engine(), "GetInButton"))) p.get_in = *r;
    if (const auto* r = layout.rect_of(*named(w.engine(), "Accelerator"))) p.accelerator = *r;
    stick.place(layout, kHeight, w->input());
    return p;
}

TEST(WindowTouch, TheJoystickWalksToACarAndTheHeldPedalDrivesIt) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    const TouchPlaces p = touch_places();
    ASSERT_GT(p.accelerator.w, 0.0f) << "the accelerator pedal is laid out";
    ASSERT_GT(p.get_in.w, 0.0f) << "the get-in button is laid out";
    const float reach = p.stick_radius * 1.5f;  // past the pad's rim: a full push
    const auto centre = [](const desktop::PixelRect& r) { return at(r.x + r.w / 2, r.y + r.h / 2); };

    ScratchDir live;
    seed(live.path());
    const auto recording = live / "run.rec";
    // The player starts at the middle crossing; the first car stands at the
    // kerb 24 m east and 9 m north. North first, then east along the cars' row.
    const std::string move = "xdotool mousemove --window \"$id\" ";
    const std::string play =
        "id=$(timeout 20 xdotool search --sync --onlyvisible --name 'Brisko City' | head -n 1) && sleep 3 && "
        "xdotool windowfocus --sync \"$id\" && " +
        move + at(p.stick_x, p.stick_y) + " && sleep 0.2 && xdotool mousedown 1 && sleep 0.1 && " + move +
        at(p.stick_x, p.stick_y - reach) + " && sleep 1.5 && " + move + at(p.stick_x + reach, p.stick_y) +
        " && sleep 6 && xdotool mouseup 1 && sleep 1 && " + move + centre(p.get_in) +
        " && sleep 0.2 && xdotool click 1 && sleep 1.5 && " + move + centre(p.accelerator) +
        " && sleep 0.2 && xdotool mousedown 1 && sleep 2.5 && xdotool mouseup 1 && sleep 0.5";
    const std::string game = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 " + kGame +
                             " --scene Gameplay --offline --touch --data-dir " + live.path().string() +
                             " --window 1280x720 --seconds 18 --seed 4 --digest --record " + recording.string() + " >" +
                             (live / "digest.txt").string() + " 2>" + (live / "log.txt").string();
    const int rc = run_command("(" + game + ") & game=$!; " + play +
                               "; played=$?; wait $game; game_rc=$?; [ $played -eq 0 ] || exit 90; exit $game_rc");
    const std::string log = read_file(live / "log.txt");
    ASSERT_NE(rc, 90) << "xdotool could not find the window or play in it\n" << log;
    ASSERT_EQ(rc, 0) << log;
    EXPECT_NE(log.find("desktop: touched 'Accelerator'"), std::string::npos) << log;
    EXPECT_NE(log.find("desktop: lifted 'Accelerator'"), std::string::npos) << log;

    const std::string text = read_file(recording);
    EXPECT_EQ(text.find("desktop\n"), std::string::npos) << "a touch run replays on a touch screen\n" << text;
    EXPECT_NE(text.find(" axis Vertical 1\n"), std::string::npos) << "the joystick pushed ahead\n" << text;
    std::string error;
    const auto script = engine::InputScript::parse(text, "run.rec", scenes::input_names(), error);
    ASSERT_TRUE(script) << error;

    testing_support::World w;
    window_testing::load_recorded_city(w, *script, 4);
    const Vec3 start = named(w.engine(), "Player")->position();
    const Vec3 parked = named(w.engine(), "Car0")->position();
    engine::InputScriptPlayer player(w.engine(), *script, w.dt());
    // Up to boarding: the joystick's drag alone moved the player.
    bool boarded = false;
    Vec3 walked_to{};
    GameObject* me = named(w.engine(), "Player");
    ASSERT_TRUE(me);
    while (player.before_frame()) {
        if (!boarded && me->get_component<pkg::VehicleEntry>()->vehicle()) {
            boarded = true;
            walked_to = me->position();
        }
        w->frame(player.step());
    }
    ASSERT_TRUE(player.error().empty()) << player.error();
    ASSERT_TRUE(boarded) << "the get-in button boarded a car";
    EXPECT_GT(glm::length((walked_to - start) * Vec3(1, 0, 1)), 10.0f) << "the joystick walked the player";
    GameObject* car = named(w.engine(), "Car0");
    ASSERT_TRUE(car);
    EXPECT_EQ(me->get_component<pkg::VehicleEntry>()->vehicle(), car) << "boarded the first car";
    EXPECT_GT(glm::length((car->position() - parked) * Vec3(1, 0, 1)), 3.0f) << "the held pedal drove the car";

    // And the game's own headless replay reaches the window run's digest.
    ScratchDir replay;
    seed(replay.path());
    const auto replayed =
        testing_support::run_capturing(kGame + " --headless --scene Gameplay --offline --seed 4 --digest --script " +
                                       recording.string() + " --data-dir " + replay.path().string() + " 2>/dev/null");
    const std::string digest = read_file(live / "digest.txt");
    ASSERT_NE(digest.find("digest: "), std::string::npos) << digest;
    EXPECT_EQ(replayed.out.substr(replayed.out.find("digest: ")), digest.substr(digest.find("digest: ")));
}

}  // namespace
