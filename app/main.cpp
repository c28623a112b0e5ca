// The game executable: plays the scene table in a desktop window, or headless
// (a number of seconds of game time at a fixed frame step, or paced by the
// wall clock) when asked to or when there is no display. Scripted runs play
// headless at the fixed step; a recorded run records the window's play, or a
// headless run's. The log goes to stderr.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/AudioFile.hpp"
#include "app/CommandLine.hpp"
#include "app/Launch.hpp"
#include "app/ScriptRun.hpp"
#include "app/Signals.hpp"
#include "app/Soak.hpp"
#include "bots/Bot.hpp"
#include "desktop/Window.hpp"
#include "engine/Engine.hpp"
#include "engine/Mixer.hpp"
#include "engine/Store.hpp"
#include "packages/helicopter/HelicopterFollowCamera.hpp"
#include "packages/vehicles/FollowCamera.hpp"

namespace {

using app::kDefaultSeconds;

std::string seconds_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

// The map follows what the active game camera follows.
std::optional<engine::Vec3> camera_focus(const engine::GameObject& camera) {
    if (const auto* f = camera.get_component<pkg::FollowCamera>())
        if (const engine::GameObject* t = f->target.try_get()) return t->position();
    if (const auto* f = camera.get_component<pkg::HelicopterFollowCamera>())
        if (const engine::GameObject* t = f->target.try_get()) return t->position();
    return std::nullopt;
}

// A bot starts from a fresh store and writes to it: never over a player's
// progress, nor where it cannot tell whether there is any.
bool fresh_for_a_bot(const std::filesystem::path& dir) {
    std::error_code ec;
    const auto file = dir / engine::Store::file_name;
    const auto type = std::filesystem::symlink_status(file, ec).type();
    if (ec && type != std::filesystem::file_type::not_found) {
        std::fprintf(stderr,
                     "brisko-city: --bot plays from a fresh store, and %s cannot be looked into (%s): "
                     "give an empty --data-dir\n",
                     dir.string().c_str(), ec.message().c_str());
        return false;
    }
    if (type != std::filesystem::file_type::not_found) {
        std::fprintf(stderr,
                     "brisko-city: --bot plays from a fresh store, and %s already holds one: "
                     "give an empty --data-dir\n",
                     dir.string().c_str());
        return false;
    }
    return true;
}

// The game reads its progress once, when it starts, so a second copy on the
// same store would save over what the first one saves: it stops instead.
bool alone_on_the_store(const engine::Store& store) {
    if (!store.opened_beside_another_copy()) return true;
    std::fprintf(stderr,
                 "brisko-city: another copy of the game is playing from %s; close it first, or give this "
                 "one another --data-dir\n",
                 store.file().parent_path().string().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    app::CommandLine command_line = app::parse_command_line(argc, argv);
    if (!command_line.options) {
        std::fputs(command_line.message.c_str(), command_line.exit_code == 0 ? stdout : stderr);
        return command_line.exit_code;
    }
    app::Options& options = *command_line.options;
    if (options.soak_minutes)
        return app::run_soak({*options.soak_minutes, options.seed, options.offline, options.data_dir}, stdout);

    options.run.seed = options.seed;
    options.run.scene = options.scene;
    options.run.offline = options.offline;
    // The whole script is checked before the store opens: a bad one changes nothing.
    std::optional<app::ScriptRun> scripted;
    if (app::ScriptRun::wanted(options.run)) {
        scripted = app::ScriptRun::prepare(options.run, options.seconds.value_or(kDefaultSeconds), stderr);
        if (!scripted) return app::kScriptFailed;
    }

    const bots::Bot* bot = options.bot.empty() ? nullptr : bots::find_bot(options.bot);
    const auto dir = options.data_dir.empty() ? engine::Store::default_directory() : options.data_dir;
    if (bot && !fresh_for_a_bot(dir)) return app::kBadCommandLine;

    // Opened before the store too: a sound file that cannot be made stops the run first.
    std::unique_ptr<app::AudioFile> audio_file;
    if (!options.audio_out.empty()) {
        std::string error;
        audio_file = app::AudioFile::create(options.audio_out, error);
        if (!audio_file) {
            std::fprintf(stderr, "brisko-city: %s\n", error.c_str());
            return app::kBadCommandLine;
        }
    }
    // Closes the sound file: a write that failed fails the run.
    const auto finish_audio = [&](int rc) {
        std::string error;
        if (!audio_file || audio_file->finish(error)) return rc;
        std::fprintf(stderr, "brisko-city: %s\n", error.c_str());
        return rc != 0 ? rc : 1;
    };

    engine::Engine engine;
    engine.set_stop_flag(app::catch_stop_signals());
    if (!app::launch(engine, {options.seed, dir / engine::Store::file_name, bot, options.offline, alone_on_the_store}))
        return finish_audio(app::kBadCommandLine);
    if (audio_file) audio_file->record(engine.mixer());

    const auto& table = engine.scene_table();
    if (table.empty()) {
        engine.log().error("the scene build table is empty: nothing to play");
        return 1;
    }
    const auto start_scene = [&] {
        if (options.scene.empty())
            engine.load_scene_now(table.front().index);
        else
            engine.load_scene_now(options.scene);
        return engine.active_scene_index() >= 0;
    };

    bool windowed = !options.headless;
    if (windowed) {
        if (auto why = desktop::missing_display()) {
            if (!options.screenshot.empty()) {
                engine.log().error("desktop: " + *why + ", so there is no window to take a screenshot of");
                return 1;
            }
            engine.log().warning("desktop: " + *why + ", playing headless");
            windowed = false;
        }
    }
    // A desktop player drives with the keyboard: scenes choose their keyboard
    // controls. A script recorded in a window says so, and replays the same.
    // --touch keeps the touch screen, so the window shows the phone's controls.
    if ((windowed && !options.touch) || (scripted && scripted->desktop())) engine.device().touch_screen = false;
    if (!start_scene()) return 1;
    if (windowed) {
        desktop::WindowOptions window;
        window.width = options.width;
        window.height = options.height;
        window.seconds = options.seconds;
        if (!options.screenshot.empty() && !window.seconds) window.seconds = kDefaultSeconds;
        window.screenshot = options.screenshot;
        window.focus = camera_focus;
        window.touch = engine.device().touch_screen;
        window.view = options.map_view ? desktop::MainView::Map : desktop::MainView::Scene;
        // Made before the window opens; when none opens the headless run below carries on with it.
        if (scripted) window.recorder = scripted->recorder(engine);
        engine.log().info("Brisko City: playing in a window, seed " + std::to_string(options.seed) + ", store " +
                          engine.store().file().string() +
                          (options.run.record.empty() ? "" : ", recording to " + options.run.record.string()));
        if (auto rc = desktop::play_in_window(engine, window)) {
            engine.log().info("Brisko City: stopped after " + seconds_text(engine.time().unscaled_time()) +
                              " in scene '" + engine.active_scene_name() + "'");
            const bool recorded = !scripted || scripted->finish_recording(stderr);
            if (options.run.digest && *rc == 0) app::print_digest(engine, stdout);
            // A signal closes the window as closing it does: a run that ended well.
            if (*rc != 0) return finish_audio(*rc);
            return finish_audio(recorded ? 0 : app::kRecordingFailed);
        }
        // The window layer said why in the log.
        if (!options.screenshot.empty()) return 1;
    }

    const double seconds = options.seconds.value_or(kDefaultSeconds);
    // A bot plays until its stages end and a script as long as it lasts.
    const std::string length = bot        ? "the bot " + std::string(bot->name)
                               : scripted ? std::string("the script")
                                          : seconds_text(seconds);
    engine.log().info("Brisko City: playing " + length + " headless, seed " + std::to_string(options.seed) +
                      ", store " + engine.store().file().string());
    constexpr float kStep = 1.0f / 60.0f;
    int rc = 0;
    if (bot)
        rc = bots::run_bot(engine, *bot, kStep, stdout);
    else if (scripted)
        rc = scripted->play(engine, kStep, stderr);
    else if (options.realtime)
        engine.run_wall_clock(seconds);
    else
        engine.run_for(seconds, kStep);
    engine.log().info("Brisko City: stopped after " + seconds_text(engine.time().unscaled_time()) + " in scene '" +
                      engine.active_scene_name() + "'");
    // A signal ends the run at a frame's end: the state is whole, so its digest holds.
    if (const int signal = app::stop_signal(); signal != 0 && (rc == 0 || !scripted))
        rc = app::exit_code_for_signal(signal);
    if (options.run.digest && (rc == 0 || app::stop_signal() != 0)) app::print_digest(engine, stdout);
    return finish_audio(rc);
}
