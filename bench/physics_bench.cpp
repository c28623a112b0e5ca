// Physics costs on a city block: one fixed step of about 1,000 colliders
// with 100 moving bodies, resting contacts and trigger zones held, in time
// and heap allocations per step; and a blast-sized sphere query on the same
// block, in time and allocations per query.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Physics.hpp"

#include "AllocationCounter.hpp"
#include "FigureReporter.hpp"

namespace {

using engine::Vec3;

constexpr float kDt = 1.0f / 50.0f;
constexpr int kGrid = 31;
constexpr float kSpacing = 6.0f;
constexpr int kOpen = 80;  // blocks without scenery: the zones and the crates
constexpr int kZones = 20;

// Counts every report the block's listeners hear, to show the measured
// steps are the steady state: nothing enters, leaves or lands any more.
class Listener : public engine::Behaviour {
public:
    long long* heard = nullptr;
    void on_trigger_enter(engine::Collider&) override { ++*heard; }
    void on_trigger_exit(engine::Collider&) override { ++*heard; }
    void on_collision_enter(const engine::Collision&) override { ++*heard; }
};

Vec3 block(int i) {
    const float half = (kGrid - 1) * kSpacing * 0.5f;
    return {static_cast<float>(i % kGrid) * kSpacing - half, 0.0f, static_cast<float>(i / kGrid) * kSpacing - half};
}

// A ground slab; scenery standing on it on a 31 x 31 grid of blocks
// (buildings as boxes, lamp posts as capsules, bollards as spheres); on 80
// open blocks, 20 trigger zones each with a weightless body spinning in its
// middle and a crate fallen into its corner, and 60 crates fallen on their
// own: about 1,000 colliders, 100 bodies.
struct Block {
    engine::Engine e;
    long long heard = 0;
    long long settling = 0;  // reports while the crates came down
    int colliders = 0;
    int bodies = 0;

