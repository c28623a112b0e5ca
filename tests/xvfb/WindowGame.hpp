#pragma once

// The real game in a window under the virtual display, played from outside
// as a person plays it: xdotool moves the pointer, clicks and presses keys,
// and the test reads what the game wrote (its log as it goes, its store and
// its recording once it has stopped).
//
// Where to click comes from a second, headless copy of the scene brought to
// the same screen (`Shadow`): the window lays its widgets out by the same
// rects, so a widget's centre there is its centre in the window.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/Layout.hpp"
#include "support/Process.hpp"
#include "support/World.hpp"

namespace engine {
class Store;
struct InputScript;
}  // namespace engine

namespace window_testing {

inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 720;
// The exit code of a window run a terminate signal ended: it closes as its
// close button does (headless runs say 128 + the signal instead).
inline constexpr int kStoppedBySignal = 0;

// The first live object of that name, or none.
engine::GameObject* named(engine::Engine& e, std::string_view name);

// The game's command line for a returning player offline, straight into the
// city (no tutorial screens, no interstitial), its log in `dir`/log.txt; leaks
// are not checked there, as the display's own libraries leave allocations the
// checker cannot name.
std::string city_command(const testing_support::ScratchDir& dir, const std::string& args);

// The city such a run played, loaded headless to replay its recording: the
// run's seed, the tutorial done, offline, on the screen the recording was
// made on.
void load_recorded_city(testing_support::World& w, const engine::InputScript& script, std::uint64_t seed);

// A returning player's store: the policy accepted, consent given, the
// tutorial done, so a launch goes from the splash to the menu.
void seed_returning_player(engine::Store& store, int coins = 0);
void seed_returning_player(const std::filesystem::path& dir, int coins = 0);

class WindowGame {
public:
    // Starts the game in its window from the launch scene, online with the
    // simulated ads, recording what the player does; waits for the window.
    WindowGame(const testing_support::ScratchDir& dir, const std::string& args = "--seed 1");
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    bool has_window() const { return !window_.empty(); }
    std::string log() const;
    bool logged(std::string_view text) const { return log().find(text) != std::string::npos; }
    // Polls the log until it holds `text`; false after `timeout` seconds.
    bool wait_for_log(std::string_view text, double timeout);

    void click(float x, float y);
    void click(const desktop::PixelRect& r) { click(r.x + r.w / 2.0f, r.y + r.h / 2.0f); }
    // Clicks the centre of `r` every second or so until the window says it
    // clicked `name` (an ad's Close shows only once its countdown ends; a
    // click before lands on the ad and does nothing).
    bool click_until_clicked(const desktop::PixelRect& r, std::string_view name, double timeout);
    void hold_mouse(float x, float y, double seconds);
    // A key by its X name ("f", "Escape", "w"), tapped or held. A tap's press
    // and release may fall in one frame, which the game then never sees held:
    // hold a key the game must see pressed for a frame or more.
    void key(const std::string& name);
    void hold_key(const std::string& name, double seconds);
    void pause(double seconds);

    // Asks the game to stop (a terminate signal, which ends the run at the
    // end of a frame, its recording whole) and waits for it; its exit code,
    // kStoppedBySignal for a run that stopped so, -1 when it had to be killed.
    int stop();

    const std::filesystem::path& recording() const { return recording_; }
    // Whether a headless replay of the recording, from a store seeded by
    // `seed`, shows every check's path where the check says: the window run's
    // own states, checked with the game's own script verbs. `why` gets the
    // replay's log.
    struct Check {
        std::string path;
        // Just before the `occurrence`th recorded line holding `before`
        // (from 1); with `before` empty, after the window's last frame.
        std::string before;
        int occurrence = 1;
    };
    bool replay_shows(const std::function<void(const std::filesystem::path&)>& seed, const std::vector<Check>& checks,
                      std::string& why) const;
    bool replay_ends_showing(const std::function<void(const std::filesystem::path&)>& seed,
                             std::initializer_list<std::string_view> shown, std::string& why) const {
        std::vector<Check> checks;
        for (std::string_view p : shown) checks.push_back({std::string(p), "", 1});
        return replay_shows(seed, checks, why);
    }

private:
    void xdo(const std::string& args) const;

    const testing_support::ScratchDir& dir_;
    std::filesystem::path recording_;
    std::string args_;
    std::string window_;
    long pid_ = 0;
    bool stopped_ = false;
};

// A headless copy of a scene for finding where its widgets are.
class Shadow {
public:
    testing_support::World& world() { return world_; }
    // Starts from the launch scene, with whatever the store holds by then,
    // on a desktop (no touch screen) as the window is.
    void launch();
    // Plays until the object at `path` shows (at most `timeout` seconds);
    // then its rect in the window, or nothing.
    std::optional<desktop::PixelRect> rect_of(std::string_view path, double timeout = 10.0);
    // Presses the button at `path` as a player would (it must show).
    bool press(std::string_view path);
    // Plays until `done` holds, at most `timeout` seconds; the game seconds
    // it took, or nothing when it never held. A key held for that long in the
    // window does there what it did here.
    std::optional<double> play_until(const std::function<bool()>& done, double timeout);
    bool shows(std::string_view path);

private:
    testing_support::World world_;
};

}  // namespace window_testing
