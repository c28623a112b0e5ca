#pragma once

namespace engine {
class EngineServices;
}

namespace scenes {

// The "Menu" scene: the main panel, the character shop with its showroom,
// settings, the exit confirmation, the popups, the template menu screens
// (behind the main panel's Modes button), and an intro cutscene with
// subtitles on the menu's first visit.
void build_menu(engine::EngineServices& e);

}  // namespace scenes
