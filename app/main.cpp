// The game executable: plays the scene table in a desktop window, or headless
// (a number of seconds of game time at a fixed frame step, or paced by the
// wall clock) when asked to or when there is no display. Scripted runs play
// headless at the fixed step; a recorded run records the window's play, or a
// headless run's. The log goes to stderr.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/ScriptRun.hpp"
#include "bots/Bot.hpp"
#include "desktop/Window.hpp"
#include "engine/Engine.hpp"
#include "engine/Render.hpp"
#include "engine/Store.hpp"
#include "packages/helicopter/HelicopterFollowCamera.hpp"
#include "packages/vehicles/FollowCamera.hpp"
#include "scenes/Project.hpp"

#ifndef BRISKO_VERSION
#define BRISKO_VERSION "unknown"
#endif

namespace {

// A year of game time: past that a run is surely a typo.
constexpr double kMaxSeconds = 365.0 * 24 * 3600;
constexpr double kDefaultSeconds = 10.0;

struct Options {
    std::optional<double> seconds;
    unsigned long long seed = 1;
    std::filesystem::path data_dir;
    std::string scene;
    bool realtime = false;
    bool headless = false;
    bool offline = false;
    int width = 1280;
    int height = 720;
    std::filesystem::path screenshot;
    std::string bot;
    app::ScriptRunOptions run;
};

std::string seconds_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

bool parse_size(std::string_view text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto whole = [](std::string_view t, int& out) {
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        return !t.empty() && ec == std::errc() && p == t.data() + t.size();
    };
    return whole(text.substr(0, x), w) && whole(text.substr(x + 1), h) && w >= 320 && h >= 240 && w <= 7680 &&
           h <= 4320;
}

// Returns the exit code when the program should stop now.
std::optional<int> parse(int argc, char** argv, Options& o) {
    CLI::App app{"Brisko City: walk the city, drive, fly and shoot.", "brisko-city"};
    app.set_version_flag("--version", std::string("brisko-city ") + BRISKO_VERSION);
    app.add_option("--seconds", o.seconds,
                   "seconds to play; headless the default is 10, in a window play goes on until it is closed")
        ->check([](const std::string& v) {
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            const bool ok = !v.empty() && end && *end == '\0' && s >= 0.0 && s <= kMaxSeconds;
            return ok ? std::string() : "needs a number of seconds from 0 to a year, not '" + v + "'";
        })
        ->type_name("S");
    app.add_option("--seed", o.seed, "seed of the random stream (default 1)")
        ->check([](const std::string& v) {
            unsigned long long n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            const bool ok = !v.empty() && ec == std::errc() && p == v.data() + v.size();
            return ok ? std::string() : "needs a whole number, not '" + v + "'";
        })
        ->type_name("N");
    app.add_option("--data-dir", o.data_dir, "where the progress store lives (default: the user's data directory)")
        ->check([](const std::string& v) { return v.empty() ? std::string("needs a directory") : std::string(); })
        ->type_name("DIR");
    app.add_option("--scene", o.scene, "scene of the build table to start in (default: the first)")
        ->check([](const std::string& v) { return v.empty() ? std::string("needs a scene name") : std::string(); })
        ->type_name("NAME");
    app.add_flag("--realtime", o.realtime, "headless: pace frames by the wall clock instead of a fixed step");
    auto* headless = app.add_flag("--headless", o.headless, "play without a window, the log on stderr");
    app.add_option_function<std::string>(
           "--window",
           [&o](const std::string& v) {
               if (!parse_size(v, o.width, o.height))
                   throw CLI::ValidationError("--window", "needs a size such as 1280x720 (320x240 to 7680x4320), not '" + v + "'");
           },
           "window size in pixels (default 1280x720)")
        ->type_name("WxH");
    auto file = [](const std::string& v) { return v.empty() ? std::string("needs a file") : std::string(); };
    auto* script = app.add_option("--script", o.run.script, "feed the input script FILE; the run lasts as long as the script")
                       ->check(file)
                       ->type_name("FILE");
    auto* record = app.add_option("--record", o.run.record,
                                  "write the run's input to FILE as a frame-stamped script (what the player does in "
                                  "the window, or what --script feeds) that --headless --script FILE replays")
                       ->check(file)
                       ->type_name("FILE");
    app.add_flag("--offline", o.offline, "play as a phone without internet: no ads load and analytics stays off");
    app.add_flag("--digest", o.run.digest, "print a digest of the store and the scene at the end");
    app.add_option("--screenshot", o.screenshot,
                   "after --seconds (default 10), write the window's picture to FILE as PNG and quit")
        ->check([](const std::string& v) { return v.empty() ? std::string("needs a file name") : std::string(); })
        ->excludes(headless)
        ->excludes(script)
        ->excludes(record)
        ->type_name("FILE");
    std::string bot_list = "Bots (--bot NAME):";
    for (const auto& bot : bots::all_bots()) bot_list += "\n  " + bot.name + ": " + bot.about;
    app.add_option("--bot", o.bot, "let the bot NAME play headless from the launch scene with a fresh store")
        ->check([](const std::string& v) {
            return bots::find_bot(v) ? std::string() : "needs the name of a bot (see --help), not '" + v + "'";
        })
        ->excludes(script)
        ->excludes(record)
        ->excludes("--scene")
        ->excludes("--seconds")
        ->excludes("--realtime")
        ->excludes("--screenshot")
        ->type_name("NAME");
    app.footer(bot_list);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "brisko-city: %s\nRun with --help for the options.\n", e.what());
        return 2;
    }
    if (o.realtime && app::ScriptRun::wanted(o.run)) {
        std::fprintf(stderr, "brisko-city: scripts and recordings play at a fixed step headless (a window records "
                             "its own steps), not with --realtime\n");
        return 2;
    }
    // A script is the player: it plays headless. A recording alone records
    // the window's player when there is a window.
    if (!o.run.script.empty() || !o.bot.empty()) o.headless = true;
    return std::nullopt;
}

