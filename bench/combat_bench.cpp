// Combat costs: a sustained hitscan shot with warm pools (time and heap
// allocations per shot), and the frame cost of a city's worth of NPCs with
// their per-frame removal checks, each against its baseline in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "game/combat/Destroy.hpp"
#include "game/combat/DestroyGameObject.hpp"
#include "game/combat/Die.hpp"
#include "game/combat/PoolDisable.hpp"
#include "game/combat/Weapon.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "game/core/GameManager.hpp"
#include "packages/traffic/TrafficAiController.hpp"
#include "packages/weapons/BulletHolePool.hpp"
#include "packages/weapons/Health.hpp"

#include "scenes/gameplay/CombatContent.hpp"

#include "AllocationCounter.hpp"
#include "FigureReporter.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;

game::GameManager& quiet_manager(engine::EngineServices& e) {
    auto& o = e.create("GameManager");
    o.set_active(false);  // only its fields are needed
    auto& gm = o.add_component<game::GameManager>();
    game::GameManager::Instance = &gm;
    return gm;
}

// ---------------------------------------------------------------- hitscan

// A shooting range: the weapon inventory with its three pools, a gun with
// shells, muzzle flash, hit effect and bullet holes chosen by tag (one
// group that matches, one that does not, and a default pool), and a wall
// with health and a rigid body, straight ahead.
struct Range {
    engine::Engine e;
    game::WeaponHandler* handler = nullptr;
    game::Weapon* weapon = nullptr;
    engine::AudioSource* audio = nullptr;

    // `lifetimes`: the effects carry what the game gives them (a particle
    // system, a rigid body on shells, the pooled switch-off) instead of
    // being bare objects handed back by the benchmark.
    explicit Range(bool lifetimes) {
        e.log().set_echo(false);
        e.load_scene_now("range", [&](engine::EngineServices& en) {
            auto& gm = quiet_manager(en);
            auto& shell = en.create_template("Shell");
            auto& muzzle = en.create_template("Muzzle");
            auto& hit = en.create_template("Hit");
            if (lifetimes) {
                shell.add_component<engine::Rigidbody>().use_gravity = false;
                for (auto* t : {&shell, &muzzle, &hit}) {
                    t->add_component<engine::ParticleSystem>();
                    t->add_component<game::PoolDisable>();
                }
            }
            handler = &en.create("WeaponHandler").add_component<game::WeaponHandler>();
            handler->ParnetForShooting = en.create("Effects");
            handler->weapon_Shell = shell;
            handler->muzzleEffects = muzzle;
            handler->hitEffects = hit;
            gm.gameManager_Weapon_Handler = *handler;

            auto& holes = en.create("ConcreteHoles").add_component<pkg::BulletHolePool>();
            auto& spare = en.create("SpareHoles").add_component<pkg::BulletHolePool>();

            auto& wall = en.create("Wall");
            wall.set_tag("Concrete");
            wall.set_position({0, 0, 30});
            wall.add_component<engine::BoxCollider>().size = {40, 40, 1};
            auto& health = wall.add_component<pkg::Health>();
            health.max_health = 1e30f;
            auto& body = wall.add_component<engine::Rigidbody>();
            body.use_gravity = false;
            body.mass = 1e6f;

            auto& gun = en.create("Gun");
            weapon = &gun.add_component<game::Weapon>();
            weapon->type = game::WeaponType::Raycast;
            weapon->infiniteAmmo = true;
            weapon->spitShells = true;
            weapon->shell = shell;
            weapon->shellSpitPosition = gun;
            weapon->muzzleEffects = {muzzle};
            weapon->hitEffects = {hit};
            weapon->fireSound = std::make_shared<engine::AudioClip>(engine::AudioClip{"shot", 0.2f});
            weapon->bulletHoleGroups = {game::SmartBulletHoleGroup("Concrete", nullptr, nullptr, holes),
                                        game::SmartBulletHoleGroup("Glass", nullptr, nullptr, spare)};
            weapon->defaultBulletHoles = {spare};
            weapon->bulletHoleExceptions = {game::SmartBulletHoleGroup("Water", nullptr, nullptr, nullptr)};
        });
        e.frame(kDt);
        audio = weapon->game_object().get_component<engine::AudioSource>();
    }

