// What a busy city costs: building the gameplay scene and one frame of it
// (physics, traffic, people, the player, whatever else the game runs) with
// 1,000 walkers and 300 traffic cars, then twice and four times as many in a
// city grown with them, so the people per block stay about the same. Heap
// allocations are counted over the measured frames, after a warm-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "AllocationCounter.hpp"
#include "CityScene.hpp"
#include "FigureReporter.hpp"

namespace {

using city::kStep;
using city::name;
using city::Scale;

void city_build(benchmark::State& state, Scale s) {
    for (auto _ : state) {
        engine::Engine e;
        city::load(e, s);
        benchmark::DoNotOptimize(e.objects().size());
    }
}

void city_frame(benchmark::State& state, Scale s) {
    engine::Engine e;
    city::load(e, s);
    // Every working list has found its size by now.
    for (int i = 0; i < 120; ++i) e.frame(kStep);
    long long allocations = 0;
    for (auto _ : state) {
        Counting count;
        e.frame(kStep);
        allocations += count.made();
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["frames"] = static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(e.objects().size());
    int people = 0, cars = 0;
    for (const auto& o : e.objects()) {
        if (o->destroyed()) continue;
        if (o->compare_tag("Human")) ++people;
        if (o->compare_tag("Car")) ++cars;
    }
    state.counters["people"] = people;
    state.counters["cars"] = cars;
}

}  // namespace

int main(int argc, char** argv) {
    for (const Scale& s : city::kScales) {
        benchmark::RegisterBenchmark(name("city_build", s).c_str(), city_build, s)->Iterations(1);
        benchmark::RegisterBenchmark(name("city_frame", s).c_str(), city_frame, s)->Repetitions(3);
    }
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double one = reporter.time(name("city_frame", city::kScales[0]));
    for (const Scale& s : city::kScales) {
        const std::string frame = name("city_frame", s);
        const double built = reporter.time(name("city_build", s));
        if (built >= 0)
            std::printf("city %dx (%d streets each way): built in %.0f ms\n", s.times, s.streets, built / 1e6);
        const double t = reporter.time(frame);
        if (t < 0) continue;
        std::printf("city %dx, %.0f people and %.0f traffic cars (%.0f objects): a frame %.0f us", s.times,
                    reporter.counter(frame, "people"), reporter.counter(frame, "cars"),
                    reporter.counter(frame, "objects"), t / 1e3);
        if (s.times == 1) {
            std::printf(", %.0f frames per second (goal at least 5,000: %s)\n", 1e9 / t, verdict(1e9 / t >= 5000));
        } else if (one > 0) {
            const double goal = 1.1 * s.times;  // linear, with a tenth to spare
            std::printf(", %.2f times the cost of 1x for %d times the entities (goal at most %.1f: %s)\n", t / one,
                        s.times, goal, verdict(t / one <= goal));
        } else {
            std::printf("\n");
        }
        const double made = reporter.most(frame, "allocations");
        std::printf(
            "  heap allocations after warm-up, the most of any repetition of about %.0f frames: %.0f (goal 0: %s)\n",
            reporter.counter(frame, "frames"), made, verdict(made == 0));
    }
    benchmark::Shutdown();
    return 0;
}
