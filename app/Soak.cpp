/*
 * Plays the bots in turn within one process and compares resident memory from early in the soak
 * with that at its end. run_soak gives each play_once a directory of its own, then appends a
 * sample of the game time so far and the resident bytes. soak_reference picks the sample to
 * compare with, and soak_memory_flat judges the last one against it. A failed bot run ends the
 * soak before memory is judged.
 */
#include "app/Soak.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "app/Launch.hpp"
#include "bots/Bot.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr float kStep = 1.0f / 60.0f;

double mib(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Fractions are cut off and minutes run on past 60: 3725.9 seconds give "62:05".
std::string clock_text(double seconds) {
    const auto whole = static_cast<long long>(seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", whole / 60, whole % 60);
    return buf;
}

// A directory of its own under `parent`, removed when done.
struct RunDir {
    fs::path path;
    explicit RunDir(const fs::path& parent) {
        // mkdtemp fills in the six X in place, so the pattern must be a writable string. If it
        // fails, path stays empty, which the caller has to test.
        std::string pattern = (parent / "soak-run-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~RunDir() {
        // The error code keeps remove_all from throwing out of a destructor.
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    RunDir(const RunDir&) = delete;
    RunDir& operator=(const RunDir&) = delete;
};

struct RunResult {
    bool passed = false;
    double game_seconds = 0.0;
};

// One bot run as `--bot NAME` plays it: a fresh engine and a fresh store,
// both gone before this returns.
RunResult play_once(const bots::Bot& bot, const SoakOptions& options, const fs::path& dir, std::FILE* sink) {
    engine::Engine engine;
    engine.log().set_echo(false);
    LaunchOptions launching;
    launching.seed = options.seed;
    launching.store_file = dir / engine::Store::file_name;
    launching.bot = &bot;
    launching.offline = options.offline;
    // The result can be ignored: without a store_ok, launch has no way to return false.
    launch(engine, launching);
    // The default result has not passed and lasted 0 seconds, so run_soak counts it as a failure.
    if (engine.scene_table().empty()) return {};
    engine.load_scene_now(engine.scene_table().front().index);
    RunResult r;
    r.passed = bots::run_bot(engine, bot, kStep, sink) == 0;
    r.game_seconds = engine.time().unscaled_time();
    return r;
}

}  // namespace

std::size_t resident_bytes() {
    // The second number in statm is the resident size in pages: 25600 pages of 4096 bytes are 100
    // MiB. The result is 0 when the file cannot be read.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages_total = 0;
    std::size_t pages_resident = 0;
    if (!(statm >> pages_total >> pages_resident)) return 0;
    return pages_resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::optional<std::size_t> soak_reference(const std::vector<RssSample>& samples, double total_seconds) {
    // Takes the first sample at or past a sixth of the total, but never the last one, so that a
    // later sample is left to compare with. For a total of 600 seconds the mark is 100: samples at
    // 60, 130 and 200 give index 1, while 60 and 130 alone give nothing.
    for (std::size_t i = 0; i + 1 < samples.size(); ++i)
        if (samples[i].game_seconds >= total_seconds / 6.0) return i;
    return std::nullopt;
}

bool soak_memory_flat(const std::vector<RssSample>& samples, std::size_t reference) {
    // This also turns away an empty list, so back() below has an element. Only the last sample is
    // judged; a peak in between does not count.
    if (reference >= samples.size()) return false;
    const double allowed = static_cast<double>(samples[reference].bytes) * (1.0 + kSoakGrowthAllowed);
    return static_cast<double>(samples.back().bytes) <= allowed;
}

int run_soak(const SoakOptions& options, std::FILE* out) {
    const auto& all = bots::all_bots();
    const double total = options.minutes * 60.0;
    std::error_code ec;
    const fs::path parent = options.scratch.empty() ? fs::temp_directory_path(ec) : options.scratch;
    if (!options.scratch.empty()) fs::create_directories(parent, ec);
    if (all.empty() || parent.empty() || !fs::is_directory(parent, ec)) {
        std::fprintf(out, "soak: no bots, or no directory for their stores\n");
        return kSoakFailed;
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    // If /dev/null cannot be opened, the bots write to out, which is why sink is compared with out
    // before it is closed.
    if (!sink) sink = out;
    const auto wall_start = std::chrono::steady_clock::now();
    auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count(); };

    std::fprintf(out, "soak: the bots for %s of game time, resident %.1f MiB at the start\n", clock_text(total).c_str(),
                 mib(resident_bytes()));
    std::vector<RssSample> samples;
    double game = 0.0;
    int rc = 0;
    // Past the time, play on until a run has ended after the reference one.
    for (std::size_t run = 0; game < total || !soak_reference(samples, total); ++run) {
        // The bots take turns in list order: with three of them, run index 3 plays the first
        // again.
        const bots::Bot& bot = all[run % all.size()];
        RunResult r;
        {
            // The inner block ends before memory is sampled, so the store directory and the engine
            // are gone by then.
            RunDir dir(parent);
            if (dir.path.empty()) {
                std::fprintf(out, "soak: cannot make a store directory under %s\n", parent.string().c_str());
                rc = kSoakFailed;
                break;
            }
            r = play_once(bot, options, dir.path, sink);
        }
        game += r.game_seconds;
        samples.push_back({game, resident_bytes()});
        std::fprintf(out, "soak: run %3zu %-14s %-6s game %s of %s  wall %7.1f s  resident %.1f MiB\n", run + 1,
                     bot.name.c_str(), r.passed ? "passed" : "FAILED", clock_text(game).c_str(),
                     clock_text(total).c_str(), wall(), mib(samples.back().bytes));
        std::fflush(out);
        // A run without game time has to stop the soak too, or game might never reach total.
        if (!r.passed || r.game_seconds <= 0.0) {
            std::fprintf(out, "soak: FAILED: bot %s failed a stage (run it alone with --bot %s to see which)\n",
                         bot.name.c_str(), bot.name.c_str());
            rc = kSoakFailed;
            break;
        }
    }
    if (sink != out) std::fclose(sink);
    if (rc != 0) return rc;

    // The loop ends without a failure only once a reference exists, so it can be dereferenced.
    const auto reference = soak_reference(samples, total);
    const RssSample& ref = samples[*reference];
    const RssSample& last = samples.back();
    // For the report only: 100 MiB growing to 103 shows as +3.0%. A reference of 0 bytes would
    // otherwise be a division by zero.
    const double growth = ref.bytes ? (static_cast<double>(last.bytes) / static_cast<double>(ref.bytes) - 1.0) : 0.0;
    const bool flat = soak_memory_flat(samples, *reference);
    std::fprintf(out,
                 "soak: %s: %zu runs, %s of game time in %.1f s of wall time; resident %.1f MiB after %s, "
                 "%.1f MiB after %s (%+.1f%%, at most +%.0f%% allowed)\n",
                 flat ? "passed" : "FAILED, memory grew", samples.size(), clock_text(game).c_str(), wall(),
                 mib(ref.bytes), clock_text(ref.game_seconds).c_str(), mib(last.bytes),
                 clock_text(last.game_seconds).c_str(), growth * 100.0, kSoakGrowthAllowed * 100.0);
    return flat ? 0 : kSoakFailed;
}

}  // namespace app
