// What replays cost: writing the state digest, for the gameplay scene and for
// a large synthetic state, against a frame of the gameplay scene; and how much
// faster than real time the gameplay scene plays headless.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/Launch.hpp"
#include "engine/Digest.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "scenes/boot/AdObjects.hpp"
#include "sdk/Services.hpp"

#include "AllocationCounter.hpp"
#include "FigureReporter.hpp"
#include "TempDir.hpp"

namespace {

constexpr float kStep = 1.0f / 60.0f;

namespace fs = std::filesystem;

// `store`: the progress store's file, as the game keeps it (the analytics
// service writes its events beside it); empty for a store in memory.
void load_gameplay(engine::Engine& e, const fs::path& store = {}) {
    e.log().set_echo(false);
    app::LaunchOptions launching;
    launching.store_file = store;
    app::launch(e, launching);
    e.load_scene_now("Gameplay");
    e.run_for(1.0, kStep);  // past the first frames' start hooks
}

// Counted over three minutes of play after a warm-up of 40 s: the banner
// fetches a new creative every 30 s (a load, a paid impression, an analytics
// event), so the warm-up takes in one and the count six more.
constexpr int kWarmUpFrames = 40 * 60;
constexpr int kCountedFrames = 180 * 60;

void gameplay_frame(benchmark::State& state) {
    const bench::TempDir dir("brisko-replay-bench");
    long long refreshes = 0;  // outlives the engine, whose listener counts into it
    engine::Engine e;
    load_gameplay(e, dir.path / engine::Store::file_name);
    sdk::Services& sdk = *scenes::build_ad_objects(e).sdk;
    // The analytics record keeps the newest 10,000 events (some 35 hours of
    // play) and each event it takes in before it is full is memory it keeps,
    // as a store keeps a new key. Kept to its newest event here, it is full
    // after the warm-up, and what is counted is what play itself allocates.
    sdk.analytics.max_events_kept = 1;
    sdk.mediation.banner.loaded.add_listener([&refreshes](const std::string&, const sdk::AdInfo&) { ++refreshes; });
    for (int i = 0; i < kWarmUpFrames; ++i) e.frame(kStep);
    refreshes = 0;
    long long allocations = 0;
    for (auto _ : state) {
        Counting count;
        e.frame(kStep);
        allocations += count.made();
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["frames"] = static_cast<double>(state.iterations());
    state.counters["refreshes"] = static_cast<double>(refreshes);
    state.counters["objects"] = static_cast<double>(e.objects().size());
}

void gameplay_digest(benchmark::State& state) {
    engine::Engine e;
    load_gameplay(e);
    for (auto _ : state) benchmark::DoNotOptimize(engine::state_digest(e));
}

// 10,000 objects in trees of ten and 1,000 stored keys.
void large_digest(benchmark::State& state) {
    engine::Engine e;
    e.log().set_echo(false);
    e.load_scene_now("bench", [](engine::EngineServices& en) {
        for (int i = 0; i < 1000; ++i) {
            auto& root = en.create("Root" + std::to_string(i));
            root.set_position(engine::Vec3(static_cast<float>(i), 0.5f, -2.25f));
            for (int k = 0; k < 9; ++k) en.create("Child" + std::to_string(k), &root);
            en.store().set_int("Key" + std::to_string(i), i);
        }
    });
    for (auto _ : state) benchmark::DoNotOptimize(engine::state_digest(e));
}

BENCHMARK(gameplay_frame)->Iterations(kCountedFrames)->Repetitions(5);
BENCHMARK(gameplay_digest)->Repetitions(5);
BENCHMARK(large_digest)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame_ns = reporter.time("gameplay_frame");
    if (frame_ns > 0) {
        const double speed = kStep * 1e9 / frame_ns;
        const double made = reporter.most("gameplay_frame", "allocations");
        std::printf("gameplay scene headless: %.0f game seconds per wall second (goal at least 200: %s)\n", speed,
                    verdict(speed >= 200));
        std::printf(
            "gameplay scene, steady state: %.0f heap allocations in %.0f frames with %.0f banner refreshes, after a "
            "40 s warm-up with one; the most of any repetition (goal 0: %s)\n",
            made, reporter.counter("gameplay_frame", "frames"), reporter.counter("gameplay_frame", "refreshes"),
            verdict(made == 0));
    }
    if (reporter.ratio("gameplay_digest", "gameplay_frame") >= 0)
        std::printf("digest of the gameplay scene (%.0f objects): %.1f us, %.2f frames' worth\n",
                    reporter.counter("gameplay_frame", "objects"), reporter.time("gameplay_digest") / 1e3,
                    reporter.ratio("gameplay_digest", "gameplay_frame"));
    if (reporter.time("large_digest") >= 0)
        std::printf("digest of 10,000 objects and 1,000 keys: %.2f ms\n", reporter.time("large_digest") / 1e6);
    benchmark::Shutdown();
    return 0;
}
