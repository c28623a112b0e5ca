#include "app/ScriptRun.hpp"

#include <fstream>

#include "engine/Digest.hpp"
#include "engine/Engine.hpp"
#include "engine/InputRecorder.hpp"
#include "engine/InputScriptPlayer.hpp"
#include "scenes/InputNames.hpp"

namespace app {

std::optional<engine::InputScript> load_script(const std::filesystem::path& file, std::FILE* err) {
    std::string error;
    auto script = engine::InputScript::parse_file(file, scenes::input_names(), error);
    if (!script) std::fprintf(err, "%s", error.c_str());
    return script;
}

int play_script(engine::Engine& engine, const engine::InputScript& script, const ScriptRunOptions& options,
                float step, std::FILE* err) {
    std::ofstream recording;
    std::optional<engine::InputRecorder> recorder;
    if (!options.record.empty()) {
        recording.open(options.record, std::ios::binary | std::ios::trunc);
        if (!recording) {
            std::fprintf(err, "brisko-city: cannot write the recording %s\n", options.record.string().c_str());
            return kScriptFailed;
        }
        std::string replay = "replay with a fresh --data-dir: brisko-city --headless --script " +
                             options.record.string() + " --seed " + std::to_string(options.seed);
        if (!options.scene.empty()) replay += " --scene " + options.scene;
        const std::string from = options.script.empty() ? "" : " from " + options.script.string();
        recorder.emplace(engine, recording, "recorded by brisko-city" + from + "\n" + replay);
    }
    engine::InputScriptPlayer player(engine, script, step);
    if (recorder) player.set_recorder(&*recorder);
    const bool ok = player.run();
    if (recorder && !recorder->good())
        std::fprintf(err, "brisko-city: writing the recording %s failed\n", options.record.string().c_str());
    if (!ok) {
        std::fprintf(err, "%s\n", player.error().c_str());
        return kScriptFailed;
    }
    return 0;
}

void print_digest(engine::Engine& engine, std::FILE* out) {
    std::fprintf(out, "digest: %s\n", engine::state_digest_text(engine).c_str());
    std::fflush(out);
}

}  // namespace app
