// What the sound costs: one frame of the mixer with 64 sources playing
// (looped engines at changing pitches and distances, music, and one-shots
// fired on the way), next to a frame of the busy city in the same run, so the
// figure reads the same on a slow machine and a fast one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Launch.hpp"
#include "engine/Engine.hpp"
#include "engine/Mixer.hpp"
#include "engine/Store.hpp"
#include "game/combat/DestroyGameObject.hpp"
#include "scenes/Project.hpp"
#include "scenes/Sounds.hpp"
#include "scenes/gameplay/GameplayScene.hpp"

#include "FigureReporter.hpp"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kSources = 64;

void mixer_frame(benchmark::State& state) {
    engine::Engine e;
    e.log().set_echo(false);
    std::vector<engine::AudioSource*> sources;
    e.load_scene_now("Street", [&](engine::EngineServices& en) {
        en.create("Camera").add_component<engine::Camera>();
        const char* clips[] = {"car_engine", "bike_engine", "menu_theme_a", "explosion"};
        for (int i = 0; i < kSources; ++i) {
            engine::GameObject& o = en.create("Source");
            o.set_position({static_cast<float>(i % 8) * 6.0f, 0.0f, static_cast<float>(i / 8) * 6.0f});
            auto& s = o.add_component<engine::AudioSource>();
            s.clip = scenes::sound(clips[i % 4]);
            s.loop = true;
            s.pitch = 0.8f + 0.01f * static_cast<float>(i);
            if (i % 4 == 2) s.group = engine::AudioGroup::Music;
            s.play();
            sources.push_back(&s);
        }
    });
    auto shot = scenes::sound("Pistol_fire");
    engine::Mixer::Frame frame;
    frame.seconds = kStep;
    const engine::Vec3 ear{20.0f, 0.0f, 20.0f};
    frame.ear = &ear;
    long long n = 0;
    for (auto _ : state) {
        if (++n % 15 == 0) sources[static_cast<std::size_t>(n / 15 % kSources)]->play_one_shot(shot);
        e.mixer().mix(frame);
        benchmark::DoNotOptimize(e.mixer().block().data());
    }
}

// The city of city_bench at its first size: 1,000 walkers and 300 traffic
// cars, every car's engine playing.
void city_frame(benchmark::State& state) {
    engine::Engine e;
    e.log().set_echo(false);
    app::launch(e, {});
    e.store().set_int("Tatorial", 1);
    scenes::CityPlan plan;
    plan.streets = 9;
    plan.more_people = 1000 - 4;
    plan.more_cars = 300 - 3;
    e.load_scene_now("Gameplay", [plan](engine::EngineServices& en) { scenes::build_gameplay_scene(en, plan); });
    for (const auto& o : e.objects())
        if (auto* remover = o->get_component<game::DestroyGameObject>()) remover->clearDistance = 1e9f;
    e.run_for(1.0, kStep);
    for (auto _ : state) e.frame(kStep);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("mixer_frame_64", mixer_frame)->Repetitions(3);
    benchmark::RegisterBenchmark("city_frame", city_frame)->Repetitions(3);
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double mix = reporter.time("mixer_frame_64");
    const double city = reporter.time("city_frame");
    if (mix > 0) {
        std::printf(
            "the mixer with %d sources: %.1f us a frame, %.2f%% of a frame at 60 frames a second (goal under 2%%)",
            kSources, mix / 1e3, 100.0 * mix / (1e9 / 60.0));
        if (city > 0) std::printf(", %.1f%% of a city frame (%.0f us) in this run", 100.0 * mix / city, city / 1e3);
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
