// The 3D view under a virtual X display: the picture drawn in this process
// from a small scene, and the real game's screenshots read back.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "desktop/Layout.hpp"
#include "desktop/Palette.hpp"
#include "desktop/Projection.hpp"
#include "desktop/SceneDraw.hpp"
#include "desktop/View3d.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "engine/Physics.hpp"
#include "engine/Store.hpp"
#include "support/Process.hpp"
#include "support/World.hpp"

namespace {

using desktop::Rgb;
using engine::GameObject;
using engine::Vec3;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDir;

const std::string kGame = BRISKO_CITY_BINARY;

// A pixel of the colour `c` lit some amount: the same hue, brighter or darker.
bool lit_like(const unsigned char* p, Rgb c) {
    const float sum = static_cast<float>(p[0] + p[1] + p[2]) + 1.0f;
    const float want = static_cast<float>(c.r + c.g + c.b) + 1.0f;
    if (sum < want * 0.25f || sum > want * 1.4f) return false;
    return std::fabs(p[0] / sum - c.r / want) < 0.035f && std::fabs(p[1] / sum - c.g / want) < 0.035f &&
           std::fabs(p[2] / sum - c.b / want) < 0.035f;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }

    static Picture load(const std::filesystem::path& file) {
        Picture p;
        int channels = 0;
        std::unique_ptr<unsigned char, void (*)(void*)> data(stbi_load(file.c_str(), &p.width, &p.height, &channels, 3),
                                                             stbi_image_free);
        if (data) p.rgb.assign(data.get(), data.get() + static_cast<std::size_t>(p.width) * p.height * 3);
        return p;
    }
    // Pixels in the rect for which `f` holds, and their mean position.
    template <class F>
    long count(F f, int x0, int y0, int x1, int y1, float* mx = nullptr, float* my = nullptr) const {
        long n = 0;
        double sx = 0, sy = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
                if (f(at(x, y))) ++n, sx += x, sy += y;
        if (mx && n) *mx = static_cast<float>(sx / n);
        if (my && n) *my = static_cast<float>(sy / n);
        return n;
    }
    template <class F>
    long count(F f) const {
        return count(f, 0, 0, width, height);
    }
};

// ---------------------------------------------------------------- in this process

