// What a busy city costs: building the gameplay scene and one frame of it
// (physics, traffic, people, the player, whatever else the game runs) with
// 1,000 walkers and 300 traffic cars, then twice and four times as many in a
// city grown with them, so the people per block stay about the same.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "game/combat/DestroyGameObject.hpp"
#include "scenes/Project.hpp"
#include "scenes/gameplay/GameplayScene.hpp"

#include "FigureReporter.hpp"

namespace {

constexpr float kStep = 1.0f / 60.0f;

struct Scale {
    int times;
    int streets;  // 8 x 8, 12 x 12 and 16 x 16 blocks: about 1, 2 and 4 times the ground
};
constexpr Scale kScales[] = {{1, 9}, {2, 13}, {4, 17}};
constexpr int kPeople = 1000;
constexpr int kCars = 300;

void load_city(engine::Engine& e, const Scale& s) {
    e.log().set_echo(false);
    scenes::configure(e);
    e.store().set_int("Tatorial", 1);  // normal play: the traffic is about
    scenes::CityPlan plan;
    plan.streets = s.streets;
    // The scene's own four walkers and three vehicles count toward the totals.
    plan.more_people = kPeople * s.times - 4;
    plan.more_cars = kCars * s.times - 3;
    e.load_scene_now("Gameplay", [plan](engine::Engine& en) { scenes::build_gameplay_scene(en, plan); });
    // Traffic far from the player and out of sight is taken away; here it
    // stays, so every frame measured carries the whole crowd.
    for (const auto& o : e.objects())
        if (auto* remover = o->get_component<game::DestroyGameObject>()) remover->clearDistance = 1e9f;
    e.run_for(1.0, kStep);
}

void city_build(benchmark::State& state, Scale s) {
    for (auto _ : state) {
        engine::Engine e;
        load_city(e, s);
        benchmark::DoNotOptimize(e.objects().size());
    }
}

void city_frame(benchmark::State& state, Scale s) {
    engine::Engine e;
    load_city(e, s);
    for (auto _ : state) e.frame(kStep);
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

std::string name(const char* what, const Scale& s) { return std::string(what) + "_" + std::to_string(s.times) + "x"; }

}  // namespace

int main(int argc, char** argv) {
    for (const Scale& s : kScales) {
        benchmark::RegisterBenchmark(name("city_build", s).c_str(), city_build, s)->Iterations(1);
        benchmark::RegisterBenchmark(name("city_frame", s).c_str(), city_frame, s)->Repetitions(3);
    }
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double one = reporter.time(name("city_frame", kScales[0]));
    for (const Scale& s : kScales) {
        const std::string frame = name("city_frame", s);
        const double t = reporter.time(frame);
        if (t < 0) continue;
        std::printf("city of %2d streets each way, %.0f people and %.0f traffic cars (%.0f objects): built in %.0f ms, "
                    "a frame %.0f us",
                    s.streets, reporter.counter(frame, "people"), reporter.counter(frame, "cars"),
                    reporter.counter(frame, "objects"), reporter.time(name("city_build", s)) / 1e6, t / 1e3);
        if (s.times == 1)
            std::printf(", %.0f frames per second (goal at least 5,000)\n", 1e9 / t);
        else if (one > 0)
            std::printf(", %.2f times the cost of 1x for %d times the entities (linear: %d)\n", t / one, s.times,
                        s.times);
        else
            std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
