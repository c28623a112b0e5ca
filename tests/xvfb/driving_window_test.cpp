// Runs under a virtual X display (xvfb-run, started by the test's CTest entry):
// a player walks up to a car in the real window, gets in with F, drives off,
// brakes and gets out with F, all with real key presses. The window records
// the run; a replay of that recording in this process shows where everyone
// ended up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/InputScript.hpp"
#include "engine/InputScriptPlayer.hpp"
#include "engine/Physics.hpp"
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

const std::string kGame = BRISKO_CITY_BINARY;
using window_testing::city_command;
using window_testing::named;

// Whether anything solid but the ground holds the player's capsule.
bool inside_something(engine::Engine& e, const GameObject& player) {
    const auto* capsule = player.get_component<engine::CapsuleCollider>();
    if (!capsule) return true;
    std::vector<engine::Collider*> found;
    const float half = capsule->height * 0.5f - capsule->radius;
    for (const float y : {-half, 0.0f, half}) {
        e.physics().overlap_sphere(player.transform_point(capsule->center.get() + Vec3(0, y, 0)), capsule->radius,
                                   found);
        for (const engine::Collider* c : found)
            if (!c->is_trigger && &c->game_object() != &player && !c->game_object().compare_tag("Ground")) return true;
    }
    return false;
}

TEST(WindowDriving, FBesideACarDriveOffBrakeAndFOut) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    ScratchDir live;
    const auto recording = live / "run.rec";
    // The player starts at the middle crossing; the first car stands at the
    // kerb 24 m east and 9 m north, facing east. North 6 m (clear of the
    // eastward lane), then east along the cars' row to the first one.
    const std::string play =
        "id=$(timeout 20 xdotool search --sync --onlyvisible --name 'Brisko City' | head -n 1) && sleep 3 && "
        "xdotool windowfocus --sync \"$id\" && "
        "xdotool keydown w && sleep 1.5 && xdotool keyup w && "
        "xdotool keydown d && sleep 6 && xdotool keyup d && sleep 0.3 && "
        "xdotool keydown f && sleep 0.15 && xdotool keyup f && sleep 1 && "
        "xdotool keydown w && sleep 2 && xdotool keyup w && "
        "xdotool keydown space && sleep 2 && xdotool keyup space && sleep 0.5 && "
        "xdotool keydown f && sleep 0.15 && xdotool keyup f && sleep 1";
    const int rc =
        run_command("(" + city_command(live, "--window 1280x720 --seconds 20 --seed 4 --record " + recording.string()) +
                    ") & game=$!; " + play +
                    "; played=$?; wait $game; game_rc=$?; "
                    "[ $played -eq 0 ] || exit 90; exit $game_rc");
    const std::string log = read_file(live / "log.txt");
    ASSERT_NE(rc, 90) << "xdotool could not find the window or play in it\n" << log;
    ASSERT_EQ(rc, 0) << log;
    EXPECT_NE(log.find("helecopdone1"), std::string::npos) << "F beside the car boarded it\n" << log;

    const std::string text = read_file(recording);
    std::size_t presses = 0;
    for (std::size_t at = text.find(" key-press F\n"); at != std::string::npos;
         at = text.find(" key-press F\n", at + 1))
        ++presses;
    EXPECT_EQ(presses, 2u) << text;
    std::string error;
    const auto script = engine::InputScript::parse(text, "run.rec", scenes::input_names(), error);
    ASSERT_TRUE(script) << error;

    // The same run again, headless, as the game replays a recording.
    testing_support::World w;
    window_testing::load_recorded_city(w, *script, 4);
    const Vec3 parked = named(w.engine(), "Car0")->position();
    engine::InputScriptPlayer player(w.engine(), *script, w.dt());
    ASSERT_TRUE(player.run()) << player.error();

    GameObject* car = named(w.engine(), "Car0");
    GameObject* me = named(w.engine(), "Player");
    ASSERT_TRUE(car && me);
    EXPECT_EQ(me->get_component<pkg::VehicleEntry>()->vehicle(), nullptr) << "out of the car";
    EXPECT_GT(car->position().x - parked.x, 8.0f) << "the car was driven east";
    EXPECT_LT(glm::length((me->position() - car->position()) * Vec3(1, 0, 1)), 5.0f) << "the player stands beside it";
    EXPECT_FALSE(inside_something(w.engine(), *me)) << "on free ground";
}

}  // namespace
