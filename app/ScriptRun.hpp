#pragma once

// The game's scripted and recorded runs: --script, --record and --digest.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "engine/InputRecorder.hpp"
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
    std::string scene;     // the starting scene when not the first; for the recording's header
    bool offline = false;  // for the recording's header
};

// Exit code of a run whose script is bad or failed while playing.
inline constexpr int kScriptFailed = 2;
// Exit code of a run that played but could not write its recording.
inline constexpr int kRecordingFailed = 1;

// A run by script, or a recorded run, headless or in the window. Everything
// that can go wrong before play is checked when it is prepared, before the
// game opens its store, so a bad script or an unwritable recording changes
// nothing.
class ScriptRun {
public:
    static bool wanted(const ScriptRunOptions& options) { return !options.script.empty() || !options.record.empty(); }
    // Reads and checks the whole script and opens the recording; nothing, with
    // the errors written to `err`, when either fails. Without a script the
    // run is `seconds` of play with no input.
    static std::optional<ScriptRun> prepare(const ScriptRunOptions& options, double seconds, std::FILE* err);

    // Whether the script plays on a desktop: the device is to have no touch
    // screen before the first scene loads.
    bool desktop() const { return script_.desktop; }

    // The recorder of the run, made on the first call, once the first scene
    // is loaded and the device set up, just before the first frame; nullptr
    // when the run is not recorded.
    engine::InputRecorder* recorder(engine::Engine& engine);

    // Plays the loaded scene by the script at a fixed step, recording it when
    // asked; returns the exit code.
    int play(engine::Engine& engine, float step, std::FILE* err);

    // Ends a recording made by the window; false, with the error written to
    // `err`, when the file could not be written.
    bool finish_recording(std::FILE* err);

private:
    ScriptRunOptions options_;
    engine::InputScript script_;
    std::unique_ptr<std::ofstream> recording_;
    // After the stream it writes to, so it goes first.
    std::unique_ptr<engine::InputRecorder> recorder_;
};

// Prints "digest: <16 hex digits>" on `out`.
void print_digest(engine::Engine& engine, std::FILE* out);

}  // namespace app
