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

    // Clicks the button at `path` if it shows; else an error (see error()).
    bool click(std::string_view path);
    void hold(const std::string& button, bool held);
    void axis(const std::string& name, float value);

    // Plays frames.
    void play(double seconds);
    // Plays until `done` holds, at most `timeout` seconds; false (with an
    // error naming `what`) when it never does.
    bool play_until(const std::function<bool()>& done, double timeout, std::string_view what);
    bool wait_for(std::string_view path, double timeout);

    // Closes the full-screen ad on screen once its countdown lets it, as a
    // player presses Close; false when none shows within `appear` seconds or
    // it cannot be closed.
    bool close_ad(double appear);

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
