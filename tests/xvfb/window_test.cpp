// Runs under a virtual X display (xvfb-run, started by the test's CTest entry):
// the real game opens its window, draws the Gameplay scene, takes real clicks
// and keys, and records them.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "desktop/Layout.hpp"
#include "desktop/Palette.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "support/Process.hpp"
#include "support/World.hpp"
#include "xvfb/WindowGame.hpp"

namespace {

using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDir;

const std::string kGame = BRISKO_CITY_BINARY;
using window_testing::city_command;
using window_testing::named;

struct Picture {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};

    explicit Picture(const std::filesystem::path& file) {
        int channels = 0;
        pixels.reset(stbi_load(file.c_str(), &width, &height, &channels, 3));
    }
    long count(desktop::Rgb c) const {
        long n = 0;
        const unsigned char* p = pixels.get();
        for (long i = 0; i < static_cast<long>(width) * height; ++i, p += 3)
            n += p[0] == c.r && p[1] == c.g && p[2] == c.b;
        return n;
    }
};

// As the window turns a widget's colour into bytes.
desktop::Rgb rgb(const engine::Color& c) {
    auto byte = [](float v) { return static_cast<std::uint8_t>(static_cast<int>(v * 255.0f + 0.5f)); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

// The Gameplay scene as the window shows it: where the pause button sits and
// what colour its face and the pause screen have.
struct GameplayHud {
    desktop::PixelRect pause_button;
    desktop::Rgb pause_face{};
    desktop::Rgb pause_screen{};

    GameplayHud(int width, int height) {
        testing_support::World w;
        w.store().set_int("Tatorial", 1);  // a returning player: no tutorial screens over the HUD
        w.load("Gameplay");
        w.step();
        desktop::Layout layout;
        layout.compute(w.engine(), width, height);
        engine::GameObject* button = named(w.engine(), "PauseButton");
        engine::GameObject* screen = named(w.engine(), "PauseScreen");
        if (!button || !screen || !layout.rect_of(*button)) return;
        pause_button = *layout.rect_of(*button);
        pause_face = rgb(button->get_component<engine::Image>()->color);
        pause_screen = rgb(screen->get_component<engine::Image>()->color);
    }
};

TEST(Window, ScreenshotShowsThePlayerBuildingsAndTheHud) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    ScratchDir dir;
    const auto shot = dir / "shot.png";
    // The map view draws every collider in its palette colour, flat: what can be counted.
    const int rc =
        run_command(city_command(dir, "--view map --window 1280x720 --seconds 3 --screenshot " + shot.string()));
    const std::string log = read_file(dir / "log.txt");
    ASSERT_EQ(rc, 0) << log;
    EXPECT_NE(log.find("desktop: window of 1280x720 open"), std::string::npos) << log;

    const Picture p(shot);
    ASSERT_TRUE(p.pixels) << "no readable PNG at " << shot;
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    const GameplayHud hud(1280, 720);
    EXPECT_GT(p.count(desktop::palette::kPlayer.color), 40) << "the player";
    EXPECT_GT(p.count(desktop::palette::kBuilding.color), 500) << "a building";
    EXPECT_GT(p.count(hud.pause_face), static_cast<long>(hud.pause_button.w * hud.pause_button.h / 3))
        << "the pause button";
    EXPECT_EQ(p.count(hud.pause_screen), 0) << "no pause screen before anyone pauses";
}

TEST(Window, AClickOnThePauseButtonOpensThePauseScreen) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    ScratchDir dir;
    const auto shot = dir / "shot.png";
    const GameplayHud hud(1280, 720);
    ASSERT_GT(hud.pause_button.w, 0.0f);
    const int x = static_cast<int>(hud.pause_button.x + hud.pause_button.w / 2);
    const int y = static_cast<int>(hud.pause_button.y + hud.pause_button.h / 2);
    // The game in the background; the click once its window is there and the
    // scene start's ad wait panel (2 s) has gone.
    const std::string click =
        "id=$(timeout 20 xdotool search --sync --onlyvisible --name 'Brisko City' | head -n 1) && "
        "sleep 3 && xdotool mousemove --window \"$id\" " +
        std::to_string(x) + " " + std::to_string(y) + " && sleep 0.3 && xdotool click 1";
    const int rc = run_command("(" + city_command(dir, "--window 1280x720 --seconds 6 --screenshot " + shot.string()) +
                               ") & game=$!; " + click +
                               "; clicked=$?; wait $game; game_rc=$?; "
                               "[ $clicked -eq 0 ] || exit 90; exit $game_rc");
    const std::string log = read_file(dir / "log.txt");
    ASSERT_NE(rc, 90) << "xdotool could not find or click the window\n" << log;
    ASSERT_EQ(rc, 0) << log;
    EXPECT_NE(log.find("desktop: clicked 'PauseButton'"), std::string::npos) << log;

    const Picture p(shot);
    ASSERT_TRUE(p.pixels);
    EXPECT_GT(p.count(hud.pause_screen), 1280L * 720 / 2) << "the pause screen covers the world";
    EXPECT_EQ(p.count(desktop::palette::kPlayer.color), 0) << "nothing of the world shows through";
}