// A hidden window with an OpenGL 3.3 context, for drawing small scenes.
class Context : public testing::Test {
protected:
    static constexpr int kW = 320, kH = 180;
    void SetUp() override {
        ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("view test", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_TRUE(window_) << SDL_GetError();
        gl_ = SDL_GL_CreateContext(window_);
        ASSERT_TRUE(gl_) << SDL_GetError();
        view_ = std::make_unique<desktop::View3d>();
        ASSERT_FALSE(view_->init());
    }
    void TearDown() override {
        view_.reset();  // its buffers go with the context they were made in
        if (gl_) SDL_GL_DeleteContext(gl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    // The scene drawn from the camera, bottom row first as OpenGL reads it, turned top row first.
    Picture draw(const engine::Engine& e, const engine::Camera& camera) {
        desktop::SceneGatherer gatherer;
        desktop::SceneDraw scene;
        gatherer.gather(e, scene);
        view_->draw(scene, desktop::eye_of(camera), kW, kH);
        Picture p;
        p.width = kW, p.height = kH;
        p.rgb.resize(static_cast<std::size_t>(kW) * kH * 3);
        std::vector<unsigned char> raw(p.rgb.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
        for (int y = 0; y < kH; ++y)
            std::copy_n(&raw[static_cast<std::size_t>(kH - 1 - y) * kW * 3], kW * 3,
                        &p.rgb[static_cast<std::size_t>(y) * kW * 3]);
        return p;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<desktop::View3d> view_;
};

TEST_F(Context, ABuildingStraightAheadFillsTheMiddleAndTheCamerasPoseDecidesWhatIsSeen) {
    testing_support::World w;
    engine::Camera* camera = nullptr;
    w.build([&](engine::EngineServices& e) {
        GameObject& ground = e.create("Ground");
        ground.set_position(Vec3(0, -0.5f, 0));
        ground.add_component<engine::BoxCollider>().size = Vec3(400, 1, 400);
        GameObject& building = e.create("Block");
        building.set_tag("Building");
        building.set_position(Vec3(0, 15, 30));
        building.add_component<engine::BoxCollider>().size = Vec3(30, 30, 8);
        // A car to the east: on the right of a camera looking north.
        GameObject& car = e.create("Parked");
        car.set_tag("Car");
        car.set_position(Vec3(6, 1, 20));
        car.add_component<engine::BoxCollider>().size = Vec3(2, 1.5f, 4.5f);
        GameObject& player = e.create("Hero");
        player.set_tag("Player");
        player.set_position(Vec3(0, 0, 6));
        auto& capsule = player.add_component<engine::CapsuleCollider>();
        capsule.center = Vec3(0, 1, 0);
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        GameObject& eye = e.create("Camera");
        eye.set_position(Vec3(0, 2.5f, 0));
        camera = &eye.add_component<engine::Camera>();
    });
    const Rgb building = desktop::palette::kBuilding.color;
    const Rgb player = desktop::palette::kPlayer.color;
    const Rgb sky = desktop::View3d::kSky;
    auto is = [](Rgb c) { return [c](const unsigned char* p) { return lit_like(p, c); }; };

    const Picture ahead = draw(w.engine(), *camera);
    EXPECT_GT(ahead.count(is(building), kW / 3, kH / 4, 2 * kW / 3, kH / 2), (kW / 3) * (kH / 4) * 9 / 10)
        << "the building fills the middle above the horizon";
    float px = 0, py = 0;
    EXPECT_GT(ahead.count(is(player), 0, 0, kW, kH, &px, &py), 100) << "the player stands in front";
    EXPECT_NEAR(px, kW / 2.0f, kW / 20.0f);
    EXPECT_GT(py, kH / 2.0f) << "below the horizon: the camera is above the player's head";
    float cx = 0;
    EXPECT_GT(ahead.count(is(desktop::palette::kCar.color), 0, 0, kW, kH, &cx), 20);
    EXPECT_GT(cx, kW * 0.6f) << "east is on the right, not mirrored";

    // Turned round, the building and the player are behind: sky over ground.
    camera->game_object().set_euler_angles(Vec3(0, 180, 0));
    const Picture behind = draw(w.engine(), *camera);
    EXPECT_EQ(behind.count(is(building)), 0);
    EXPECT_EQ(behind.count(is(player)), 0);
    EXPECT_GT(behind.count(is(sky), 0, 0, kW, kH / 3), kW * (kH / 3) * 9 / 10);

    // Facing it again with a narrower angle: the camera's field of view zooms in.
    camera->game_object().set_euler_angles(Vec3(0, 0, 0));
    camera->field_of_view = 20.0f;
    const Picture close = draw(w.engine(), *camera);
    EXPECT_GT(close.count(is(building)), ahead.count(is(building)));
}

// ---------------------------------------------------------------- the game

struct GameRun {
    ScratchDir dir;
    std::filesystem::path shot = dir / "shot.png";
    int rc = -1;
    std::string log;

    // The Gameplay scene for a returning player, in the window for `seconds`,
    // with `play` (shell commands given the window's id as $id) run beside it.
    GameRun(double seconds, const std::string& args = "", const std::string& play = "") {
        {
            engine::Log l;
            engine::Store(l, dir / engine::Store::file_name).set_int("Tatorial", 1);
        }
        const std::string game = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 " + kGame +
                                 " --scene Gameplay --offline --data-dir " + dir.path().string() +
                                 " --window 1280x720 --seconds " + std::to_string(seconds) + " --screenshot " +
                                 shot.string() + " " + args + " 2>" + (dir / "log.txt").string();
        const std::string beside =
            play.empty()
                ? std::string()
                : "id=$(timeout 20 xdotool search --sync --onlyvisible --name 'Brisko City' | head -n 1) && " + play;
        rc = run_command("(" + game + ") & game=$!; " + beside + (beside.empty() ? "" : "; ") + "wait $game");
        log = read_file(dir / "log.txt");
    }
};

bool tracer_or_flash(const unsigned char* p) {
    // The streak and the flash add light: bright, warm or burnt out to white
    // over the sky, unlike anything lit by the sun (the player's yellow has no blue).
    return p[0] >= 235 && p[1] >= 200 && p[2] >= 60;
}

TEST(View3d, TheGameIsSeenFromBehindThePlayerWithTheMinimapAndTurningChangesThePicture) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
    GameRun still(3.0);
    ASSERT_EQ(still.rc, 0) << still.log;
    EXPECT_EQ(still.log.find("no 3D view"), std::string::npos) << still.log;
    const Picture p = Picture::load(still.shot);
    ASSERT_EQ(p.width, 1280);
    const Rgb player = desktop::palette::kPlayer.color;
    float px = 0, py = 0;
    EXPECT_GT(p.count([&](const unsigned char* q) { return lit_like(q, player); }, 320, 0, 960, 720, &px, &py), 2000);
    EXPECT_NEAR(px, 640.0f, 80.0f) << "the follow camera is behind the player";
    EXPECT_GT(py, 360.0f) << "and above: the player is below the horizon";
    EXPECT_GT(p.count([](const unsigned char* q) { return lit_like(q, desktop::View3d::kSky); }, 0, 0, 1280, 200),
              20000)
        << "the sky";

    // The minimap is drawn flat in the map's own colours, the player marked.
    testing_support::World w;
    w.store().set_int("Tatorial", 1);
    w.load("Gameplay");
    w.step();
    desktop::Layout layout;
    layout.compute(w.engine(), 1280, 720);
    const desktop::PixelRect* map = nullptr;
    for (const auto& n : layout.nodes())
        if (n.object->name() == "Minimap") map = &n.rect;
    ASSERT_TRUE(map);
    float mx = 0, my = 0;
    const auto exactly = [&](const unsigned char* q) {
        return q[0] == player.r && q[1] == player.g && q[2] == player.b;
    };
    EXPECT_GT(p.count(exactly, static_cast<int>(map->x), static_cast<int>(map->y), static_cast<int>(map->x + map->w),
                      static_cast<int>(map->y + map->h), &mx, &my),
              40);
    EXPECT_NEAR(mx, map->x + map->w / 2, 6.0f) << "the player in the middle of the minimap";
    EXPECT_NEAR(my, map->y + map->h / 2, 6.0f);

    // Walking and turning moves the camera: the picture changes.
    GameRun turned(
        3.0, "",
        "sleep 1.5 && xdotool windowfocus --sync \"$id\" && xdotool keydown d && sleep 1.2 && xdotool keyup d");
    ASSERT_EQ(turned.rc, 0) << turned.log;
    const Picture q = Picture::load(turned.shot);
    long differ = 0;
    for (std::size_t i = 0; i + 2 < p.rgb.size() && i + 2 < q.rgb.size(); i += 3)
        differ += std::abs(p.rgb[i] - q.rgb[i]) + std::abs(p.rgb[i + 1] - q.rgb[i + 1]) > 40;
    EXPECT_GT(differ, 1280L * 720 / 10);
}

TEST(View3d, AShotMakesATracerAndTheMapViewStaysAsItWas) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under xvfb-run";
#if defined(__SANITIZE_ADDRESS__)
    // The shot is timed by the wall clock beside a window paced by it; the
    // sanitizers slow the frames so far that the press may miss the last one.
    GTEST_SKIP() << "timed by the wall clock: the plain build checks it";
#endif
    // The trigger held until the window closes, so the last frame has a shot in flight.
    GameRun shooting(4.0, "",
                     "sleep 2 && xdotool mousemove --window \"$id\" 300 450 && xdotool mousedown 1 && sleep 4; "
                     "xdotool mouseup 1");
    ASSERT_EQ(shooting.rc, 0) << shooting.log;
    GameRun idle(4.0);
    ASSERT_EQ(idle.rc, 0) << idle.log;
    const Picture shot = Picture::load(shooting.shot);
    const Picture still = Picture::load(idle.shot);
    // The world between the HUD's columns and rows: no minimap, no buttons.
    auto in_world = [](const Picture& p) { return p.count(tracer_or_flash, 200, 130, 1080, 620); };
    // The crosshair's white ticks are there in both.
    EXPECT_GT(in_world(shot), in_world(still) + 60);

    GameRun map(3.0, "--view map");  // past the scene start's ad wait
    ASSERT_EQ(map.rc, 0) << map.log;
    const Picture m = Picture::load(map.shot);
    const Rgb player = desktop::palette::kPlayer.color;
    EXPECT_GT(m.count([&](const unsigned char* q) { return q[0] == player.r && q[1] == player.g && q[2] == player.b; }),
              40);
    const Rgb ground = desktop::palette::kGround.color;
    EXPECT_GT(m.count([&](const unsigned char* q) { return q[0] == ground.r && q[1] == ground.g && q[2] == ground.b; }),
              1280L * 720 / 4)
        << "the ground from above, flat in the map's colour";
}

}  // namespace
