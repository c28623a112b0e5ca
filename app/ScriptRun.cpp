/*
 * Carries a scripted or recorded run from its first checks to its exit code. prepare builds the
 * script and opens the recording's stream, recorder wraps that stream once there is an engine, and
 * play runs the script, ends the recording and picks the code. finish_recording can also be called
 * alone when something other than play drives the frames.
 */
#include "app/ScriptRun.hpp"

#include "app/Signals.hpp"

#include "engine/Digest.hpp"
#include "engine/InputRecorder.hpp"
#include "engine/InputScriptPlayer.hpp"
#include "scenes/InputNames.hpp"

namespace app {

std::optional<ScriptRun> ScriptRun::prepare(const ScriptRunOptions& options, double seconds, std::FILE* err) {
    ScriptRun run;
    run.options_ = options;
    if (!options.script.empty()) {
        std::string error;
        auto script = engine::InputScript::parse_file(options.script, scenes::input_names(), error);
        if (!script) {
            std::fprintf(err, "%s", error.c_str());
            return std::nullopt;
        }
        run.script_ = std::move(*script);
    } else {
        // A single Wait command takes the place of a script, so play handles both cases alike: 10
        // seconds become one wait of 10.
        engine::ScriptCommand wait;
        wait.verb = engine::ScriptVerb::Wait;
        wait.value = static_cast<float>(seconds);
        run.script_ = engine::InputScript{"--seconds", {wait}};
    }
    // Opening truncates the file, so it comes after the script has been accepted: a bad script
    // leaves an older recording as it was.
    if (!options.record.empty()) {
        run.recording_ = std::make_unique<std::ofstream>(options.record, std::ios::binary | std::ios::trunc);
        if (!*run.recording_) {
            std::fprintf(err, "brisko-city: cannot write the recording %s\n", options.record.string().c_str());
            return std::nullopt;
        }
    }
    return run;
}

engine::InputRecorder* ScriptRun::recorder(engine::Engine& engine) {
    if (!recording_) return nullptr;
    // Made once and kept; later calls return the same recorder, whatever engine they pass.
    if (!recorder_) {
        std::string replay = "replay with a fresh --data-dir: brisko-city --headless --script " +
                             options_.record.string() + " --seed " + std::to_string(options_.seed);
        if (!options_.scene.empty()) replay += " --scene " + options_.scene;
        if (options_.offline) replay += " --offline";
        const std::string from = options_.script.empty() ? "" : " from " + options_.script.string();
        recorder_ = std::make_unique<engine::InputRecorder>(engine, *recording_,
                                                            "recorded by brisko-city" + from + "\n" + replay);
    }
    return recorder_.get();
}

bool ScriptRun::finish_recording(std::FILE* err) {
    if (!recorder_) return true;
    recorder_->finish();
    if (recorder_->good()) return true;
    std::fprintf(err, "brisko-city: writing the recording %s failed\n", options_.record.string().c_str());
    return false;
}

int ScriptRun::play(engine::Engine& engine, float step, std::FILE* err) {
    engine::InputRecorder* rec = recorder(engine);
    engine::InputScriptPlayer player(engine, script_, step);
    player.set_recorder(rec);
    const bool ok = player.run();
    // Done before the result is looked at, so a stopped or failed run also gets its recording
    // ended.
    const bool recorded = finish_recording(err);
    // Stopped from outside: the lines left are not the script's fault.
    if (const int signal = stop_signal()) return recorded ? exit_code_for_signal(signal) : kRecordingFailed;
    // A failed script outranks a failed recording, so both together give 2. After a signal the
    // recording comes first: SIGTERM gives 128 + 15 = 143, but 1 if the recording failed.
    if (!ok) {
        std::fprintf(err, "%s\n", player.error().c_str());
        return kScriptFailed;
    }
    return recorded ? 0 : kRecordingFailed;
}

void print_digest(engine::Engine& engine, std::FILE* out) {
    std::fprintf(out, "digest: %s\n", engine::state_digest_text(engine).c_str());
    std::fflush(out);
}

}  // namespace app