    // The pooled effects' lifetimes, in the bare range: everything back at once.
    void return_effects() {
        for (auto* pool : {&handler->ObjectPool(), &handler->Muzzle_Pool(), &handler->Hit_Pool()})
            for (const auto& r : *pool)
                if (auto* o = r.try_get(); o && o->active_self()) o->set_active(false);
    }
    // The audio stand-in keeps a record of every one-shot; a real mixer does not.
    void drain_audio() { audio->one_shots.clear(); }
};

void hitscan_shot(benchmark::State& state) {
    Range range(false);
    for (int i = 0; i < 200; ++i) {  // warm the pools, the bullet holes and every buffer
        range.weapon->Fire();
        range.return_effects();
        range.drain_audio();
    }
    long long allocations = 0;
    long long shots = 0;
    for (auto _ : state) {
        Counting count;
        range.weapon->Fire();
        range.return_effects();
        range.drain_audio();
        allocations += count.made();
        ++shots;
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["shots"] = static_cast<double>(shots);
    state.counters["pool_objects"] = static_cast<double>(
        range.handler->Hit_Pool().size() + range.handler->Muzzle_Pool().size() + range.handler->ObjectPool().size());
}

// The baseline: the one ray cast every shot makes, on the same range.
void raycast_only(benchmark::State& state) {
    Range range(false);
    engine::RaycastHit hit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(range.e.physics().raycast({0, 0, 0}, {0, 0, 1}, hit, 9999.0f));
        benchmark::ClobberMemory();
    }
}

// A player holding the trigger at the weapon's default ten shots a second,
// through the button handling, with effects that switch themselves off after
// 2 seconds: the pools settle at what 2 seconds of fire keep in use.
class Finger : public engine::Behaviour {
public:
    game::Weapon* weapon = nullptr;
    long long shot_allocations = 0;
    void update() override {
        Counting count;
        weapon->CheckForUserInput();
        shot_allocations += count.made();
    }
};

void sustained_fire_frames(benchmark::State& state) {
    Range range(true);
    range.weapon->burstRate = 1 << 30;
    auto& finger = range.e.create("Finger").add_component<Finger>();
    finger.weapon = range.weapon;
    range.e.input().set_button("Fire", true);
    for (int i = 0; i < 600; ++i) {  // 10 s: the pools reach their steady size
        range.e.frame(kDt);
        range.drain_audio();
    }
    finger.shot_allocations = 0;
    long long frames = 0, shots = 0, frame_allocations = 0;
    for (auto _ : state) {
        Counting count;
        range.e.frame(kDt);
        frame_allocations += count.made();
        shots += static_cast<long long>(range.audio->one_shots.size());
        range.drain_audio();
        ++frames;
    }
    state.counters["shots"] = static_cast<double>(shots);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["shot_allocations"] = static_cast<double>(finger.shot_allocations);
    state.counters["allocations"] = static_cast<double>(frame_allocations);
    state.counters["pool_objects"] = static_cast<double>(
        range.handler->Hit_Pool().size() + range.handler->Muzzle_Pool().size() + range.handler->ObjectPool().size());
}

// ---------------------------------------------------------------- NPCs

constexpr int kNpcs = 1000;

// A city block of walking NPCs as traffic places them, on a grid so that no
// two touch, all near the player and in view, so none is removed.
void build_npcs(engine::Engine& e, bool with_removal) {
    e.log().set_echo(false);
    e.load_scene_now("city", [&](engine::EngineServices& en) {
        quiet_manager(en);
        auto& player = en.create("Player");
        auto& traffic = en.create("Traffic").add_component<pkg::TrafficAiController>();
        traffic.player = player;
        traffic.live_npcs = kNpcs;
        for (int i = 0; i < kNpcs; ++i) {
            const engine::Vec3 at{static_cast<float>(i % 32) * 3.0f - 48.0f, 0.0f,
                                  static_cast<float>(i / 32) * 3.0f - 48.0f};
            game::Die& die = scenes::make_person(en, en.create("Npc"), at, nullptr, true);
            // The block has no ground: people stand where they are put.
            die.rgbd->use_gravity = false;
            // The baseline keeps the same people without their removal checks.
            if (!with_removal) die.destroy->set_enabled(false);
        }
    });
    e.frame(kDt);
}

