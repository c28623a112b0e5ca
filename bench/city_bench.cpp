// What a bigger city costs: building the gameplay scene and one frame of it
// (physics, traffic, people, the player) as the street grid grows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "scenes/Project.hpp"
#include "scenes/gameplay/GameplayScene.hpp"

#include "FigureReporter.hpp"

namespace {

constexpr float kStep = 1.0f / 60.0f;

void load_city(engine::Engine& e, int streets) {
    e.log().set_echo(false);
    scenes::configure(e);
    e.store().set_int("Tatorial", 1);  // normal play: the traffic is about
    scenes::CityPlan plan;
    plan.streets = streets;
    e.load_scene_now("Gameplay", [plan](engine::Engine& en) { scenes::build_gameplay_scene(en, plan); });
    e.run_for(1.0, kStep);
}

void city_build(benchmark::State& state, int streets) {
    for (auto _ : state) {
        engine::Engine e;
        load_city(e, streets);
        benchmark::DoNotOptimize(e.objects().size());
    }
}

void city_frame(benchmark::State& state, int streets) {
    engine::Engine e;
    load_city(e, streets);
    for (auto _ : state) e.frame(kStep);
    state.counters["objects"] = static_cast<double>(e.objects().size());
}

constexpr int kSizes[] = {5, 9, 13};

}  // namespace

int main(int argc, char** argv) {
    for (int n : kSizes) {
        const std::string size = std::to_string(n);
        benchmark::RegisterBenchmark(("city_build_" + size).c_str(), city_build, n)->Iterations(2);
        benchmark::RegisterBenchmark(("city_frame_" + size).c_str(), city_frame, n)->Repetitions(3);
    }
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : kSizes) {
        const std::string size = std::to_string(n);
        if (reporter.time("city_frame_" + size) < 0) continue;
        std::printf("city of %2d streets each way (%.0f objects): built in %.0f ms, a frame %.0f us\n", n,
                    reporter.counter("city_frame_" + size, "objects"), reporter.time("city_build_" + size) / 1e6,
                    reporter.time("city_frame_" + size) / 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
