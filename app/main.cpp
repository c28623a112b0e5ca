// The game executable. For now it plays the scene table headless: a number of
// seconds of game time at a fixed frame step (or paced by the wall clock), the
// log on stderr.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/ScriptRun.hpp"
#include "bots/Bot.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "scenes/Project.hpp"

namespace {

struct Options {
    double seconds = 10.0;
    unsigned long long seed = 1;
    std::filesystem::path data_dir;
    std::string scene;
    bool realtime = false;
    std::string bot;
    app::ScriptRunOptions run;
};

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: brisko-city [--seconds S] [--seed N] [--data-dir DIR] [--scene NAME] [--realtime]\n"
                 "                   [--headless] [--script FILE] [--record FILE] [--digest]\n"
                 "  --seconds S     game time to play headless, at 60 frames a second (default 10)\n"
                 "  --seed N        seed of the random stream (default 1)\n"
                 "  --data-dir DIR  where the progress store lives (default: the user's data directory)\n"
                 "  --scene NAME    scene of the build table to start in (default: the first)\n"
                 "  --realtime      pace frames by the wall clock instead of a fixed step\n"
                 "  --headless      play without a window (for now the only way)\n"
                 "  --script FILE   feed the input script FILE; the run lasts as long as the script\n"
                 "  --record FILE   write the run's input to FILE as a frame-stamped script\n"
                 "  --digest        print a digest of the store and the scene at the end\n"
                 "  --bot NAME      let a bot play from the launch scene with a fresh store (see below)\n"
                 "  --help          this text\n"
                 "bots:\n");
    for (const auto& bot : bots::all_bots()) std::fprintf(to, "  %-14s  %s\n", bot.name.c_str(), bot.about.c_str());
}

// A year of game time: past that a headless run is surely a typo.
constexpr double kMaxSeconds = 365.0 * 24 * 3600;

template <class T>
bool parse_number(std::string_view text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        char* end = nullptr;
        const std::string s(text);
        out = std::strtod(s.c_str(), &end);
        return end && *end == '\0' && !s.empty() && out >= 0.0 && out <= kMaxSeconds;
    } else {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && p == text.data() + text.size();
    }
}

// Returns 0 to go on, otherwise the exit code.
int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return -1;
        } else if (arg == "--seconds") {
            if (!value(v) || !parse_number(v, o.seconds)) {
                std::fprintf(stderr, "brisko-city: --seconds needs a number of seconds, not '%.*s'\n",
                             static_cast<int>(v.size()), v.data());
                return 2;
            }
        } else if (arg == "--seed") {
            if (!value(v) || !parse_number(v, o.seed)) {
                std::fprintf(stderr, "brisko-city: --seed needs a whole number, not '%.*s'\n",
                             static_cast<int>(v.size()), v.data());
                return 2;
            }
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty()) {
                std::fprintf(stderr, "brisko-city: --data-dir needs a directory\n");
                return 2;
            }
            o.data_dir = std::filesystem::path(std::string(v));
        } else if (arg == "--realtime") {
            o.realtime = true;
        } else if (arg == "--headless") {
        } else if (arg == "--digest") {
            o.run.digest = true;
        } else if (arg == "--script" || arg == "--record") {
            if (!value(v) || v.empty()) {
                std::fprintf(stderr, "brisko-city: %.*s needs a file\n", static_cast<int>(arg.size()), arg.data());
                return 2;
            }
            (arg == "--script" ? o.run.script : o.run.record) = std::filesystem::path(std::string(v));
        } else if (arg == "--bot") {
            if (!value(v) || !bots::find_bot(v)) {
                std::fprintf(stderr, "brisko-city: --bot needs the name of a bot, not '%.*s' (see --help)\n",
                             static_cast<int>(v.size()), v.data());
                return 2;
            }
            o.bot = std::string(v);
        } else if (arg == "--scene") {
            if (!value(v) || v.empty()) {
                std::fprintf(stderr, "brisko-city: --scene needs a scene name\n");
                return 2;
            }
            o.scene = std::string(v);
        } else {
            std::fprintf(stderr, "brisko-city: unknown option '%.*s'\n", static_cast<int>(arg.size()), arg.data());
            usage(stderr);
            return 2;
        }
    }
    return 0;
}

std::string seconds_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int rc = parse(argc, argv, options); rc != 0) return rc < 0 ? 0 : rc;
    options.run.seed = options.seed;
    options.run.scene = options.scene;
    if (options.realtime && (!options.run.script.empty() || !options.run.record.empty())) {
        std::fprintf(stderr, "brisko-city: scripts and recordings play at a fixed step, not with --realtime\n");
        return 2;
    }
    const bots::Bot* bot = options.bot.empty() ? nullptr : bots::find_bot(options.bot);
    if (bot && (app::ScriptRun::wanted(options.run) || options.realtime || !options.scene.empty())) {
        std::fprintf(stderr, "brisko-city: a bot plays alone from the launch scene: no --script, --record, "
                             "--realtime or --scene with --bot\n");
        return 2;
    }
    const auto dir = options.data_dir.empty() ? engine::Store::default_directory() : options.data_dir;
    // A bot starts from a fresh store and writes to it: never over a player's progress.
    if (bot && std::filesystem::exists(dir / engine::Store::file_name)) {
        std::fprintf(stderr, "brisko-city: --bot plays from a fresh store, and %s already holds one: "
                             "give an empty --data-dir\n", dir.string().c_str());
        return 2;
    }
    // The whole script is checked before the store opens: a bad one changes nothing.
    std::optional<app::ScriptRun> scripted;
    if (app::ScriptRun::wanted(options.run)) {
        scripted = app::ScriptRun::prepare(options.run, options.seconds, stderr);
        if (!scripted) return app::kScriptFailed;
    }

    engine::Engine engine;
    engine.random().seed(options.seed);
    engine.set_store(std::make_unique<engine::Store>(engine.log(), dir / engine::Store::file_name));
    if (bot && bot->earlier_progress) bot->earlier_progress(engine.store());
    scenes::configure(engine);

    const auto& table = engine.scene_table();
    if (table.empty()) {
        engine.log().error("the scene build table is empty: nothing to play");
        return 1;
    }
    engine.log().info("Brisko City: playing " + seconds_text(options.seconds) + " headless, seed " +
                      std::to_string(options.seed) + ", store " + engine.store().file().string());
    if (options.scene.empty())
        engine.load_scene_now(table.front().index);
    else
        engine.load_scene_now(options.scene);
    if (engine.active_scene_index() < 0) return 1;

    constexpr float kStep = 1.0f / 60.0f;
    int rc = 0;
    if (bot) {
        rc = bots::run_bot(engine, *bot, kStep, stdout);
    } else if (scripted) {
        rc = scripted->play(engine, kStep, stderr);
    } else if (options.realtime) {
        engine.run_wall_clock(options.seconds);
    } else {
        engine.run_for(options.seconds, kStep);
    }
    engine.log().info("Brisko City: stopped after " + seconds_text(engine.time().unscaled_time()) + " in scene '" +
                      engine.active_scene_name() + "'");
    if (options.run.digest && rc == 0) app::print_digest(engine, stdout);
    return rc;
}
