/*
 * Records input while a world runs, then plays the recording into a second world built the same
 * way and compares what the two went through. The first test drives the engine by hand as a window
 * would, the second records a desktop window's size changes, and the third records a script while
 * it is played. A matching digest needs the same seed, scene and steps on both sides, because
 * Kicker and the physics turn a small shift in time or random draws into another end state. finish
 * is called after the last frame and before the recorded text is read.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Digest.hpp"
#include "engine/InputRecorder.hpp"
#include "engine/InputScript.hpp"
#include "engine/InputScriptPlayer.hpp"
#include "engine/ObjectPath.hpp"
#include "engine/Physics.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using engine::Vec3;
using testing_support::World;

namespace {

const engine::InputNames kNames{{"Fire"}, {"Horizontal"}};

// Kicks the ball in a random direction on "Fire", slides the paddle with the
// axis, and keeps a running random walk, so any input or random draw that
// lands on another frame shows in the end state.
struct Kicker : engine::Behaviour {
    // Both point into the world that build_toy fills and must be set before the first frame, as
    // update relies on them.
    engine::Rigidbody* ball = nullptr;
    GameObject* paddle = nullptr;
    void update() override {
        auto& in = engine().input();
        auto& random = engine().random();
        // A kick takes two draws before the walk takes its own, so a press that lands one frame
        // late hands different random values to both.
        if (in.get_button_down("Fire"))
            ball->add_force(Vec3(random.range(-3.0f, 3.0f), 6.0f, random.range(-3.0f, 3.0f)),
                            engine::ForceMode::VelocityChange);
        paddle->translate_world(Vec3(in.get_axis("Horizontal") * 4.0f * engine().time().delta_time(), 0, 0));
        // One draw a frame even without input, so the walk also betrays a missing or extra frame.
        game_object().translate_world(Vec3(random.range(-0.01f, 0.01f), 0, 0));
    }
};

// Live run and replay both call this: objects created in another order or with other values could
// change the digest by themselves. The button, slider and drop-down write to the store, which puts
// their input into the digest too.
void build_toy(World& w) {
    w.build([](EngineServices& e) {
        auto& ground = e.create("Ground");
        ground.add_component<engine::BoxCollider>().size = Vec3(40, 1, 40);
        ground.set_position(Vec3(0, -0.5f, 0));
        auto& ball = e.create("Ball");
        ball.set_position(Vec3(0, 3, 0));
        ball.add_component<engine::SphereCollider>();
        auto& body = ball.add_component<engine::Rigidbody>();
        auto& paddle = e.create("Paddle");
        paddle.add_component<engine::BoxCollider>();
        paddle.set_position(Vec3(2, 0.5f, 0));
        auto& kicker = e.create("Kicker").add_component<Kicker>();
        kicker.ball = &body;
        kicker.paddle = &paddle;

        auto& canvas = e.create("Canvas");
        auto& save = e.create("Save", &canvas).add_component<engine::Button>();
        // Storing the ball's x makes the click's frame matter: while the ball moves, the same
        // click one frame off stores another number.
        save.on_click.add_persistent_listener([&e, &ball] {
            e.store().set_int("Saves", e.store().get_int("Saves") + 1);
            e.store().set_float("BallX", ball.position().x);
        });
        auto& volume = e.create("Volume", &canvas).add_component<engine::Slider>();
        volume.on_value_changed.add_persistent_listener([&e](float v) { e.store().set_float("Volume", v); });
        auto& quality = e.create("Quality", &canvas).add_component<engine::Dropdown>();
        quality.options = {"Low", "High"};
        quality.on_value_changed.add_persistent_listener([&e](int i) { e.store().set_int("Quality", i); });
    });
}

TEST(InputRecorder, ARecordingOfAWindowRunReplaysToTheSameDigest) {
    std::ostringstream recording;
    std::string live_digest;
    {
        World w;
        // Must match the seed given to replay below, since the kicks and the walk draw from this
        // generator.
        w->random().seed(7);
        build_toy(w);
        engine::InputRecorder rec(w.engine(), recording, "toy run");
        Engine& e = w.engine();
        // A window's frames: uneven steps, input arriving between frames.
        bool fire = false;
        for (int f = 1; f <= 240; ++f) {
            // Each of these frames flips the button: down at 10, up at 14, down at 95 and up at
            // 99.
            if (f == 10 || f == 95 || f == 14 || f == 99) {
                fire = !fire;
                e.input().set_button("Fire", fire);
            }
            rec.record_button("Fire", fire);  // told every frame; only changes are written
            if (f == 30) {
                e.input().set_axis("Horizontal", 0.7f);
                rec.record_axis("Horizontal", 0.7f);
            }
            // One third has no short decimal form, so the recording must write enough digits to
            // bring back the very same float.
            if (f == 80) {
                e.input().set_axis("Horizontal", -1.0f / 3.0f);
                rec.record_axis("Horizontal", -1.0f / 3.0f);
            }
            if (f == 50) {
                e.input().set_key(engine::Key::Space, true);
                rec.record_key(engine::Key::Space, true);
            }
            if (f == 120 || f == 200) {
                GameObject* save = engine::find_object_path(e, "Canvas/Save", engine::PathRule::any);
                // The test plays the window's part: the recorder is told of the input and the
                // engine gets it in the same gap, so both belong to the coming frame.
                rec.record_click(*save);
                save->get_component<engine::Button>()->click();
            }
            if (f == 130) {
                rec.record_slider("Canvas/Volume", 0.3f);
                engine::find_object_path(e, "Canvas/Volume", engine::PathRule::any)
                    ->get_component<engine::Slider>()
                    ->set_value(0.3f);
                rec.record_dropdown("Canvas/Quality", 1);
                engine::find_object_path(e, "Canvas/Quality", engine::PathRule::any)
                    ->get_component<engine::Dropdown>()
                    ->set_value(1);
            }
            // Each third frame takes 1/45 s, the others 1/60 s plus 0 to 0.0042: frame 1 takes
            // about 0.0174 s and frame 6 about 0.0222 s. The recording has to carry these steps,
            // as a steady default step would move the ball differently.
            const float dt = f % 3 == 0 ? 1.0f / 45.0f : 1.0f / 60.0f + static_cast<float>(f % 7) * 0.0007f;
            rec.record_frame(dt);
            e.frame(dt);
        }
        rec.finish();
        EXPECT_EQ(w.store().get_int("Saves"), 2);
        EXPECT_EQ(w.store().get_int("Quality"), 1);
        // Taken while the world still exists; it is gone at the end of this block.
        live_digest = engine::state_digest_text(e);
    }

    const std::string text = recording.str();
    // rfind with position 0 matches just at the start: the title comes first, as a comment, then
    // the step of frame 1.
    EXPECT_EQ(text.rfind("# toy run\n@1 step ", 0), 0u) << text;
    EXPECT_NE(text.find("@10 press Fire\n"), std::string::npos);
    EXPECT_NE(text.find("@120 click Canvas/Save\n"), std::string::npos);
    // 240 frames ran, so end carries 241 and stops the replay before a frame the live run did not
    // have.
    EXPECT_NE(text.find("@241 end\n"), std::string::npos);

    std::string error;
    const auto script = engine::InputScript::parse(text, "toy.rec", kNames, error);
    ASSERT_TRUE(script) << error;
    World replay;
    replay->random().seed(7);
    build_toy(replay);
    // The step passed here would serve until the first step line, which the recording has at frame
    // 1.
    engine::InputScriptPlayer player(replay.engine(), *script, replay.dt());
    ASSERT_TRUE(player.run()) << player.error();
    EXPECT_EQ(replay->time().frame_count(), 240);
    EXPECT_EQ(engine::state_digest_text(replay.engine()), live_digest) << text;

    // The same frames without the input end elsewhere, so the match above means something.
    World idle;
    idle->random().seed(7);
    build_toy(idle);
    // The script holds an end alone, so 240 frames run from the same seed with no kick, paddle
    // move or store write, at the world's default step.
    const auto frames_only = engine::InputScript::parse("@241 end\n", "idle", kNames, error);
    engine::InputScriptPlayer idle_player(idle.engine(), *frames_only, idle.dt());
    ASSERT_TRUE(idle_player.run());
    EXPECT_NE(engine::state_digest_text(idle.engine()), live_digest);
}

// Writes down the screen each frame saw.
struct ScreenWatcher : engine::Behaviour {
    std::vector<std::pair<int, int>> seen;
    void update() override { seen.emplace_back(engine().screen_width(), engine().screen_height()); }
};

TEST(InputRecorder, ADesktopRecordingSaysSoFirstAndItsScreenSizesReachTheirFrames) {
    std::ostringstream recording;
    std::vector<std::pair<int, int>> live;
    {
        World w;
        // This makes the recorder write its desktop line. It is set before the recorder exists, as
        // that line has to come ahead of the first command.
        w->device().touch_screen = false;
        ScreenWatcher* watcher = nullptr;
        w.build([&](EngineServices& e) { watcher = &e.create("Watcher").add_component<ScreenWatcher>(); });
        engine::InputRecorder rec(w.engine(), recording, "window run");
        for (int f = 1; f <= 12; ++f) {
            // A window told its size every frame, resized at frame 5 and back at 9.
            const int width = f >= 5 && f < 9 ? 1000 : 1280;
            const int height = f >= 5 && f < 9 ? 800 : 720;
            w->device().screen_width = width;
            w->device().screen_height = height;
            rec.record_screen(width, height);
            // Frames 1 to 6 take 0.02 s and frames 7 to 12 take 0.03 s.
            rec.record_frame(f < 7 ? 0.02f : 0.03f);
            w->frame(f < 7 ? 0.02f : 0.03f);
        }
        rec.finish();
        live = watcher->seen;
    }
    const std::string text = recording.str();
    // Size and step are reported every frame, but a line appears just where the value changes:
    // sizes at 1, 5 and 9, steps at 1 and 7. script_number spells the exact float, which need not
    // look like the short decimal in the code.
    EXPECT_EQ(text,
              "# window run\n"
              "desktop\n"
              "@1 screen 1280 720\n"
              "@1 step " +
                  engine::script_number(0.02f) +
                  "\n"
                  "@5 screen 1000 800\n"
                  "@7 step " +
                  engine::script_number(0.03f) +
                  "\n"
                  "@9 screen 1280 720\n"
                  "@13 end\n");

    std::string error;
    const auto script = engine::InputScript::parse(text, "window.rec", kNames, error);
    ASSERT_TRUE(script) << error;
    EXPECT_TRUE(script->desktop);
    World replay;
    replay->device().touch_screen = !script->desktop;  // as the game sets its device up
    ScreenWatcher* watcher = nullptr;
    replay.build([&](EngineServices& e) { watcher = &e.create("Watcher").add_component<ScreenWatcher>(); });
    // Played while recording again, the replay writes the recording it plays.
    std::ostringstream again;
    engine::InputRecorder rec(replay.engine(), again, "window run");
    engine::InputScriptPlayer player(replay.engine(), *script, replay.dt());
    // With a recorder set, run() passes on the commands it plays and the steps it takes, the work
    // the loop above does by hand.
    player.set_recorder(&rec);
    ASSERT_TRUE(player.run()) << player.error();
    EXPECT_EQ(watcher->seen, live);
    EXPECT_NEAR(replay->time().unscaled_time(), 6 * 0.02 + 6 * 0.03, 1e-6);
    EXPECT_EQ(again.str(), text);
}

TEST(InputRecorder, AScriptPlayedWhileRecordingReplaysFrameStampedToTheSameDigest) {
    // Stamps in seconds, waits and taps depend on the clock; the recording turns them into frame
    // stamps. The 2.5 counts from the start of the run, while wait 0.5 counts from the moment the
    // line is reached.
    const std::string source =
        "0.2 press Fire\n"
        "tap Fire\n"  // already held: a tap of a held button lets it go next frame
        "axis Horizontal 1\n"
        "wait 0.5\n"
        "axis Horizontal 0\n"
        "key-tap Space\n"
        "click Canvas/Save\n"
        "slider Canvas/Volume 0.8\n"
        "wait-until Canvas/Save\n"
        "2.5 click Canvas/Save\n";
    std::string error;
    const auto script = engine::InputScript::parse(source, "source", kNames, error);
    ASSERT_TRUE(script) << error;

    std::ostringstream recording;
    std::string live_digest;
    {
        World w;
        // Neither this world nor the replay is seeded, so the match rests on each new World
        // starting its generator in the same state.
        build_toy(w);
        engine::InputRecorder rec(w.engine(), recording);
        engine::InputScriptPlayer player(w.engine(), *script, w.dt());
        player.set_recorder(&rec);
        ASSERT_TRUE(player.run()) << player.error();
        live_digest = engine::state_digest_text(w.engine());
    }
    const auto replayed = engine::InputScript::parse(recording.str(), "rec", kNames, error);
    ASSERT_TRUE(replayed) << error << recording.str();
    World replay;
    build_toy(replay);
    engine::InputScriptPlayer player(replay.engine(), *replayed, replay.dt());
    ASSERT_TRUE(player.run()) << player.error();
    EXPECT_EQ(engine::state_digest_text(replay.engine()), live_digest) << recording.str();
}

}  // namespace
