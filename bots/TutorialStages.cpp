// The tutorial as a player plays it: the fire button, the joystick, the
// get-in button, the accelerator and the helicopter's controls, steered by
// where things show on screen.
#include "bots/Player.hpp"
#include "bots/Stages.hpp"
#include "game/core/Keys.hpp"

namespace bots {

namespace {

// Walks up to what shows at `path` until the get-in button offers itself, and presses it.
bool board(Player& p, std::string_view path, double timeout) {
    glm::vec3 at;
    if (!p.position(path, at)) return p.fail(std::string(path) + " does not show");
    if (!p.walk_toward(
            "Player", at, [&] { return p.shows("Canvas/GetInButton"); }, timeout,
            std::string(path) + "'s get-in button"))
        return false;
    return p.click("Canvas/GetInButton");
}

}  // namespace

bool kill_the_person(Player& p) {
    if (!in_scene(p, "Gameplay", 5.0) || !p.wait_for("Canvas/TaskPanel1", 3.0)) return false;
    // The person stands in front of the player: fire until the screen flashes for the kill.
    p.hold("Fire", true);
    const bool killed = p.play_until([&] { return p.shows("Canvas/TutorialFade"); }, 15.0, "the kill's flash");
    p.hold("Fire", false);
    return killed && p.wait_for("Canvas/TaskPanel2", 6.0);
}

bool drive_to_the_mark(Player& p) {
    if (!board(p, "Car1", 15.0)) return false;
    if (!p.wait_for("Canvas/DrivingControls/Accelerator", 2.0)) return false;
    p.play(0.5);
    if (!p.touch("Canvas/DrivingControls/Accelerator", true)) return false;
    const bool arrived = p.play_until([&] { return !p.shows("Canvas/TaskPanel2"); }, 20.0, "the mark");
    p.touch("Canvas/DrivingControls/Accelerator", false);
    if (!arrived) return false;
    // The mark takes the player out of the car behind a fade.
    return p.play_until([&] { return !p.shows("Canvas/DrivingControls"); }, 5.0, "the player out of the car");
}

bool walk_to_the_helicopter(Player& p) {
    p.play(2.5);  // the fade after the drive
    if (!board(p, "TutorialHelicopter", 20.0)) return false;
    return p.wait_for("Canvas/HelicopterControls", 3.0);
}

bool fly_to_the_menu(Player& p) {
    // Climb, then forward, until the tutorial hands over to the menu.
    p.hold("Jump", true);
    p.play(3.0);
    p.hold("Jump", false);
    p.axis("Vertical", 1.0f);
    const bool menu = in_scene(p, "Menu", 25.0);
    p.axis("Vertical", 0.0f);
    return menu && stored(p, game::Keys::Tatorial, 1) && stored(p, game::Keys::MainMenuTot, 1);
}

}  // namespace bots
