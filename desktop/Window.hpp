#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "desktop/ScenePass.hpp"
#include "engine/Object.hpp"

namespace engine {
class Engine;
class InputRecorder;
}  // namespace engine

namespace desktop {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    // Seconds of play before the window closes itself; none: until the player closes it.
    std::optional<double> seconds;
    // Where to write the last frame's picture as PNG before closing.
    std::filesystem::path screenshot;
    std::string title = "Brisko City";
    // The 3D view through the game's camera, or the map from above.
    MainView view = MainView::Scene;
    // Played as on a phone: the joystick shows and the mouse is a finger on it.
    bool touch = false;
    // The point the map centres on, given the active camera; none: the camera's own position.
    std::function<std::optional<engine::Vec3>(const engine::GameObject& camera)> focus;
    // Told everything the player feeds the game, each frame's screen size and
    // step, and the end of the run when the window closes; none: no recording.
    engine::InputRecorder* recorder = nullptr;
};

// Why there is no window, in one line, or nothing when one can be opened:
// no display in the environment.
std::optional<std::string> missing_display();

// Plays the engine's scene in a desktop window, frames paced by the wall
// clock at 60 a second, until the player closes it, the game quits, or the
// seconds run out. The wall clock reaches the game only as each frame's step
// (and the recording writes every step down), so a recorded run replays
// headless to the same state. Returns the exit code, or nothing when no window could be
// opened (the reason written to the log), so the caller can play headless.
std::optional<int> play_in_window(engine::Engine& engine, const WindowOptions& options);

}  // namespace desktop
