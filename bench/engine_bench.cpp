// Per-frame costs of the runtime, each measured against its baseline in the
// same run so the ratios hold on any machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.hpp"

#include "FigureReporter.hpp"

namespace {

constexpr int kBehaviours = 10000;
constexpr int kRoutines = 10000;

class Ticker : public engine::Behaviour {
public:
    long long ticks = 0;
    void update() override { ++ticks; }
};

// The same objects, called through a plain loop of virtual calls.
void plain_virtual_loop(benchmark::State& state) {
    engine::Engine e;
    e.log().set_echo(false);
    std::vector<engine::Behaviour*> list;
    e.load_scene_now("bench", [&](engine::EngineServices& en) {
        for (int i = 0; i < kBehaviours; ++i) list.push_back(&en.create("t").add_component<Ticker>());
    });
    for (auto _ : state) {
        for (auto* b : list) b->update();
        benchmark::ClobberMemory();
    }
}

void engine_dispatch(benchmark::State& state) {
    engine::Engine e;
    e.log().set_echo(false);
    e.load_scene_now("bench", [&](engine::EngineServices& en) {
        for (int i = 0; i < kBehaviours; ++i) en.create("t").add_component<Ticker>();
    });
    e.frame(1.0f / 60.0f);  // first frames run the start hooks
    for (auto _ : state) {
        e.frame(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
}

class Sleeper : public engine::Behaviour {
public:
    engine::Routine sleep() { co_await engine::wait_seconds(60.0); }
};

void frame_with_routines(benchmark::State& state, bool with_routines) {
    engine::Engine e;
    e.log().set_echo(false);
    std::vector<Sleeper*> sleepers;
    e.load_scene_now("bench", [&](engine::EngineServices& en) {
        for (int i = 0; i < 1000; ++i) en.create("t").add_component<Ticker>();
        for (int i = 0; i < kRoutines / 10; ++i) sleepers.push_back(&en.create("s").add_component<Sleeper>());
    });
    e.frame(1.0f / 60.0f);
    if (with_routines)
        for (auto* s : sleepers)
            for (int k = 0; k < 10; ++k) s->start_coroutine(s->sleep());
    // Stay well inside the 60 s so no routine wakes during the measurement.
    e.time().set_time_scale(0.0001f);
    for (auto _ : state) {
        e.frame(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.counters["routines"] = static_cast<double>(e.running_routines());
}

void frame_without_sleepers(benchmark::State& state) { frame_with_routines(state, false); }
void frame_with_sleepers(benchmark::State& state) { frame_with_routines(state, true); }

// Repeated, and each figure taken as the fastest repetition: the least
// disturbed by whatever else the machine is doing.
BENCHMARK(plain_virtual_loop)->Repetitions(7);
BENCHMARK(engine_dispatch)->Repetitions(7);
BENCHMARK(frame_without_sleepers)->Repetitions(7);
BENCHMARK(frame_with_sleepers)->Repetitions(7);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double dispatch = reporter.ratio("engine_dispatch", "plain_virtual_loop");
    if (dispatch >= 0)
        std::printf("dispatch ratio (10,000 behaviours, frame / plain virtual loop): %.3f (goal at most 1.15: %s)\n",
                    dispatch, verdict(dispatch <= 1.15));
    const double sleepers = reporter.ratio("frame_with_sleepers", "frame_without_sleepers");
    if (sleepers >= 0)
        std::printf(
            "sleeping routines ratio (10,000 waiting 60 s, frame with / without): %.3f (goal at most 1.2: %s)\n",
            sleepers, verdict(sleepers <= 1.2));
    benchmark::Shutdown();
    return 0;
}
