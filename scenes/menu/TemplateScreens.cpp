/*
 * Builds a second menu under one hidden root, with its own set of screens. A single
 * ToolKit_Main_Menu on the root holds pointers to those screens and receives most of the button
 * presses; the garage has its own component for stepping through its list. Among the screens only
 * "Main" starts active, so showing the root is enough to open the menu there. Code that closes the
 * menu from another screen must put that arrangement back.
 */
#include <string>

#include "engine/Ui.hpp"
#include "game/frontend/ToolKit_Firebase_Events.hpp"
#include "game/frontend/ToolKit_Garage.hpp"
#include "game/frontend/ToolKit_Main_Menu.hpp"
#include "game/frontend/Toolkit_Score.hpp"
#include "scenes/UiBuilders.hpp"
#include "scenes/menu/MenuParts.hpp"

namespace scenes::menu {

namespace {

using engine::GameObject;
using game::ToolKit_Main_Menu;

// Makes a panel under the root and attaches the component carrying the event for that screen.
// Screens start hidden unless told otherwise, which keeps them from showing together when the root
// is switched on.
GameObject& screen(engine::EngineServices& e, GameObject& root, const char* name, game::Events event,
                   bool active = false) {
    GameObject& s = ui::panel(e, &root, name, active);
    s.add_component<game::ToolKit_Firebase_Events>().FirebaseEvents = event;
    return s;
}

// Binds a press to the shared navigation component. Without a caption the object's name doubles as
// the text, so "Play" needs no caption while "RateUs" passes "Rate us".
template <class F>
void button(engine::EngineServices& e, GameObject& parent, const char* name, ToolKit_Main_Menu& nav, F op,
            const char* caption = nullptr) {
    ui::button(e, parent, name, caption ? caption : name, ui::bind(nav, op));
}

// A row of choice buttons "<prefix>0".. that pass their index.
template <class F>
void choices(engine::EngineServices& e, GameObject& parent, const char* prefix, int count, ToolKit_Main_Menu& nav,
             F op) {
    // Names and arguments count from 0 but captions count from 1: prefix "Mode" with count 3 gives
    // Mode0 to Mode2, captioned "Mode 1" to "Mode 3", and pressing "Mode 3" passes 2. A count of
    // zero or less makes no buttons.
    for (int i = 0; i < count; ++i) {
        const std::string name = prefix + std::to_string(i);
        // The member pointer and the index are captured by value, because both the loop variable
        // and the parameter are gone by the time a button is pressed.
        ui::button(e, parent, name.c_str(), std::string(prefix) + " " + std::to_string(i + 1),
                   ui::bind(nav, [op, i](ToolKit_Main_Menu& n) { (n.*op)(i); }));
    }
}

}  // namespace

GameObject& build_template_screens(engine::EngineServices& e, GameObject& canvas) {
    GameObject& root = ui::panel(e, &canvas, "ToolKit", false);
    // The component sits on the root rather than on a screen, so switching between screens does
    // not deactivate the object that does the switching.
    auto& nav = root.add_component<ToolKit_Main_Menu>();
    root.add_component<game::Toolkit_Score>();
    nav.toolKit_Main_Menu_Privacy_Policy_URL = "https://briskocity.example/privacy";
    nav.toolKit_Main_Menu_More_Games_URL = "https://briskocity.example/games";
    nav.toolKit_Main_Menu_Rate_Us_URL = "https://briskocity.example/rate";

    GameObject& main = screen(e, root, "Main", game::Events::MenuScreen, true);
    GameObject& settings = screen(e, root, "Settings", game::Events::SettingScreen);
    GameObject& exit = screen(e, root, "Exit", game::Events::ExitScreen);
    ui::panel(e, &exit, "Card");  // the exit question sits on a card, as the menu's own does
    GameObject& mode = screen(e, root, "Mode", game::Events::ModeScreen);
    GameObject& weather = screen(e, root, "Weather", game::Events::WeatherScreen);
    GameObject& environment = screen(e, root, "Environment", game::Events::EnviormentScreen);
    GameObject& difficulty = screen(e, root, "Difficulty", game::Events::DifficulityScreen);
    GameObject& garage = screen(e, root, "Garage", game::Events::GarageScreen);
    // The component is given its screens by pointer, not by name, so a new screen has to be
    // assigned here as well as created.
    nav.toolKit_Main_Menu_Main_Menu_Screen = &main;
    nav.toolKit_Main_Menu_Settings_Menu_Screen = &settings;
    nav.toolKit_Main_Menu_Exit_Menu_Screen = &exit;
    nav.toolKit_Main_Menu_Mode_Menu_Screen = &mode;
    nav.toolKit_Main_Menu_Weather_Menu_Screen = &weather;
    nav.toolKit_Main_Menu_Enviorment_Menu_Screen = &environment;
    nav.toolKit_Main_Menu_Difficulity_Menu_Screen = &difficulty;
    nav.toolKit_Main_Menu_Garge_Menu_Screen = &garage;
    nav.toolKit_Main_Menu_Levels_Menu_Screen = &screen(e, root, "Levels", game::Events::LevelScreen);
    // Store and CoinShop carry the same event, so the event alone does not tell which of the two
    // was opened.
    nav.toolKit_Main_Menu_Store_Menu_Screen = &screen(e, root, "Store", game::Events::ShopScreen);
    nav.toolKit_Main_Menu_CoinShop_Menu_Screen = &screen(e, root, "CoinShop", game::Events::ShopScreen);
    // A plain panel rather than a screen() call, so it carries no screen event.
    nav.toolKit_Main_Menu_Loading_Menu_Screen = &ui::panel(e, &root, "Loading", false);

    button(e, main, "Play", nav, [](ToolKit_Main_Menu& n) { n.ToolKit_Main_Menu_Play_Btn(); });
    button(e, main, "Settings", nav, [](ToolKit_Main_Menu& n) { n.ToolKit_Main_Menu_Settings_Btn(); });
    button(e, main, "Exit", nav, [](ToolKit_Main_Menu& n) { n.ToolKit_Main_Menu_Exit_Btn(); });
    button(
        e, main, "RateUs", nav, [](ToolKit_Main_Menu& n) { n.ToolKit_Main_Menu_Rate_Us_Btn(); }, "Rate us");
    button(
        e, main, "MoreGames", nav, [](ToolKit_Main_Menu& n) { n.ToolKit_Main_Menu_More_Games_Btn(); }, "More games");
    button(
        e, main, "PrivacyPolicy", nav, [](ToolKit_Main_Menu& n) { n.ToolKit_Main_Menu_Privacy_Policy_Btn(); },
        "Privacy policy");
    // Hides the root without going through the navigation component. The button sits on the main
    // screen, so that screen is left active and the next opening starts there.
    ui::button(e, main, "Close", "Close", ui::show(root, false));

    button(e, settings, "Back", nav, [](ToolKit_Main_Menu& n) { n.ToolKit_Main_Menu_Settings_Back_Btn(); });
    button(e, exit, "Yes", nav, [](ToolKit_Main_Menu& n) { n.ToolKit_Main_Menu_Exit_Yes_Btn(); });
    button(e, exit, "Back", nav, [](ToolKit_Main_Menu& n) { n.ToolKit_Main_Menu_Exit_Back_Btn(); });

    // The handlers are passed as member function pointers taking an index, unlike the lambdas
    // given to button(), which take only the component.
    choices(e, mode, "Mode", 3, nav, &ToolKit_Main_Menu::ToolKit_Main_Menu_Mode_Btn);
    button(e, mode, "Back", nav, [](ToolKit_Main_Menu& n) { n.ToolKit_Main_Menu_Mode_Back_Btn(); });
    choices(e, weather, "Weather", 3, nav, &ToolKit_Main_Menu::ToolKit_Main_Menu_Weather_Btn);
    button(e, weather, "Back", nav, [](ToolKit_Main_Menu& n) { n.ToolKit_Main_Menu_Weather_Back_Btn(); });
    choices(e, environment, "Environment", 3, nav, &ToolKit_Main_Menu::ToolKit_Main_Menu_Enviorment_Btn);
    button(e, environment, "Back", nav, [](ToolKit_Main_Menu& n) { n.ToolKit_Main_Menu_Enviorment_Back_Btn(); });
    // Four choices here against three on the screens before it, so the handler must accept 0 to 3.
    choices(e, difficulty, "Difficulty", 4, nav, &ToolKit_Main_Menu::ToolKit_Main_Menu_Difficulity_Btn);
    button(e, difficulty, "Back", nav, [](ToolKit_Main_Menu& n) { n.ToolKit_Main_Menu_Difficulity_Back_Btn(); });

    auto& shed = garage.add_component<game::ToolKit_Garage>();
    shed.ToolKit_Gararge_Characters.push_back({"City car", nullptr, 0});
    // Bound to the garage's own component, not to the navigation one, because the list being
    // stepped through lives there.
    ui::button(e, garage, "Next", "Next", ui::bind(shed, [](game::ToolKit_Garage& g) { g.ToolKit_Garage_Next_Btn(); }));
    // Leaving the garage closes the template menu and sets it back to its first screen.
    ui::button(e, garage, "Close", "Close",
               [root = engine::Ref<GameObject>(&root), garage = engine::Ref<GameObject>(&garage),
                main = engine::Ref<GameObject>(&main)] {
                   // The root goes off last. By then the garage is off and the main screen on, so
                   // the next time the root is shown it opens on the main screen. Hiding the root
                   // alone would bring the player back to the garage.
                   garage->set_active(false);
                   main->set_active(true);
                   root->set_active(false);
               });
    return root;
}

}  // namespace scenes::menu
