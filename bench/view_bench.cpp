// What the 3D view costs a frame: gathering the scene's solids and drawing
// them through the player's camera into a 1280x720 window, in the 1x city
// and in one four times its size (the crowd grown with it). Needs a display
// (xvfb-run -a -s '-screen 0 1280x720x24' build/dev/view_bench); the picture
// is drawn by whatever OpenGL the display has, software or not.
#include <benchmark/benchmark.h>
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <string>

#include "desktop/Projection.hpp"
#include "desktop/SceneDraw.hpp"
#include "desktop/ScenePass.hpp"
#include "desktop/View3d.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "scenes/Project.hpp"
#include "scenes/gameplay/GameplayScene.hpp"

#include "FigureReporter.hpp"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// One size of city to measure: `times` multiplies the crowd and names the benchmarks, `streets`
// goes to the city plan as it stands.
struct Scale {
    int times;
    int streets;
};
constexpr Scale kScales[] = {{1, 9}, {4, 17}};

// Brings an engine to the state that both benchmarks measure. The extra crowd grows with `times`:
// the 1x city asks for 996 more people and 297 more cars, the 4x city for 3,996 and 1,197.
void load_city(engine::Engine& e, const Scale& s) {
    e.log().set_echo(false);
    scenes::configure(e);
    // Stored before the scene is loaded, so that whatever reads the key while the scene is built
    // or started already finds 1.
    e.store().set_int("Tatorial", 1);
    scenes::CityPlan plan;
    plan.streets = s.streets;
    plan.more_people = 1000 * s.times - 4;
    plan.more_cars = 300 * s.times - 3;
    // The builder passed here carries the plan into the scene. It captures the plan by value, so
    // it does not lean on this function's local.
    e.load_scene_now("Gameplay", [plan](engine::EngineServices& en) { scenes::build_gameplay_scene(en, plan); });
    e.run_for(1.0, 1.0f / 60.0f);
}

// Set by main before the benchmarks run and destroyed after them; view_frame swaps its buffers.
SDL_Window* g_window = nullptr;

// Times gathering, drawing and presenting together. Loading the city and setting up the view stay
// outside the timed loop, and the engine is not stepped inside it, so the iterations draw a city
// that stands still. It needs the OpenGL context that main has made current.
void view_frame(benchmark::State& state, Scale s) {
    engine::Engine e;
    load_city(e, s);
    const engine::GameObject* camera = desktop::active_camera(e);
    if (!camera) {
        state.SkipWithError("no camera in the scene");
        return;
    }
    desktop::View3d view;
    // A value from init is the reason it failed, and it becomes the benchmark's error; an empty
    // result means the view is ready.
    if (auto why = view.init()) {
        state.SkipWithError(why->c_str());
        return;
    }
    desktop::SceneGatherer gatherer;
    desktop::SceneDraw scene;
    for (auto _ : state) {
        const auto& eye = *camera->get_component<engine::Camera>();
        // The cast keeps the aspect ratio at about 1.78; dividing the two integers would give 1
        // and a much narrower view.
        const engine::Camera::View cone = eye.view(static_cast<float>(kWidth) / kHeight);
        gatherer.gather(e, scene, {&cone, desktop::smallest_seen(desktop::eye_of(eye), kHeight)});
        view.draw(scene, desktop::eye_of(*camera->get_component<engine::Camera>()), kWidth, kHeight);
        // Waits for the picture itself, not only for the commands to be queued.
        glFinish();
        SDL_GL_SwapWindow(g_window);
    }
    // Read after the loop, so these counts are what the last gather left in the scene.
    state.counters["solids"] = static_cast<double>(scene.size());
    state.counters["boxes"] = static_cast<double>(scene.solid[0].size());
    state.counters["spheres"] = static_cast<double>(scene.solid[1].size());
    state.counters["capsules"] = static_cast<double>(scene.solid[2].size());
}

// The part of the frame spent on the processor: walking the scene for what is in view.
void view_gather(benchmark::State& state, Scale s) {
    engine::Engine e;
    load_city(e, s);
    const engine::GameObject* camera = desktop::active_camera(e);
    desktop::SceneGatherer gatherer;
    desktop::SceneDraw scene;
    // The camera does not move while this runs, so the cone and the eye are worked out once,
    // before the loop, and the time is that of gather alone. view_frame works them out again in
    // every iteration.
    const engine::Camera::View cone =
        camera->get_component<engine::Camera>()->view(static_cast<float>(kWidth) / kHeight);
    const desktop::Eye eye = desktop::eye_of(*camera->get_component<engine::Camera>());
    for (auto _ : state) gatherer.gather(e, scene, {&cone, desktop::smallest_seen(eye, kHeight)});
}

// Used both to register a benchmark and to look up its figures, so the two cannot drift apart; the
// second scale gives "view_frame_4x".
std::string name(const Scale& s) { return "view_frame_" + std::to_string(s.times) + "x"; }

}  // namespace

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "view_bench: needs a display (%s)\n", SDL_GetError());
        return 1;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    g_window = SDL_CreateWindow("view_bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    // Without a window the context stays null too, so the one check below covers both failures.
    SDL_GLContext gl = g_window ? SDL_GL_CreateContext(g_window) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "view_bench: no OpenGL 3.3 window (%s)\n", SDL_GetError());
        return 1;
    }
    // Swapping must not wait for the display's refresh: at 60 Hz that wait would hold a frame at
    // about 16.7 ms however quickly it was drawn.
    SDL_GL_SetSwapInterval(0);
    for (const Scale& s : kScales) {
        benchmark::RegisterBenchmark(name(s).c_str(), view_frame, s)->Repetitions(3);
        benchmark::RegisterBenchmark(("view_gather_" + std::to_string(s.times) + "x").c_str(), view_gather, s);
    }
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    for (const Scale& s : kScales) {
        const double t = reporter.time(name(s));
        // A negative time is no measurement, so that scale is left out of the report. Times are in
        // nanoseconds: 5,000,000 prints as 5.0 ms and 200 frames per second.
        if (t < 0) continue;
        std::printf(
            "3D view of the %dx city (%.0f solids): a frame drawn in %.1f ms, %.0f frames per second (goal "
            "at least 60)\n",
            s.times, reporter.counter(name(s), "solids"), t / 1e6, 1e9 / t);
        std::printf("  of which %.2f ms walking the scene\n",
                    reporter.time("view_gather_" + std::to_string(s.times) + "x") / 1e6);
    }
    benchmark::Shutdown();
    // The context goes before its window, and both before SDL_Quit. The views that used the
    // context were local to view_frame and are gone by now.
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(g_window);
    SDL_Quit();
    return 0;
}
