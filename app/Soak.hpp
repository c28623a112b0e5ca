#pragma once

// A soak: the bots play one after another in one process, each from a fresh
// store and a fresh engine as `--bot` plays it, for a number of minutes of
// game time, while the process's resident size is watched. Memory is flat
// when what the game holds after many runs is what it held after the first
// few: every cache and pool grown to its high-water mark early, nothing
// growing run over run.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace app {

struct SoakOptions {
    double minutes = 5.0;  // of game time
    unsigned long long seed = 1;
    bool offline = false;
    // Each run's store lives in a fresh directory made under this one and
    // removed after the run; empty: the system's temporary directory.
    std::filesystem::path scratch;
};

// Exit code of a soak whose bot failed a stage or whose memory grew.
inline constexpr int kSoakFailed = 1;

// Resident size after a run ends, with the game time played by then.
struct RssSample {
    double game_seconds;
    std::size_t bytes;
};

// The rule the soak judges memory by: the resident size after the last run
// is at most 5% above the size after the first run that ends past a sixth of
// the game time (past 10 minutes of an hour, past 50 s of 5 minutes). Runs end
// with their engine gone, so every sample is taken in the same state. Returns
// the index of that reference sample, or nothing when no later run ended to
// compare with (the soak plays on past its time until one has).
std::optional<std::size_t> soak_reference(const std::vector<RssSample>& samples, double total_seconds);
bool soak_memory_flat(const std::vector<RssSample>& samples, std::size_t reference);
inline constexpr double kSoakGrowthAllowed = 0.05;

// The process's resident size now, in bytes (0 when it cannot be read).
std::size_t resident_bytes();

// Plays the soak, one line a run on `out` and a verdict at the end; 0 when
// every run passed and memory stayed flat, else kSoakFailed.
int run_soak(const SoakOptions& options, std::FILE* out);

}  // namespace app