void npc_frame(benchmark::State& state) {
    engine::Engine e;
    build_npcs(e, true);
    // The first frames lay out the grids and lists for the crowd: counted
    // from the steady state on.
    for (int i = 0; i < 120; ++i) e.frame(kDt);
    long long frames = 0, allocations = 0;
    for (auto _ : state) {
        Counting count;
        e.frame(kDt);
        allocations += count.made();
        ++frames;
    }
    int alive = 0;
    for (const auto& o : e.objects()) alive += o->name() == "Npc";
    state.counters["npcs"] = alive;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["frames"] = static_cast<double>(frames);
}

// The removal checks alone: the same 1,000 checks on bare bodies, so the
// frame holds nothing else (no physics, no walking) and their cost shows
// above the noise of a full frame.
void removal_checks_only(benchmark::State& state) {
    engine::Engine e;
    e.log().set_echo(false);
    e.load_scene_now("checks", [&](engine::EngineServices& en) {
        auto& player = en.create("Player");
        auto& traffic = en.create("Traffic").add_component<pkg::TrafficAiController>();
        traffic.player = player;
        for (int i = 0; i < kNpcs; ++i) {
            auto& root = en.create("Npc");
            root.set_position({static_cast<float>(i % 32) * 3.0f, 0.0f, static_cast<float>(i / 32) * 3.0f});
            auto& renderer = en.create("Body", &root).add_component<engine::Renderer>();
            auto& remover = root.add_component<game::DestroyGameObject>();
            remover.myRoot = root;
            remover.myBody = renderer;
            remover.human = true;
        }
    });
    e.frame(kDt);
    for (auto _ : state) {
        e.frame(kDt);
        benchmark::ClobberMemory();
    }
}

// The baseline of the one above: a frame with the same objects and no checks.
void frame_without_checks(benchmark::State& state) {
    engine::Engine e;
    e.log().set_echo(false);
    e.load_scene_now("bare", [&](engine::EngineServices& en) {
        en.create("Traffic").add_component<pkg::TrafficAiController>();
        for (int i = 0; i < kNpcs; ++i) en.create("Body", &en.create("Npc")).add_component<engine::Renderer>();
    });
    e.frame(kDt);
    for (auto _ : state) {
        e.frame(kDt);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(raycast_only);
BENCHMARK(hitscan_shot);
BENCHMARK(sustained_fire_frames);
BENCHMARK(npc_frame)->MinTime(1.0);
BENCHMARK(frame_without_checks);
BENCHMARK(removal_checks_only);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    if (r.time("hitscan_shot") >= 0) {
        const double made = r.counter("hitscan_shot", "allocations");
        std::printf("hitscan shot, warm pools: %.0f ns per shot; %.0f heap allocations in %.0f shots (goal 0: %s)\n",
                    r.time("hitscan_shot"), made, r.counter("hitscan_shot", "shots"), verdict(made == 0));
    }
    if (r.ratio("hitscan_shot", "raycast_only") >= 0)
        std::printf("hitscan shot / its ray cast: %.2f\n", r.ratio("hitscan_shot", "raycast_only"));
    if (r.time("sustained_fire_frames") >= 0) {
        const double made = r.counter("sustained_fire_frames", "allocations");
        std::printf(
            "sustained fire, 10 shots a second, effects with their 2 s pooled switch-off: "
            "%.0f shots in %.0f frames, %.0f pooled objects; %.0f heap allocations by the shots "
            "(pooled effects switched on included), %.0f in the frames in all (goal 0: %s)\n",
            r.counter("sustained_fire_frames", "shots"), r.counter("sustained_fire_frames", "frames"),
            r.counter("sustained_fire_frames", "pool_objects"), r.counter("sustained_fire_frames", "shot_allocations"),
            made, verdict(made == 0));
    }
    if (r.time("npc_frame") >= 0) {
        const double made = r.counter("npc_frame", "allocations");
        std::printf(
            "1,000 NPCs with their removal checks: %.1f us per frame; %.0f heap allocations in %.0f frames "
            "after warm-up (goal 0: %s)\n",
            r.time("npc_frame") / 1000.0, made, r.counter("npc_frame", "frames"), verdict(made == 0));
    }
    if (r.time("removal_checks_only") >= 0 && r.time("frame_without_checks") >= 0) {
        const double checks = r.time("removal_checks_only") - r.time("frame_without_checks");
        std::printf("the removal checks alone: %.1f us per frame, %.1f ns per NPC\n", checks / 1000.0, checks / kNpcs);
    }
    benchmark::Shutdown();
    return 0;
}
