// How fast the bots play headless: the first-launch bot from the launch
// scene, game seconds per wall second on one core (goal: at least 200), and
// the cost of the state digest at the end of its run. Each iteration is one
// whole bot run with a fresh store file, as `--bot first-launch` plays it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Launch.hpp"
#include "bots/Bot.hpp"
#include "engine/Digest.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"

#include "FigureReporter.hpp"
#include "TempDir.hpp"

namespace {

namespace fs = std::filesystem;
constexpr float kStep = 1.0f / 60.0f;

// Launches the game as `--bot NAME` does and plays the bot's stages.
bool play(engine::Engine& e, const bots::Bot& bot, const fs::path& store, std::FILE* out) {
    e.log().set_echo(false);
    app::LaunchOptions launching;
    launching.store_file = store;
    launching.bot = &bot;
    app::launch(e, launching);
    e.load_scene_now(e.scene_table().front().index);
    return bots::run_bot(e, bot, kStep, out) == 0;
}

void bot_run(benchmark::State& state, const char* name) {
    const bots::Bot* bot = bots::find_bot(name);
    std::FILE* sink = std::fopen("/dev/null", "w");
    double game_seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::TempDir dir("brisko-bots-bench");
        state.ResumeTiming();
        {
            engine::Engine e;
            if (!bot || !play(e, *bot, dir.path / engine::Store::file_name, sink)) {
                state.SkipWithError("the bot failed a stage");
                break;
            }
            game_seconds = e.time().unscaled_time();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    std::fclose(sink);
    state.counters["game_seconds"] = game_seconds;
}

void first_launch_digest(benchmark::State& state) {
    bench::TempDir dir("brisko-bots-bench");
    engine::Engine e;
    std::FILE* sink = std::fopen("/dev/null", "w");
    const bool ok = play(e, *bots::find_bot("first-launch"), dir.path / engine::Store::file_name, sink);
    std::fclose(sink);
    if (!ok) {
        state.SkipWithError("the bot failed a stage");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine::state_digest(e));
    state.counters["objects"] = static_cast<double>(e.objects().size());
}

BENCHMARK_CAPTURE(bot_run, first_launch, "first-launch")->Repetitions(3);
BENCHMARK_CAPTURE(bot_run, mission, "mission")->Repetitions(3);
BENCHMARK_CAPTURE(bot_run, combat, "combat")->Repetitions(3);
BENCHMARK(first_launch_digest)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"first_launch", "mission", "combat"}) {
        const std::string bench = std::string("bot_run/") + name;
        const double ns = reporter.time(bench);
        const double game = reporter.counter(bench, "game_seconds");
        if (ns <= 0) continue;
        const double speed = game * 1e9 / ns;
        std::printf(
            "bot %s headless: %.1f game seconds in %.1f ms, %.0f game seconds per wall second "
            "(goal at least 200: %s)\n",
            name, game, ns / 1e6, speed, verdict(speed >= 200));
    }
    if (reporter.time("first_launch_digest") >= 0)
        std::printf("digest after the first-launch bot (%.0f objects): %.1f us\n",
                    reporter.counter("first_launch_digest", "objects"), reporter.time("first_launch_digest") / 1e3);
    benchmark::Shutdown();
    return 0;
}
