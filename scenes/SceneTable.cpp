#include "scenes/SceneTable.hpp"

#include "engine/Ui.hpp"
#include "scenes/gameplay/CombatContent.hpp"
#include "scenes/gameplay/GameplayScene.hpp"

namespace scenes {

namespace {

// The main menu comes with its own issue; until then the scene exists so that
// the tutorial's end and the Home button have somewhere to go.
void build_menu(engine::Engine& e) {
    e.create("Menu");
    e.log().info("Menu: the main menu scene is still empty");
}

// The popup of a rewarded ad that could not be displayed.
void build_no_video(engine::Engine& e, engine::GameObject& root) {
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

}  // namespace

std::vector<engine::SceneEntry> scene_table() {
    return {
        {1, "Menu", build_menu},
        {2, "Gameplay", [](engine::Engine& e) { build_gameplay_scene(e); }},
    };
}

std::vector<engine::ResourceEntry> resource_table() { return {{"NoVideo", build_no_video}}; }

}  // namespace scenes
