#pragma once

// The pieces the menu scene is built from, one file each.

namespace engine {
class EngineServices;
class GameObject;
}  // namespace engine

namespace game {
class MainMenu;
class SongsOnOff;
}  // namespace game

namespace scenes::menu {

// The character screen under `canvas` and the showroom of models; fills the shop's fields of `menu`.
engine::GameObject& build_character_selection(engine::EngineServices& e, engine::GameObject& canvas,
                                              game::MainMenu& menu);
// The settings screen: volume, quality, controls, music and sound.
engine::GameObject& build_settings(engine::EngineServices& e, engine::GameObject& canvas, game::MainMenu& menu,
                                   game::SongsOnOff& music);
// The template menu screens, switched off until opened.
engine::GameObject& build_template_screens(engine::EngineServices& e, engine::GameObject& canvas);
// The intro cutscene: a panel with a subtitle label that removes itself when the sequence ends or is skipped.
engine::GameObject& build_intro(engine::EngineServices& e, engine::GameObject& canvas);

}  // namespace scenes::menu
