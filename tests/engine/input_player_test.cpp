/*
 * Plays short input scripts against a small scene and checks on which frame each effect lands.
 * script_of parses the text, an InputScriptPlayer applies the commands between the frames of a
 * World, and the components and listeners that Scene sets up note the frame numbers they saw.
 * Input polled in update carries the number of the running frame, while a click or touch handler
 * runs between frames and carries that of the frame just finished, so a stamp @N shows up as N or
 * as N - 1. The later tests cover failing lines, a game that quits, and the end and step commands.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/InputScript.hpp"
#include "engine/InputRecorder.hpp"
#include "engine/InputScriptPlayer.hpp"
#include "engine/Ui.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using engine::InputScript;
using engine::InputScriptPlayer;
using testing_support::World;

namespace {

// The parser accepts buttons and axes from this list, so a script that uses another name fails in
// script_of before a frame runs.
const engine::InputNames kNames{{"Fire", "Jump"}, {"Horizontal"}};

// Writes down, frame by frame, what the game saw of the input.
struct Watcher : engine::Behaviour {
    // Frame numbers of the edges, not of the time held: a button pressed for frame 3 and released
    // for frame 5 leaves 3 in fire_down and 5 in fire_up.
    std::vector<long long> fire_down, fire_up, space_down, space_up;
    std::vector<float> horizontal;  // one value a frame
    void update() override {
        const auto& in = engine().input();
        const long long f = engine().time().frame_count();
        if (in.get_button_down("Fire")) fire_down.push_back(f);
        if (in.get_button_up("Fire")) fire_up.push_back(f);
        if (in.get_key_down(engine::Key::Space)) space_down.push_back(f);
        if (in.get_key_up(engine::Key::Space)) space_up.push_back(f);
        horizontal.push_back(in.get_axis("Horizontal"));
    }
};

// Switches the menu on after a second of game time, as a scene's intro would.
struct ShowMenuLater : engine::Behaviour {
    GameObject* menu = nullptr;
    // Stays 0 until the menu comes on, then holds the number of the frame that switched it on.
    long long shown_at = 0;
    void start() override {
        // The delay counts scaled time: at a time scale of 0 it does not run out, which the
        // time-out test uses to keep the menu off.
        invoke("show", 1.0, [this] {
            menu->set_active(true);
            shown_at = engine().time().frame_count();
        });
    }
};

// An on-screen control a finger holds, writing down the frames it was held down and let go in.
struct Pedal : engine::Component {
    std::vector<long long> downs, ups;
    // Makes this a control that touch and lift accept; the error table shows touch on Resume and
    // lift on Title stopping the run for want of one.
    bool takes_pointer() const override { return true; }
    void pointer_down() override { downs.push_back(engine().time().frame_count()); }
    void pointer_up() override { ups.push_back(engine().time().frame_count()); }
};

// The objects the scripts name by path, plus a log of what their listeners received. The pointers
// refer to things that live in the World, and the listeners capture this, so a Scene must stay
// where it is while the world runs, and build must come before a script is played.
struct Scene {
    Watcher* watcher = nullptr;
    Pedal* pedal = nullptr;
    int resumed = 0;
    // Frame numbers read at the moment of the click, which falls between frames, so a click
    // stamped @2 is logged as 1.
    std::vector<long long> resumed_at, menu_clicked_at;
    std::vector<float> volumes;
    std::vector<int> qualities;
    GameObject* menu = nullptr;
    ShowMenuLater* director = nullptr;

    void build(World& w) {
        w.build([this](EngineServices& e) {
            watcher = &e.create("Watcher").add_component<Watcher>();
            GameObject& canvas = e.create("Canvas");
            GameObject& pause = e.create("PauseScreen", &canvas);
            auto& resume = e.create("Resume", &pause).add_component<engine::Button>();
            resume.on_click.add_persistent_listener([this, &e] {
                ++resumed;
                resumed_at.push_back(e.time().frame_count());
            });
            auto& volume = e.create("Volume", &pause).add_component<engine::Slider>();
            volume.on_value_changed.add_persistent_listener([this](float v) { volumes.push_back(v); });
            auto& quality = e.create("Quality", &pause).add_component<engine::Dropdown>();
            quality.options = {"Low", "Medium", "High"};
            quality.on_value_changed.add_persistent_listener([this](int i) { qualities.push_back(i); });
            e.create("Meter", &pause).add_component<engine::Slider>().interactable = false;  // shows a value
            e.create("Title", &pause);                                                       // no widget
            menu = &e.create("Menu", &canvas);
            menu->add_component<engine::Button>().on_click.add_persistent_listener(
                [this, &e] { menu_clicked_at.push_back(e.time().frame_count()); });
            // Off from the start; click refuses such an object, so a script has to wait until
            // director switches it on.
            menu->set_active(false);
            pedal = &e.create("Pedal", &canvas).add_component<Pedal>();
            // The same kind of control as Pedal but switched off, for the row where touch must
            // refuse it.
            e.create("HiddenPedal", &canvas).add_component<Pedal>().game_object().set_active(false);
            director = &e.create("Director").add_component<ShowMenuLater>();
            director->menu = menu;
        });
    }
};

// A text that does not parse marks the test as failed with the parser's message and yields an
// empty script, so the caller needs no check of its own.
InputScript script_of(const std::string& text) {
    std::string error;
    auto s = InputScript::parse(text, "play.script", kNames, error);
    EXPECT_TRUE(s) << error;
    return s ? *s : InputScript{};
}

TEST(InputScriptPlayer, ButtonsAxesAndKeysReachTheFramesTheyAreStampedFor) {
    World w;
    Scene scene;
    scene.build(w);
    // A line without a stamp runs in the same gap as the line before it unless a wait stands
    // between, so the axis and the key tap also land ahead of frame 7.
    const InputScript s = script_of(
        "@3 press Fire\n"
        "@5 release Fire\n"
        "@7 tap Fire\n"
        "axis Horizontal 0.5\n"
        "key-tap Space\n");
    InputScriptPlayer player(w.engine(), s, w.dt());
    EXPECT_TRUE(player.run()) << player.error();

    const Watcher& seen = *scene.watcher;
    EXPECT_EQ(seen.fire_down, (std::vector<long long>{3, 7}));
    EXPECT_EQ(seen.fire_up, (std::vector<long long>{5, 8}));  // a tap is held for exactly one frame
    EXPECT_EQ(seen.space_down, (std::vector<long long>{7}));
    EXPECT_EQ(seen.space_up, (std::vector<long long>{8}));
    ASSERT_EQ(seen.horizontal.size(), 8u);  // the run ends with the frame that sees the last input
    // The list counts from 0 and frames from 1: index 5 is frame 6, the last before the axis
    // moves, and index 6 is frame 7.
    EXPECT_EQ(seen.horizontal[5], 0.0f);
    EXPECT_EQ(seen.horizontal[6], 0.5f);
    EXPECT_EQ(w->time().frame_count(), 8);
}

TEST(InputScriptPlayer, ClicksSlidersAndDropDownsByObjectPath) {
    World w;
    Scene scene;
    scene.build(w);
    // The three lines after the first click share its gap, after frame 1. The slider is asked for
    // 7 and ends at its top of 1.0, so the listener hears 0.25 and then 1.0.
    const InputScript s = script_of(
        "@2 click Canvas/PauseScreen/Resume\n"
        "slider Canvas/PauseScreen/Volume 0.25\n"
        "slider Canvas/PauseScreen/Volume 7\n"  // a drag cannot leave the range
        "dropdown Canvas/PauseScreen/Quality 2\n"
        "@4 click Canvas/PauseScreen/Resume\n");
    InputScriptPlayer player(w.engine(), s, w.dt());
    EXPECT_TRUE(player.run()) << player.error();
    EXPECT_EQ(scene.resumed_at, (std::vector<long long>{1, 3}));  // between frames 1-2 and 3-4
    EXPECT_EQ(scene.volumes, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_EQ(scene.qualities, (std::vector<int>{2}));
}

TEST(InputScriptPlayer, WaitsForSecondsAndForAnObjectToBeSwitchedOn) {
    World w;
    Scene scene;
    scene.build(w);
    // The first wait holds back the press, and wait-until allows 5 seconds, well beyond the one
    // second ShowMenuLater needs.
    const InputScript s = script_of(
        "wait 0.5\n"
        "press Fire\n"
        "wait-until Canvas/Menu 5\n"
        "click Canvas/Menu\n");
    InputScriptPlayer player(w.engine(), s, w.dt());
    EXPECT_TRUE(player.run()) << player.error();
    EXPECT_EQ(scene.watcher->fire_down, (std::vector<long long>{31}));  // after 30 frames of 1/60 s
    // The menu comes on about a second in; the click follows straight after that frame.
    EXPECT_NEAR(static_cast<double>(scene.director->shown_at), 61.0, 1.0);
    EXPECT_EQ(scene.menu_clicked_at, (std::vector<long long>{scene.director->shown_at}));
}

TEST(InputScriptPlayer, WaitsCountUnscaledTimeSoAPausedGameDoesNotHoldThem) {
    World w;
    Scene scene;
    scene.build(w);
    w.set_time_scale(0.0f);
    // At 1/60 s a frame one second takes 60 frames, so the press reaches frame 61 although scaled
    // time stands still.
    const InputScript s = script_of("wait 1\npress Fire\n");
    InputScriptPlayer player(w.engine(), s, w.dt());
    EXPECT_TRUE(player.run()) << player.error();
    EXPECT_EQ(scene.watcher->fire_down, (std::vector<long long>{61}));
}

TEST(InputScriptPlayer, AWaitUntilThatTimesOutFailsNamingItsLine) {
    World w;
    Scene scene;
    scene.build(w);
    // The menu exists but stays off while the game is paused.
    w.set_time_scale(0.0f);
    const InputScript s = script_of("press Fire\nwait-until Canvas/Menu 0.5\npress Jump\n");
    InputScriptPlayer player(w.engine(), s, w.dt());
    EXPECT_FALSE(player.run());
    EXPECT_EQ(player.error(),
              "play.script:2: wait-until Canvas/Menu: not switched on after 0.5 s (the object is there, switched off)");
    // 0.5 s at 1/60 s a frame is 30 frames; the run stops there, before the line that would press
    // Jump.
    EXPECT_EQ(w->time().frame_count(), 30);
    EXPECT_FALSE(w->input().get_button("Jump"));

    // The same kind of time-out on a path that leads nowhere gives another reason, so a mistyped
    // path can be told from an object that is merely off. Just the start of the message is
    // compared.
    const InputScript missing = script_of("wait-until Canvas/Nowhere 0.1\n");
    InputScriptPlayer second(w.engine(), missing, w.dt());
    EXPECT_FALSE(second.run());
    EXPECT_NE(second.error().find("play.script:1: wait-until Canvas/Nowhere: not switched on after 0.1 s (no object"),
              std::string::npos)
        << second.error();
}

TEST(InputScriptPlayer, TouchHoldsAControlAndLiftLetsGoEvenOfOneSwitchedOffMeanwhile) {
    World w;
    Scene scene;
    scene.build(w);
    const InputScript s = script_of(
        "@2 touch Canvas/Pedal\n"
        "@4 lift Canvas/Pedal\n"
        "@5 touch Canvas/Pedal\n"
        "@8 lift Canvas/Pedal\n");
    std::ostringstream recorded;
    engine::InputRecorder recorder(w.engine(), recorded);
    InputScriptPlayer player(w.engine(), s, w.dt());
    player.set_recorder(&recorder);
    // The loop is written out instead of calling run() so the test can step in between
    // before_frame, which applies the commands now due, and the frame itself.
    while (player.before_frame()) {
        // The car is left while the pedal is held: the control hides under the finger.
        if (w->time().frame_count() == 6) scene.pedal->game_object().set_active(false);
        recorder.record_frame(player.step());
        w->frame(player.step());
    }
    recorder.finish();
    EXPECT_FALSE(player.failed()) << player.error();
    // The touches run after frames 1 and 4, the lifts after 3 and 7. The pedal goes off after
    // frame 6, so the second lift reaches an inactive object, which touch would refuse; were lift
    // as strict, the pedal would stay held.
    EXPECT_EQ(scene.pedal->downs, (std::vector<long long>{1, 4}));
    EXPECT_EQ(scene.pedal->ups, (std::vector<long long>{3, 7}));
    // A replay of the recording holds it the same.
    const std::string text = recorded.str();
    // The recorder stamps a command with the frame about to run, so the touch that the pedal
    // logged as 1 is written as @2.
    EXPECT_NE(text.find("@2 touch Canvas/Pedal\n"), std::string::npos) << text;
    EXPECT_NE(text.find("@8 lift Canvas/Pedal\n"), std::string::npos) << text;
}

struct RunError {
    const char* script;
    // The whole message, compared exactly, with file name and line number.
    const char* error;
};

// GoogleTest finds this overload by the argument's type and shows the script when a row fails;
// without it the struct would be printed as raw bytes.
void PrintTo(const RunError& r, std::ostream* os) { *os << '"' << r.script << '"'; }

class InputScriptPlayerError : public ::testing::TestWithParam<RunError> {};

TEST_P(InputScriptPlayerError, StopsTheRunNamingTheLine) {
    World w;
    Scene scene;
    scene.build(w);
    const InputScript s = script_of(GetParam().script);
    InputScriptPlayer player(w.engine(), s, w.dt());
    EXPECT_FALSE(player.run());
    EXPECT_EQ(player.error(), GetParam().error);
    EXPECT_EQ(scene.resumed, 0);  // nothing after the failing line ran
}

// Each script ends with a click on Resume after the line meant to fail, which is how the test sees
// that the run stopped. Options count from 0, so with three of them 2 is the last and 3 is an
// error, whereas a slider value out of range is pulled back into it.
INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptPlayerError,
    ::testing::Values(
        RunError{"press Fire\nclick Canvas/PauseScreen/Nope\nclick Canvas/PauseScreen/Resume",
                 "play.script:2: click Canvas/PauseScreen/Nope: no object at that path"},
        RunError{"click Canvas/PauseScreen/Title\nclick Canvas/PauseScreen/Resume",
                 "play.script:1: click Canvas/PauseScreen/Title: the object has no button"},
        RunError{"click Canvas/Menu\nclick Canvas/PauseScreen/Resume",
                 "play.script:1: click Canvas/Menu: the object is switched off, so no player could reach it"},
        RunError{"slider Canvas/PauseScreen/Resume 1\nclick Canvas/PauseScreen/Resume",
                 "play.script:1: slider Canvas/PauseScreen/Resume: the object has no slider"},
        RunError{
            "slider Canvas/PauseScreen/Meter 0.5\nclick Canvas/PauseScreen/Resume",
            "play.script:1: slider Canvas/PauseScreen/Meter: the slider only shows a value; no player can move it"},
        RunError{"dropdown Canvas/PauseScreen/Quality 3\nclick Canvas/PauseScreen/Resume",
                 "play.script:1: dropdown Canvas/PauseScreen/Quality: option 3 is past the last of its 3 option(s)"},
        RunError{"dropdown Canvas/PauseScreen/Volume 0\nclick Canvas/PauseScreen/Resume",
                 "play.script:1: dropdown Canvas/PauseScreen/Volume: the object has no drop-down"},
        RunError{"touch Canvas/PauseScreen/Resume\nclick Canvas/PauseScreen/Resume",
                 "play.script:1: touch Canvas/PauseScreen/Resume: the object has no control a finger holds"},
        RunError{"lift Canvas/PauseScreen/Title\nclick Canvas/PauseScreen/Resume",
                 "play.script:1: lift Canvas/PauseScreen/Title: the object has no control a finger holds"},
        RunError{"touch Canvas/HiddenPedal\nclick Canvas/PauseScreen/Resume",
                 "play.script:1: touch Canvas/HiddenPedal: the object is switched off, so no player could reach it"}));

TEST(InputScriptPlayer, TheGameQuittingLeavesTheRestOfTheScriptAsAnError) {
    World w;
    Scene scene;
    scene.build(w);
    const InputScript s = script_of("@3 press Fire\n@5 key-press Space\n");
    InputScriptPlayer player(w.engine(), s, w.dt());
    // Nothing is due before frame 3, so this call just clears the way for frame 1.
    ASSERT_TRUE(player.before_frame());
    w->frame(player.step());
    // Both commands are still pending, so the next call must refuse the frame and name the first
    // line left over.
    w->device().quit();
    EXPECT_FALSE(player.before_frame());
    EXPECT_EQ(player.error(), "play.script:1: press Fire: the game quit before this line ran");
}

TEST(InputScriptPlayer, EndStopsTheRunAndStepSetsTheFrameStep) {
    World w;
    Scene scene;
    scene.build(w);
    const InputScript s = script_of("@4 step 0.25\n@10 end\n");
    InputScriptPlayer player(w.engine(), s, w.dt());
    EXPECT_TRUE(player.run()) << player.error();
    EXPECT_EQ(w->time().frame_count(), 9);
    // Frames 1 to 3 use the default step and frames 4 to 9 use 0.25, so the clock reads 0.05 + 1.5
    // = 1.55 s. The end is stamped 10, so that frame does not run.
    EXPECT_NEAR(w->time().unscaled_time(), 3 * w.dt() + 6 * 0.25, 1e-6);
}

}  // namespace
