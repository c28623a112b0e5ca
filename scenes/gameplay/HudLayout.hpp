#pragma once

namespace engine {
class EngineServices;
}

namespace scenes {

struct GameplayObjects;

// Places the Gameplay scene's HUD and screens on the reference canvas, gives
// them their colours and marks the buttons keyboard shortcuts stand for. It
// finds the widgets by their path below the canvas once the whole scene
// stands, so content added to the scene after the core (weapons, vehicles) is
// placed as well; a widget it names and cannot find is an error line.
void place_gameplay_hud(engine::EngineServices& e, const GameplayObjects& objects);

}  // namespace scenes
