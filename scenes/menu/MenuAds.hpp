#pragma once

namespace engine {
class EngineServices;
class GameObject;
}  // namespace engine

namespace game {
class MainMenu_Ads;
}

namespace scenes {

// The menu's ad controller with the objects it switches: the privacy prompt
// (Accept, Reject) and the wait panel, under `canvas`; `main_panel` is the
// panel it makes sure shows on every arrival.
game::MainMenu_Ads& build_menu_ads(engine::EngineServices& e, engine::GameObject& canvas,
                                   engine::GameObject& main_panel);

}  // namespace scenes