// The map follows what the active game camera follows.
std::optional<engine::Vec3> camera_focus(const engine::GameObject& camera) {
    if (const auto* f = camera.get_component<pkg::FollowCamera>())
        if (const engine::GameObject* t = f->target.try_get()) return t->position();
    if (const auto* f = camera.get_component<pkg::HelicopterFollowCamera>())
        if (const engine::GameObject* t = f->target.try_get()) return t->position();
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto rc = parse(argc, argv, options)) return *rc;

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
    // A bot starts from a fresh store and writes to it: never over a player's progress.
    if (bot && std::filesystem::exists(dir / engine::Store::file_name)) {
        std::fprintf(stderr, "brisko-city: --bot plays from a fresh store, and %s already holds one: "
                             "give an empty --data-dir\n", dir.string().c_str());
        return 2;
    }

    engine::Engine engine;
    engine.random().seed(options.seed);
    engine.set_store(std::make_unique<engine::Store>(engine.log(), dir / engine::Store::file_name));
    if (bot && bot->earlier_progress) bot->earlier_progress(engine.store());
    if (options.offline) engine.device().reachability = engine::Reachability::NotReachable;
    scenes::configure(engine);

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
    if (windowed || (scripted && scripted->desktop())) engine.device().touch_screen = false;
    if (!start_scene()) return 1;
    if (windowed) {
        desktop::WindowOptions window;
        window.width = options.width;
        window.height = options.height;
        window.seconds = options.seconds;
        if (!options.screenshot.empty() && !window.seconds) window.seconds = kDefaultSeconds;
        window.screenshot = options.screenshot;
        window.focus = camera_focus;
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
            return *rc != 0 ? *rc : (recorded ? 0 : app::kRecordingFailed);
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
    if (options.run.digest && rc == 0) app::print_digest(engine, stdout);
    return rc;
}