    Block() {
        e.log().set_echo(false);
        e.time().set_fixed_delta_time(kDt);
        e.load_scene_now("block", [&](engine::EngineServices& en) {
            auto& ground = en.create("Ground");
            ground.add_component<engine::BoxCollider>().size = {kGrid * kSpacing + 10.0f, 1.0f,
                                                                kGrid * kSpacing + 10.0f};
            ++colliders;
            // The open blocks: the first ten of every third row.
            std::vector<bool> is_open(kGrid * kGrid, false);
            std::vector<int> open;
            for (int i = 0; i < kGrid * kGrid && static_cast<int>(open.size()) < kOpen; ++i)
                if ((i / kGrid) % 3 == 0 && i % kGrid < 10) {
                    open.push_back(i);
                    is_open[static_cast<std::size_t>(i)] = true;
                }
            for (int i = 0; i < kGrid * kGrid; ++i) {
                if (is_open[static_cast<std::size_t>(i)]) continue;
                auto& o = en.create("Scenery");
                switch (i % 3) {
                    case 0:
                        o.set_position(block(i) + Vec3(0, 3.5f, 0));
                        o.add_component<engine::BoxCollider>().size = {3, 6, 3};
                        break;
                    case 1: {
                        o.set_position(block(i) + Vec3(0, 2.5f, 0));
                        auto& c = o.add_component<engine::CapsuleCollider>();
                        c.radius = 0.2f;
                        c.height = 4.0f;
                        break;
                    }
                    default:
                        o.set_position(block(i) + Vec3(0, 0.9f, 0));
                        o.add_component<engine::SphereCollider>().radius = 0.4f;
                        break;
                }
                ++colliders;
            }
            for (int z = 0; z < kZones; ++z) {
                auto& zone = en.create("Zone");
                zone.set_position(block(open[static_cast<std::size_t>(z)]) + Vec3(0, 2.6f, 0));
                auto& c = zone.add_component<engine::BoxCollider>();
                c.size = {4, 4, 4};
                c.is_trigger = true;
                zone.add_component<Listener>().heard = &heard;
                ++colliders;
                auto& spinner = en.create("Spinner");
                spinner.set_position(zone.position() + Vec3(0, 0.5f, 0));
                spinner.add_component<engine::BoxCollider>();
                auto& b = spinner.add_component<engine::Rigidbody>();
                b.use_gravity = false;
                b.angular_drag = 0.0f;
                b.angular_velocity = {0.3f, 1.0f + 0.1f * static_cast<float>(z), 0.0f};
                ++colliders;
                ++bodies;
            }
            for (int r = 0; r < kOpen; ++r) {
                const bool in_zone = r < kZones;
                auto& o = en.create("Crate");
                const Vec3 corner = in_zone ? Vec3(1.2f, 0.0f, 1.2f) : Vec3(0.0f);
                o.set_position(block(open[static_cast<std::size_t>(r)]) + corner +
                               Vec3(0.0f, 1.8f + 0.1f * static_cast<float>(r % 7), 0.0f));
                switch (r % 3) {
                    case 0: o.add_component<engine::BoxCollider>().size = {0.8f, 0.8f, 0.8f}; break;
                    case 1: o.add_component<engine::SphereCollider>().radius = 0.4f; break;
                    default: o.add_component<engine::CapsuleCollider>().radius = 0.3f; break;
                }
                o.add_component<engine::Rigidbody>().mass = 1.0f + static_cast<float>(r % 5);
                o.add_component<Listener>().heard = &heard;
                ++colliders;
                ++bodies;
            }
        });
        for (int i = 0; i < 250; ++i) e.frame(kDt);  // 5 s: every crate has landed
        settling = heard;
        heard = 0;
    }
};

void physics_step(benchmark::State& state) {
    Block b;
    for (int i = 0; i < 50; ++i) b.e.physics().step(kDt);  // warm every buffer
    long long steps = 0, allocations = 0;
    for (auto _ : state) {
        Counting count;
        b.e.physics().step(kDt);
        allocations += count.made();
        ++steps;
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["reports"] = static_cast<double>(b.heard);
    state.counters["settling_reports"] = static_cast<double>(b.settling);
    state.counters["colliders"] = b.colliders;
    state.counters["bodies"] = b.bodies;
}

// A blast-sized query on the same block, where a crate lies among the
// scenery, with the answer list reused from query to query.
void overlap_query(benchmark::State& state) {
    Block b;
    std::vector<engine::Collider*> found;
    const Vec3 centre = block(0) + Vec3(0.0f, 1.0f, 0.0f);
    b.e.physics().overlap_sphere(centre, 5.0f, found);
    long long queries = 0, allocations = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        Counting count;
        hits = b.e.physics().overlap_sphere(centre, 5.0f, found);
        allocations += count.made();
        ++queries;
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["queries"] = static_cast<double>(queries);
    state.counters["found"] = static_cast<double>(hits);
}

// A shot down a street of a city of 5,000 colliders: 70 x 70 blocks of
// buildings, lamp posts and bollards on one ground slab, the ray flying along
// the street between two rows until it meets the building closing the street.
void raycast_city(benchmark::State& state) {
    engine::Engine e;
    e.log().set_echo(false);
    constexpr int kSide = 70;
    int colliders = 0;
    e.load_scene_now("city", [&](engine::EngineServices& en) {
        auto& ground = en.create("Ground");
        ground.add_component<engine::BoxCollider>().size = {kSide * kSpacing + 10.0f, 1.0f, kSide * kSpacing + 10.0f};
        ++colliders;
        auto& wall = en.create("Wall");
        wall.set_position({kSide * kSpacing, 3.0f, kSpacing * 0.5f});
        wall.add_component<engine::BoxCollider>().size = {1, 6, 6};
        ++colliders;
        for (int i = 0; i < kSide * kSide + 98; ++i) {
            auto& o = en.create("Scenery");
            const Vec3 at{static_cast<float>(i % kSide) * kSpacing, 0.0f, static_cast<float>(i / kSide) * kSpacing};
            if (i % 3 == 0) {
                o.set_position(at + Vec3(0, 3.5f, 0));
                o.add_component<engine::BoxCollider>().size = {3, 6, 3};
            } else if (i % 3 == 1) {
                o.set_position(at + Vec3(0, 2.5f, 0));
                o.add_component<engine::CapsuleCollider>().radius = 0.2f;
            } else {
                o.set_position(at + Vec3(0, 0.9f, 0));
                o.add_component<engine::SphereCollider>().radius = 0.4f;
            }
            ++colliders;
        }
    });
    e.frame(kDt);
    // Along the street between the first two rows, 2 m up, toward the last block of the row.
    const Vec3 origin{-5.0f, 2.0f, kSpacing * 0.5f};
    const Vec3 direction{1.0f, 0.0f, 0.0f};
    engine::RaycastHit hit;
    long long casts = 0, allocations = 0, hits = 0;
    for (auto _ : state) {
        Counting count;
        hits += e.physics().raycast(origin, direction, hit, 1000.0f) ? 1 : 0;
        allocations += count.made();
        ++casts;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["casts"] = static_cast<double>(casts);
    state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(casts);
    state.counters["colliders"] = colliders;
}

BENCHMARK(physics_step)->MinTime(1.0);
BENCHMARK(overlap_query);
BENCHMARK(raycast_city);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    if (r.time("physics_step") >= 0) {
        const double colliders = r.counter("physics_step", "colliders");
        const double made = r.counter("physics_step", "allocations");
        std::printf(
            "physics step, %.0f colliders, %.0f bodies, resting contacts and trigger zones held: "
            "%.1f us per step (%.1f ns per collider); %.0f heap allocations in %.0f steps after warm-up "
            "(goal 0: %s); %.0f reports while measured (steady state: 0) after %.0f while settling\n",
            colliders, r.counter("physics_step", "bodies"), r.time("physics_step") / 1000.0,
            colliders > 0 ? r.time("physics_step") / colliders : -1.0, made, r.counter("physics_step", "steps"),
            verdict(made == 0), r.counter("physics_step", "reports"), r.counter("physics_step", "settling_reports"));
    }
    if (r.time("overlap_query") >= 0) {
        const double made = r.counter("overlap_query", "allocations");
        std::printf(
            "sphere query of radius 5 on the same block: %.1f us per query, %.0f colliders found; "
            "%.0f heap allocations in %.0f queries (goal 0: %s)\n",
            r.time("overlap_query") / 1000.0, r.counter("overlap_query", "found"), made,
            r.counter("overlap_query", "queries"), verdict(made == 0));
    }
    if (r.time("raycast_city") >= 0) {
        const double made = r.counter("raycast_city", "allocations");
        const double us = r.time("raycast_city") / 1000.0;
        std::printf(
            "ray cast along a street of a city of %.0f colliders: %.3f us per cast (goal under 1 us: %s), "
            "hit %.0f%% of casts; %.0f heap allocations in %.0f casts (goal 0: %s)\n",
            r.counter("raycast_city", "colliders"), us, verdict(us < 1.0), r.counter("raycast_city", "hit") * 100.0,
            made, r.counter("raycast_city", "casts"), verdict(made == 0));
    }
    benchmark::Shutdown();
    return 0;
}
