#pragma once

namespace engine {
class EngineServices;
}

namespace game {

// The one rule by which every boot-time path (the splash bar, and every
// completion and failure path of the consent flow) leaves the boot scene:
// the menu (index 1) once the tutorial is done ("MainMenuTot" reads exactly
// 1), else the gameplay scene (index 2), where the tutorial runs.
void PostBootRoute(engine::EngineServices& engine);

}  // namespace game
