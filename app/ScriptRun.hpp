#pragma once

// The game's scripted and recorded runs: --script, --record and --digest.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/InputScript.hpp"

namespace engine {
class Engine;
}

namespace app {

struct ScriptRunOptions {
    std::filesystem::path script;  // empty: no script
    std::filesystem::path record;  // empty: no recording
    bool digest = false;
    unsigned long long seed = 1;
    std::string scene;  // the starting scene when not the first; for the recording's header
};

// Exit code of a run whose script is bad or failed while playing.
inline constexpr int kScriptFailed = 2;

// Reads and checks the whole script before anything else happens, so a bad
// one stops the game before its store is opened. Errors go to `err`.
std::optional<engine::InputScript> load_script(const std::filesystem::path& file, std::FILE* err);

// Plays the loaded scene by the script, recording it when asked, at a fixed
// step; returns the exit code.
int play_script(engine::Engine& engine, const engine::InputScript& script, const ScriptRunOptions& options,
                float step, std::FILE* err);

// Prints "digest: <16 hex digits>" on `out`.
void print_digest(engine::Engine& engine, std::FILE* out);

}  // namespace app
