/*
 * Runs the game as a separate process started through the shell, drives its window with xdotool,
 * and reads back what the run leaves in one scratch directory: process id, log, exit code and
 * recording. A headless copy of the scene, played in step by the test, supplies the rectangles to
 * click and how long to hold a key. The window run has to be stopped before it is replayed,
 * because the replay needs the closing "end" of the recording. Replays get a subdirectory and
 * store of their own.
 */
#include "xvfb/WindowGame.hpp"

#include <signal.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "engine/Device.hpp"
#include "engine/Engine.hpp"
#include "engine/InputScript.hpp"
#include "engine/Store.hpp"
#include "support/Screen.hpp"

namespace window_testing {

namespace {

using testing_support::read_file;
using testing_support::run_command;

const std::string kGame = BRISKO_CITY_BINARY;

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

void sleep_for(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Signal 0 delivers nothing and only asks whether the process exists. The pid > 0 test matters
// because kill() with 0 would address the test's own process group, and pid_ stays 0 when no id
// was read.
bool running(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

}  // namespace

void seed_returning_player(const std::filesystem::path& dir, int coins) {
    engine::Log log;
    engine::Store store(log, dir / engine::Store::file_name);
    seed_returning_player(store, coins);
}

void seed_returning_player(engine::Store& store, int coins) {
    for (const char* key : {"Privacy Policy Accepted", "concent", "MobileControls", "Tatorial", "MainMenuTot"})
        store.set_int(key, 1);
    // Zero leaves the key alone, so a total already in the store is kept.
    if (coins) store.set_int("Total Money", coins);
}

// Keeps a reference to `dir`, so the scratch directory must outlive this object. The arguments are
// kept because a replay is started with the same ones.
WindowGame::WindowGame(const testing_support::ScratchDir& dir, const std::string& args)
    : dir_(dir), recording_(dir / "run.rec"), args_(args) {
    // The display's own libraries leave allocations the leak checker cannot
    // name (see window_test.cpp); the game's own leaks are checked headless.
    const std::string game = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 " + kGame + " --data-dir " +
                             quoted(dir.path()) + " --window 1280x720 --record " + quoted(recording_) + " " + args +
                             " 2>" + quoted(dir / "log.txt");
    // The outer group runs in the background, so this returns while the game plays. Inside it $!
    // is the game's own id, written at once; the exit code is written only after wait has
    // collected it. stop() depends on both files.
    run_command("(" + game + " & echo $! >" + quoted(dir / "pid") + "; wait $!; echo $? >" + quoted(dir / "rc") +
                ") >/dev/null 2>&1 &");
    // The id file may still be empty when first read, which leaves pid_ at 0: 100 tries of 0.05 s
    // give it about 5 s.
    for (int i = 0; i < 100 && pid_ == 0; ++i) {
        std::istringstream(read_file(dir / "pid")) >> pid_;
        if (!pid_) sleep_for(0.05);
    }
    const auto found = testing_support::run_capturing(
        "timeout 20 xdotool search --sync --onlyvisible --name 'Brisko City' 2>/dev/null | head -n 1");
    // With no newline find() gives npos and substr() takes everything, so empty output leaves
    // window_ empty and has_window() false.
    window_ = found.out.substr(0, found.out.find('\n'));
    if (!window_.empty()) xdo("windowfocus --sync " + window_);
    // The first frames draw the launch scene; a click before them is lost.
    sleep_for(1.0);
}

WindowGame::~WindowGame() {
    // A failed ASSERT leaves the test before its own stop() call; this ends the game then too.
    if (!stopped_) stop();
}

std::string WindowGame::log() const { return read_file(dir_ / "log.txt"); }

bool WindowGame::wait_for_log(std::string_view text, double timeout) {
    for (double t = 0.0; t < timeout; t += 0.1) {
        if (logged(text)) return true;
        sleep_for(0.1);
    }
    // One last look, for text that came during the final sleep.
    return logged(text);
}

// Output and exit status are dropped, so a failed xdotool call shows only by what the game does
// not log.
void WindowGame::xdo(const std::string& args) const { run_command("xdotool " + args + " >/dev/null 2>&1"); }

void WindowGame::click(float x, float y) {
    xdo("mousemove --window " + window_ + " " + std::to_string(static_cast<int>(x)) + " " +
        std::to_string(static_cast<int>(y)));
    // A frame or more with the pointer there first, as a hand comes to rest before pressing.
    sleep_for(0.15);
    xdo("click 1");
    sleep_for(0.15);
}

// Compares counts and not mere presence, since the log keeps earlier clicks: for a second "Close"
// the count starts at 1 and must reach 2.
bool WindowGame::click_until_clicked(const desktop::PixelRect& r, std::string_view name, double timeout) {
    const std::string line = "desktop: clicked '" + std::string(name) + "'";
    const auto before = [&] {
        std::size_t n = 0;
        const std::string text = log();
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    };
    const std::size_t had = before();
    for (double t = 0.0; t < timeout; t += 1.0) {
        click(r);
        // Seven waits of 0.1 s and the 0.3 s slept inside click() make up the 1.0 s that `t`
        // advances, so a timeout of 3.0 allows three clicks.
        for (int i = 0; i < 7; ++i) {
            if (before() > had) return true;
            sleep_for(0.1);
        }
    }
    return false;
}

void WindowGame::hold_mouse(float x, float y, double seconds) {
    xdo("mousemove --window " + window_ + " " + std::to_string(static_cast<int>(x)) + " " +
        std::to_string(static_cast<int>(y)));
    sleep_for(0.15);
    xdo("mousedown 1");
    sleep_for(seconds);
    xdo("mouseup 1");
}

// To the focused window (focused when it opened): keys sent to a named
// window arrive as synthetic events, which the window's library ignores.
void WindowGame::key(const std::string& name) { xdo("key " + name); }

void WindowGame::hold_key(const std::string& name, double seconds) {
    xdo("keydown " + name);
    sleep_for(seconds);
    xdo("keyup " + name);
}

void WindowGame::pause(double seconds) { sleep_for(seconds); }

int WindowGame::stop() {
    // Set first, so the destructor does not signal the same id again.
    stopped_ = true;
    if (running(pid_)) ::kill(static_cast<pid_t>(pid_), SIGTERM);
    // Up to 15 s. An ended process still answers signal 0 until its parent collects it, which the
    // launching shell's wait does.
    for (int i = 0; i < 150 && running(pid_); ++i) sleep_for(0.1);
    if (running(pid_)) {
        ::kill(static_cast<pid_t>(pid_), SIGKILL);
        return -1;
    }
    int rc = -1;
    // The shell writes the code just after the game has gone, so the file can lag by a moment; rc
    // stays -1 if nothing arrives within about 1 s.
    for (int i = 0; i < 20; ++i) {
        std::istringstream in(read_file(dir_ / "rc"));
        if (in >> rc) break;
        sleep_for(0.05);
    }
    return rc;
}

bool WindowGame::replay_shows(const std::function<void(const std::filesystem::path&)>& seed,
                              const std::vector<Check>& checks, std::string& why) const {
    // The recording with a wait-until line, which fails unless its path
    // shows, before each line a check names; the checks at the end run the
    // moment after the window's last frame, in place of its "end".
    std::vector<std::string> lines;
    {
        std::istringstream in(read_file(recording_));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    if (lines.empty() || lines.back().size() < 4 || lines.back().substr(lines.back().size() - 4) != " end") {
        why = "the recording has no end";
        return false;
    }
    lines.pop_back();
    std::string text;
    std::vector<int> seen(checks.size(), 0);
    // Each check counts its own matches, and the equality inserts its line once. With `before`
    // "key-press F" and occurrence 2, the first such line raises the count to 1 and the second to
    // 2, so the wait goes just ahead of the second.
    for (const std::string& line : lines) {
        for (std::size_t c = 0; c < checks.size(); ++c)
            if (!checks[c].before.empty() && line.find(checks[c].before) != std::string::npos &&
                ++seen[c] == checks[c].occurrence)
                text += "wait-until " + checks[c].path + " 0.05\n";
        text += line + "\n";
    }
    for (std::size_t c = 0; c < checks.size(); ++c) {
        if (checks[c].before.empty())
            text += "wait-until " + checks[c].path + " 0.05\n";
        else if (seen[c] < checks[c].occurrence) {
            // Without this the check would never enter the script and the replay could pass
            // untested.
            why = "the recording has no line " + std::to_string(checks[c].occurrence) + " with '" + checks[c].before +
                  "'";
            return false;
        }
    }
    const std::filesystem::path replay_dir = dir_ / "replay";
    std::filesystem::create_directories(replay_dir);
    // Seeding comes before the run and in the replay's directory, leaving the window run's store
    // as it ended. A null `seed` means a first launch.
    if (seed) seed(replay_dir);
    testing_support::write_file(replay_dir / "checks.rec", text);
    const int rc =
        run_command(kGame + " --headless --data-dir " + quoted(replay_dir) + " --script " +
                    quoted(replay_dir / "checks.rec") + " " + args_ + " 2>" + quoted(replay_dir / "log.txt"));
    why = read_file(replay_dir / "log.txt");
    return rc == 0;
}

void Shadow::launch() {
    // Set before the load, so the scene's start already sees a desktop.
    world_->device().touch_screen = false;
    world_->load_scene_now(world_->scene_table().front().index);
}

// Waiting plays the shadow on, in game time and not real time; a widget already showing costs no
// frame. The rect is returned by copy because the layout is local.
std::optional<desktop::PixelRect> Shadow::rect_of(std::string_view path, double timeout) {
    for (double t = 0.0; !testing_support::shows(world_.engine(), path); t += world_.dt()) {
        if (t > timeout) return std::nullopt;
        world_.step();
    }
    desktop::Layout layout;
    layout.compute(world_.engine(), kWidth, kHeight);
    const engine::GameObject* o = testing_support::find_path(world_.engine(), path);
    const desktop::PixelRect* r = o ? layout.rect_of(*o) : nullptr;
    if (!r) return std::nullopt;
    return *r;
}

// Tests before stepping, so a condition that already holds gives 0.0; at a step of 1/60 s, thirty
// frames give about 0.5.
std::optional<double> Shadow::play_until(const std::function<bool()>& done, double timeout) {
    double t = 0.0;
    for (; !done(); t += world_.dt()) {
        if (t > timeout) return std::nullopt;
        world_.step();
    }
    return t;
}

bool Shadow::shows(std::string_view path) { return testing_support::shows(world_.engine(), path); }

bool Shadow::press(std::string_view path) { return testing_support::press_button(world_.engine(), path); }

engine::GameObject* named(engine::Engine& e, std::string_view name) {
    for (const auto& o : e.objects())
        if (!o->destroyed() && !o->is_template() && o->name() == name) return o.get();
    return nullptr;
}

std::string city_command(const testing_support::ScratchDir& dir, const std::string& args) {
    {
        engine::Log log;
        // The temporary store is gone when this statement ends, before the caller can run the
        // command.
        engine::Store(log, dir / engine::Store::file_name).set_int("Tatorial", 1);
    }
    return "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 " + kGame +
           " --scene Gameplay --offline --data-dir " + dir.path().string() + " " + args + " 2>" +
           (dir / "log.txt").string();
}

// Seed, store and device are set before the load, so that whatever the scene reads or draws at its
// start matches the recorded run.
void load_recorded_city(testing_support::World& w, const engine::InputScript& script, std::uint64_t seed) {
    w->random().seed(seed);
    w.store().set_int("Tatorial", 1);
    w->device().reachability = engine::Reachability::NotReachable;
    w->device().touch_screen = !script.desktop;
    w.load("Gameplay");
}

}  // namespace window_testing
