/*
 * Builds the character shop: the models on a turntable, the screen with its arrows, statistics,
 * roster and purchase buttons, and the loading panel. Its real product is a filled-in `MainMenu`:
 * models, prices, statistics and highlights are appended to parallel lists in the order of
 * `kCharacters`, so one index means the same character in each of them. Clicks other than Back
 * call that menu's methods. Because the lists only grow here, the builder has to run once per menu
 * object.
 */
#include <memory>
#include <string>

#include "engine/Color.hpp"
#include "engine/EngineServices.hpp"
#include "engine/Material.hpp"
#include "engine/Renderer.hpp"
#include "engine/Ui.hpp"
#include "game/frontend/ChangeMaterialColor.hpp"
#include "game/frontend/MainMenu.hpp"
#include "game/frontend/Rotate.hpp"
#include "game/frontend/Toolkit_Rotate.hpp"
#include "game/frontend/ToolKit_Firebase_Events.hpp"
#include "scenes/CharacterRoster.hpp"
#include "scenes/UiBuilders.hpp"
#include "scenes/menu/MenuParts.hpp"

namespace scenes::menu {

namespace {

using engine::GameObject;

// The models on their turntable, with a pedestal in a fresh colour each visit
// and a drone circling them.
GameObject& build_showroom(engine::EngineServices& e, game::MainMenu& menu) {
    GameObject& showroom = e.create("Showroom");
    showroom.add_component<game::Toolkit_Rotate>().Y = 25.0f;
    for (std::size_t i = 0; i < kCharacters.size(); ++i) {
        GameObject& model = e.create(std::string("Character") + std::to_string(i), &showroom);
        model.add_component<engine::Renderer>().kind = engine::RendererKind::SkinnedMesh;
        // Index 0 is the one model left active; the highlight and the hidden left arrow set up
        // further down have to agree with it.
        model.set_active(i == 0);
        menu.charactor.emplace_back(&model);
    }
    GameObject& pedestal = e.create("Pedestal", &showroom);
    // The renderer and the colour changer hold the same material object, so a colour written by
    // one is seen by the other. With two separate materials the pedestal would stay white.
    auto material = std::make_shared<engine::Material>(engine::Material{"Pedestal", engine::Color::white(), {}});
    auto& stand = pedestal.add_component<engine::Renderer>();
    stand.shared_material = material;
    // A low disc under the model's feet, for whatever draws it.
    stand.bounds_size = {1.6f, 0.2f, 1.6f};
    pedestal.add_component<game::ChangeMaterialColor>().targetMaterial = material;

    // The drone is no child of the showroom: it gets the turntable as its target instead, so it
    // does not inherit the turntable's own rotation.
    GameObject& drone = e.create("Drone");
    drone.set_position({3.0f, 2.5f, 0.0f});
    drone.add_component<engine::Renderer>().bounds_size = {0.6f, 0.12f, 0.6f};
    drone.add_component<game::Rotate>().target = &showroom;
    return showroom;
}

}  // namespace

GameObject& build_character_selection(engine::EngineServices& e, GameObject& canvas, game::MainMenu& menu) {
    // The menu keeps the whole turntable, not a single model. The layout later reads this
    // reference to name the character on show, so it has to be set before the screens are placed.
    menu.Player = &build_showroom(e, menu);
    for (const auto& c : kCharacters) {
        menu.charactorPrice.push_back(c.price);
        menu.Health.push_back(c.health);
        menu.Power.push_back(c.power);
        menu.Speed.push_back(c.speed);
        menu.Bounty.push_back(c.bounty);
    }

    GameObject& screen = ui::panel(e, &canvas, "CharacterSelection", false);
    screen.add_component<game::ToolKit_Firebase_Events>().FirebaseEvents = game::Events::CharacterSelectionScreen;
    menu.charactorselection = &screen;

    // The opening state start-up relies on: character 0 shown and highlighted,
    // no left arrow, the confirm button, no buy button or price.
    GameObject& left =
        ui::button(e, screen, "Left", "<", ui::bind(menu, [](game::MainMenu& m) { m.Left_Right(false); }))
            .game_object();
    left.set_active(false);
    menu.LeftBtn = &left;
    menu.RightBtn = &ui::button(e, screen, "Right", ">", ui::bind(menu, [](game::MainMenu& m) { m.Left_Right(true); }))
                         .game_object();

    GameObject& stats = e.create("Stats", &screen);
    // All four bars share the range 0 to `kStatMax`, so the same length means the same figure on
    // each. They start empty; the characters' figures wait in the menu's lists.
    menu.Health_Slider = &ui::slider(e, stats, "Health", 0.0f, kStatMax, 0.0f);
    menu.Power_Slider = &ui::slider(e, stats, "Power", 0.0f, kStatMax, 0.0f);
    menu.Speed_Slider = &ui::slider(e, stats, "Speed", 0.0f, kStatMax, 0.0f);
    menu.Bounty_Slider = &ui::slider(e, stats, "Bounty", 0.0f, kStatMax, 0.0f);
    // The statistics are shown, not chosen.
    for (auto* bar : {&menu.Health_Slider, &menu.Power_Slider, &menu.Speed_Slider, &menu.Bounty_Slider})
        (*bar)->interactable = false;

    GameObject& grid = e.create("Grid", &screen);
    for (std::size_t i = 0; i < kCharacters.size(); ++i) {
        // Copied into the click handler by value, since the loop counter is gone by the time a
        // button is pressed.
        const int index = static_cast<int>(i);
        auto& pick = ui::button(e, grid, (std::string("Character") + std::to_string(i)).c_str(), kCharacters[i].name,
                                ui::bind(menu, [index](game::MainMenu& m) { m.SelectCharacter(index); }));
        // The highlight is a child of its button and is looked up there by name when the screen is
        // laid out, so both names must stay in step with the layout.
        GameObject& highlight = ui::panel(e, &pick.game_object(), "Highlight", i == 0);
        menu.SelectedCharacterImage.emplace_back(&highlight);
    }

    // Hangs under the canvas rather than under the shop, so it stays visible even if the shop
    // screen is switched off.
    GameObject& loading = ui::panel(e, &canvas, "Loading", false);
    ui::label(e, loading, "Text", "Loading...");
    auto& confirm = ui::button(e, screen, "Select", "Play with this character",
                               ui::bind(menu, [](game::MainMenu& m) { m.SelectGun(); }));
    // The scene covers the wait before the gameplay scene with a loading panel.
    confirm.on_click.add_persistent_listener(ui::show(loading, true));
    menu.SelectBtn = &confirm.game_object();

    // Buy and Select are laid out on the same spot, so one must be off whenever the other is on;
    // here Buy starts off.
    GameObject& buy =
        ui::button(e, screen, "Buy", "Buy", ui::bind(menu, [](game::MainMenu& m) { m.BuyGun(); })).game_object();
    buy.set_active(false);
    menu.BuyBtn = &buy;
    // The price and the ad unlock are both children of this panel, so switching it shows or hides
    // them together.
    GameObject& price_panel = ui::panel(e, &screen, "PricePanel", false);
    menu.PriceText = &ui::label(e, price_panel, "Price", "0");
    ui::button(e, price_panel, "UnlockByAd", "Unlock (watch an ad)",
               ui::bind(menu, [](game::MainMenu& m) { m.rewardCharactor(); }));

    // The main panel is read from the menu right here, not at the click, so it must have been set
    // before this builder runs.
    ui::button(e, screen, "Back", "Back", ui::swap(screen, menu.mainmenupanal.get()));
    return screen;
}

}  // namespace scenes::menu