// The 16 hex digits after "digest: ", or empty.
std::string digest_in(const std::string& out) {
    const std::size_t at = out.find("digest: ");
    return at == std::string::npos ? std::string() : out.substr(at + 8, 16);
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(Window, ARecordedWindowRunReplaysHeadlessToTheSameDigest) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    ScratchDir live;
    ScratchDir replay;
    const auto recording = live / "run.rec";
    const GameplayHud hud(1280, 720);
    ASSERT_GT(hud.pause_button.w, 0.0f);
    const int x = static_cast<int>(hud.pause_button.x + hud.pause_button.w / 2);
    const int y = static_cast<int>(hud.pause_button.y + hud.pause_button.h / 2);
    // Walk, pause with a click on the button and resume with Esc (its
    // shortcut), then walk on turning; the window's frames meanwhile are as
    // long as the wall clock makes them.
    const std::string play =
        "id=$(timeout 20 xdotool search --sync --onlyvisible --name 'Brisko City' | head -n 1) && sleep 3 && "
        "xdotool windowfocus --sync \"$id\" && xdotool keydown w && sleep 0.6 && xdotool keyup w && "
        "xdotool mousemove --window \"$id\" " +
        std::to_string(x) + " " + std::to_string(y) +
        " && sleep 0.3 && xdotool click 1 && sleep 0.5 && xdotool key Escape && sleep 0.3 && "
        "xdotool keydown w keydown d && sleep 0.5 && xdotool keyup d keyup w";
    const int rc = run_command("(" +
                               city_command(live, "--window 1280x720 --seconds 9 --seed 4 --digest --record " +
                                                      recording.string() + " >" + (live / "out.txt").string()) +
                               ") & game=$!; " + play +
                               "; played=$?; wait $game; game_rc=$?; "
                               "[ $played -eq 0 ] || exit 90; exit $game_rc");
    const std::string log = read_file(live / "log.txt");
    ASSERT_NE(rc, 90) << "xdotool could not find the window or play in it\n" << log;
    ASSERT_EQ(rc, 0) << log;
    EXPECT_NE(log.find("desktop: clicked 'PauseButton'"), std::string::npos) << log;
    EXPECT_NE(log.find("desktop: clicked 'Resume'"), std::string::npos) << log;
    const std::string digest = digest_in(read_file(live / "out.txt"));
    ASSERT_EQ(digest.size(), 16u) << read_file(live / "out.txt");

    const std::string text = read_file(recording);
    EXPECT_NE(text.find("\ndesktop\n@1 screen 1280 720\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" key-press W\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" axis Vertical 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" axis Horizontal 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("/PauseButton\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" key-press Escape\n"), std::string::npos) << text;
    EXPECT_NE(text.find("/Resume\n"), std::string::npos) << text;
    EXPECT_GT(count_of(text, " step "), 1u) << "wall-clock frames vary\n" << text;

    const int replayed = run_command(city_command(
        replay, "--headless --seed 4 --digest --script " + recording.string() + " >" + (replay / "out.txt").string()));
    ASSERT_EQ(replayed, 0) << read_file(replay / "log.txt");
    EXPECT_EQ(digest_in(read_file(replay / "out.txt")), digest) << text;

    // The same frames without the player's input end elsewhere, so the match above means something.
    ScratchDir idle;
    std::string frames_only;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        const std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at + 1);
        at = nl == std::string::npos ? text.size() : nl + 1;
        const bool kept = line.find(" step ") != std::string::npos || line.find(" screen ") != std::string::npos ||
                          line.find(" end") != std::string::npos || line == "desktop\n";
        if (kept) frames_only += line;
    }
    std::ofstream(idle / "idle.rec") << frames_only;
    ASSERT_EQ(run_command(city_command(idle, "--headless --seed 4 --digest --script " + (idle / "idle.rec").string() +
                                                 " >" + (idle / "out.txt").string())),
              0)
        << read_file(idle / "log.txt");
    const std::string idle_digest = digest_in(read_file(idle / "out.txt"));
    EXPECT_EQ(idle_digest.size(), 16u);
    EXPECT_NE(idle_digest, digest);
}

// SIGHUP (the terminal closed) and SIGQUIT close the window as closing it
// (or SIGTERM) does: the frame under way ends, the recording is whole and
// replays, the log says where play stopped, and the run ends well.
TEST(Window, HangUpAndQuitSignalsCloseTheWindowCleanly) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    for (const char* name : {"HUP", "QUIT"}) {
        SCOPED_TRACE(name);
        ScratchDir live;
        ScratchDir replay;
        const auto recording = live / "run.rec";
        const int rc = run_command(
            "(" +
            city_command(live, "--window 1280x720 --seconds 60 --seed 4 --digest --record " + recording.string() +
                                   " >" + (live / "out.txt").string()) +
            ") & game=$!; timeout 20 xdotool search --sync --onlyvisible --name 'Brisko City' >/dev/null; sleep 1; "
            // The game itself, whether the shell ran it as a child or in its own place.
            "kill -" +
            name + " $(pgrep -P $game -f brisko-city || echo $game); wait $game");
        const std::string log = read_file(live / "log.txt");
        EXPECT_EQ(rc, 0) << log;
        const auto last = log.rfind("Brisko City: stopped after ");
        ASSERT_NE(last, std::string::npos) << log;
        EXPECT_EQ(log.find('\n', last), log.size() - 1) << log.substr(last);
        const std::string digest = digest_in(read_file(live / "out.txt"));
        ASSERT_EQ(digest.size(), 16u) << read_file(live / "out.txt");
        ASSERT_EQ(run_command(city_command(replay, "--headless --seed 4 --digest --script " + recording.string() +
                                                       " >" + (replay / "out.txt").string())),
                  0)
            << read_file(replay / "log.txt");
        EXPECT_EQ(digest_in(read_file(replay / "out.txt")), digest);
    }
}

}  // namespace
