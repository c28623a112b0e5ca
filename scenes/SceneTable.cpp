#include "scenes/SceneTable.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Ui.hpp"
#include "game/frontend/SoundSettings.hpp"
#include "scenes/gameplay/CombatContent.hpp"
#include "scenes/boot/BootScene.hpp"
#include "scenes/gameplay/GameplayScene.hpp"
#include "scenes/menu/MenuScene.hpp"

namespace scenes {

namespace {

// The popup of a rewarded ad that could not be displayed.
void build_no_video(engine::EngineServices& e, engine::GameObject& root) {
    root.set_layer(e.layers().index("UI"));
    root.add_component<engine::Image>().color = engine::Color{0.0f, 0.0f, 0.0f, 0.8f};
    engine::GameObject& text = e.create("Text", &root);
    text.add_component<engine::Text>().text = "No video available right now. Please try again later.";
    engine::GameObject& close = e.create("Close", &root);
    close.add_component<engine::Image>();
    // The reference points at the template here and at the popup in every copy.
    close.add_component<engine::Button>().on_click.add_persistent_listener(
        [popup = engine::Ref<engine::GameObject>(&root)] { popup->engine().destroy(popup.get()); });
}

// Every scene starts with the stored sound settings in force, before its
// first frame makes a sound.
std::function<void(engine::EngineServices&)> with_sound_settings(std::function<void(engine::EngineServices&)> build) {
    return [build = std::move(build)](engine::EngineServices& e) {
        game::ApplyStoredSoundSettings(e);
        build(e);
    };
}

}  // namespace

std::vector<engine::SceneEntry> scene_table() {
    // In build order: the first entry is where a launch starts.
    return {
        {0, "Boot", with_sound_settings(build_boot)},
        {1, "Menu", with_sound_settings(build_menu)},
        {2, "Gameplay", with_sound_settings([](engine::EngineServices& e) { build_gameplay_scene(e); })},
    };
}

std::vector<engine::ResourceEntry> resource_table() { return {{"NoVideo", build_no_video}}; }

}  // namespace scenes
