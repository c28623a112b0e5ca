#pragma once

namespace engine {
class EngineServices;
class GameObject;
}  // namespace engine

namespace scenes {

// Places the boot scene's screens on the reference canvas and gives them their
// colours: the consent form with its two questions side by side, the splash
// with its bar, and the privacy-policy panel as a dialog over whichever shows.
// Adds the titles and the bar's caption a player reads; moves no behaviour.
void place_boot_screens(engine::EngineServices& e, engine::GameObject& canvas);

}  // namespace scenes
