#pragma once

namespace engine {
class EngineServices;
class GameObject;
}  // namespace engine

namespace game {
class MainMenu;
}

namespace scenes {

// Places the menu scene's screens on the reference canvas and gives them their
// colours: the coins in the top right corner over every screen, the main
// panel's buttons, the shop with its arrows either side of the character and
// its four statistics as labelled bars, settings, the template screens, and
// the dialogs centred over what they interrupt. Adds the titles and the names
// beside controls a player reads; moves no behaviour.
void place_menu_screens(engine::EngineServices& e, engine::GameObject& canvas, game::MainMenu& menu);

}  // namespace scenes
