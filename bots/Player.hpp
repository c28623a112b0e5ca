#pragma once

// A bot's hands and eyes: only what a player of the game has. It presses and
// lets go of the touch controls' virtual buttons, moves their axes, taps keys
// and clicks buttons it can see, and it looks at the screen (what shows, where
// things are). Time passes only by playing frames at a fixed step.

#include <functional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace bots {

class Player {
public:
    Player(engine::Engine& engine, float step) : engine_(engine), step_(step) {}

    engine::Engine& engine() { return engine_; }
    double game_time() const;

    // Looking.
    bool shows(std::string_view path) const;
    // The world position of what shows at `path`; false when nothing does.
    bool position(std::string_view path, glm::vec3& out) const;
    // What shows at `path`, nullptr when nothing does: for a stage to check
    // the state of what it sees (a gun's magazine, a person's health).
    engine::GameObject* find(std::string_view path) const;
    // Of everything that shows at `path` (people share one), the one nearest `to`.
    engine::GameObject* nearest(std::string_view path, glm::vec3 to) const;

    // Clicks the button at `path` if it shows; else an error (see error()).
    bool click(std::string_view path);
    void hold(const std::string& button, bool held);
    // Presses a virtual button for one frame and lets it go.
    void tap(const std::string& button);
    // Puts a finger on (or lifts it from) the held on-screen control at `path`
    // (the accelerator, a steering pedal); an error when it does not show.
    bool touch(std::string_view path, bool held);
    void axis(const std::string& name, float value);

    // Plays frames.
    void step();
    void play(double seconds);
    // Plays until `done` holds, at most `timeout` seconds; false (with an
    // error naming `what`) when it never does.
    bool play_until(const std::function<bool()>& done, double timeout, std::string_view what);
    bool wait_for(std::string_view path, double timeout);

    // Pushes the joystick (the "Horizontal" and "Vertical" axes: the world's
    // x and z) from what shows at `walker` toward `target` every frame until
    // `done` holds, at most `timeout` seconds; lets go either way.
    bool walk_toward(std::string_view walker, glm::vec3 target, const std::function<bool()>& done, double timeout,
                     std::string_view what);
    // Walks to within `radius` of `target` on the ground.
    bool walk_to(std::string_view walker, glm::vec3 target, double timeout, float radius = 0.5f);

    // Closes the full-screen ad on screen once its countdown lets it, as a
    // player presses Close; false when none shows within `appear` seconds or
    // it cannot be closed.
    bool close_ad(double appear);
    // The title of the full-screen ad on screen, empty when none shows.
    std::string ad_title() const;
    // Presses the button at `path` that offers a rewarded ad, watches the ad
    // to its end and closes it. Another ad in the way is closed first, and an
    // offer whose ad is still loading is pressed again, as a player would,
    // for up to `patience` seconds.
    bool watch_rewarded(std::string_view path, double patience);

    // Why the last failing call failed.
    const std::string& error() const { return error_; }
    bool fail(std::string what) {
        error_ = std::move(what);
        return false;
    }

private:
    engine::Engine& engine_;
    float step_;
    std::string error_;
};

}  // namespace bots
