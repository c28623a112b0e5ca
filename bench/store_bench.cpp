// Progress store costs: a read served from memory, and a write committed to
// the file before it returns, the latter as a median and a 99th percentile
// over single writes, since a player feels the slow write, not the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Log.hpp"
#include "engine/Store.hpp"

#include "FigureReporter.hpp"

namespace {

namespace fs = std::filesystem;

// A store file of its own in the temporary directory, gone afterwards.
struct TempStore {
    fs::path dir = fs::temp_directory_path() / ("store_bench_" + std::to_string(::getpid()));
    engine::Log log;
    std::unique_ptr<engine::Store> store;
    TempStore() {
        log.set_echo(false);
        fs::remove_all(dir);
        fs::create_directories(dir);
        store = std::make_unique<engine::Store>(log, dir / engine::Store::file_name);
    }
    ~TempStore() {
        store.reset();
        fs::remove_all(dir);
    }
};

// Keys shaped like the game's: a few hundred of them, the one read among them.
void fill(engine::Store& s) {
    for (int i = 0; i < 300; ++i) s.set_int("Level" + std::to_string(i) + "Stars", i);
    s.set_int("TotalCoins", 12345);
}

void store_read(benchmark::State& state) {
    TempStore t;
    fill(*t.store);
    const std::string key = "TotalCoins";
    long long sum = 0;
    for (auto _ : state) {
        sum += t.store->get_int(key);
        benchmark::DoNotOptimize(sum);
    }
}

double percentile(std::vector<double>& v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1.0 : v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// Each write changes the value, so every one reaches the file.
void store_write(benchmark::State& state) {
    TempStore t;
    fill(*t.store);
    std::vector<double> us;
    us.reserve(1 << 16);
    std::int32_t value = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        t.store->set_int("TotalCoins", ++value);
        const auto end = std::chrono::steady_clock::now();
        if (us.size() < us.capacity()) us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["median_us"] = percentile(us, 0.5);
    state.counters["p99_us"] = percentile(us, 0.99);
    state.counters["writes"] = static_cast<double>(us.size());
}

BENCHMARK(store_read);
BENCHMARK(store_write)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("store read from memory: %.1f ns per read (goal 10 ns or less)\n", reporter.time("store_read"));
    std::printf(
        "store write committed to the file: median %.1f us (goal 25 us or less), 99th percentile %.1f us "
        "(goal 50 us or less), over %.0f writes\n",
        reporter.counter("store_write", "median_us"), reporter.counter("store_write", "p99_us"),
        reporter.counter("store_write", "writes"));
    benchmark::Shutdown();
    return 0;
}
