/*
 * Builds the settings screen, hidden, and returns it so the caller can make the button that opens
 * it. Volume and privacy go to MainMenu, a quality choice goes to both MainMenu and the screen's
 * own ToolKit_Quality, and control schemes go to ToolKit_Controls. The music buttons drive the
 * SongsOnOff passed in. menu.mainmenupanal must already be set, since the Back button takes its
 * target during the build.
 */
#include <string>

#include "engine/EngineServices.hpp"
#include "engine/Ui.hpp"
#include "game/frontend/MainMenu.hpp"
#include "game/frontend/SongsOnOff.hpp"
#include "game/frontend/ToolKit_Controls.hpp"
#include "game/frontend/ToolKit_Firebase_Events.hpp"
#include "game/frontend/ToolKit_Quality.hpp"
#include "game/frontend/ToolKit_Slider_Value.hpp"
#include "scenes/UiBuilders.hpp"
#include "scenes/menu/MenuParts.hpp"

namespace scenes::menu {

namespace {

using engine::GameObject;

// An option button whose first child is its chosen mark.
engine::Button& option(engine::EngineServices& e, GameObject& parent, const std::string& name,
                       const std::string& caption) {
    // The button gets an empty caption and the text goes in a separate label made after the mark,
    // which keeps the mark ahead of it in child order. The mark starts hidden.
    auto& b = ui::button(e, parent, name.c_str(), "");
    ui::panel(e, &b.game_object(), "Mark", false);
    ui::label(e, b.game_object(), "Caption", caption);
    return b;
}

// Makes a 0 to 1 slider with a text readout and a component that handles its changes. The two
// flags tell that component which setting the slider stands for, and each call below sets exactly
// one of them.
void value_slider(engine::EngineServices& e, GameObject& parent, const char* name, bool music, bool sound) {
    auto& s = ui::slider(e, parent, name, 0.0f, 1.0f, 0.0f);
    auto& remember = s.game_object().add_component<game::ToolKit_Slider_Value>();
    remember.isMusic = music;
    remember.isSound = sound;
    remember.toolKit_Slider_Value_Slider = &s;
    remember.toolKit_Slider_Value_Text = &ui::label(e, s.game_object(), "Value", "0");
    // The listener drops the new value it is given, so the component has to read it from the
    // slider pointer. That pointer and the text are therefore set before the listener is added.
    s.on_value_changed.add_persistent_listener(
        [r = engine::Ref<game::ToolKit_Slider_Value>(&remember)](float) { r->ToolKit_Slider_Value_Change_Value(); });
}

}  // namespace

GameObject& build_settings(engine::EngineServices& e, GameObject& canvas, game::MainMenu& menu,
                           game::SongsOnOff& music) {
    GameObject& screen = ui::panel(e, &canvas, "Settings", false);
    screen.add_component<game::ToolKit_Firebase_Events>().FirebaseEvents = game::Events::SettingScreen;

    // Full volume in the scene, as the listener starts: start-up's move to the
    // stored volume then always goes through the slider's event.
    auto& volume = ui::slider(e, screen, "Volume", 0.0f, 1.0f, 1.0f);
    volume.on_value_changed.add_persistent_listener(
        [m = engine::Ref<game::MainMenu>(&menu), s = engine::Ref<engine::Slider>(&volume)](float) {
            m->MainMenu_Volume_Btn(s.get());
        });
    menu.mainMenu_Settings_Volume = &volume;

    GameObject& quality = e.create("Quality", &screen);
    auto& levels = quality.add_component<game::ToolKit_Quality>();
    const char* level_names[] = {"Low", "Medium", "High", "Ultra"};
    // The index ties everything together: i = 2 makes "Level2", captioned "High", and passes 2 to
    // both handlers. The bound must match the number of names, and reordering the names changes
    // which level a caption selects.
    for (int i = 0; i < 4; ++i) {
        auto& b = option(e, quality, "Level" + std::to_string(i), level_names[i]);
        b.on_click.add_persistent_listener(ui::bind(menu, [i](game::MainMenu& m) { m.MainMenu_Quality_Btn(i); }));
        b.on_click.add_persistent_listener(
            ui::bind(levels, [i](game::ToolKit_Quality& q) { q.ToolKit_Quality_Settings_Menu_Quality_Set_Btn(i); }));
        // Every level starts in the unselected colour, with no choice made here. The colour is
        // copied now, so a later change to the field does not reach these buttons by itself.
        b.game_object().get_component<engine::Image>()->color = menu.mainMenu_UnSelected_Color;
        // Both lists are filled in loop order, so position i in either one is the button that
        // sends i.
        menu.mainMenu_Quality_Btns.emplace_back(&b);
        levels.toolKit_Quality_Settings_Menu_Quality.emplace_back(&b.game_object());
    }

    GameObject& controls = e.create("Controls", &screen);
    auto& schemes = controls.add_component<game::ToolKit_Controls>();
    const char* scheme_names[] = {"Joystick", "Buttons", "Tilt"};
    // Same scheme as the quality levels, with one handler: "Tilt" is i = 2, sits at position 2 in
    // the list and passes 2.
    for (int i = 0; i < 3; ++i) {
        auto& b = option(e, controls, "Option" + std::to_string(i), scheme_names[i]);
        b.on_click.add_persistent_listener(
            ui::bind(schemes, [i](game::ToolKit_Controls& c) { c.ToolKit_Quality_Settings_Menu_Quality_Set_Btn(i); }));
        schemes.ToolKit_Controls_Settings_Menu_Quality.emplace_back(&b.game_object());
    }

    value_slider(e, screen, "Music", true, false);
    value_slider(e, screen, "Sound", false, true);
    ui::button(e, screen, "MusicOn", "Music on", ui::bind(music, [](game::SongsOnOff& s) { s.PlayRandomSong(); }));
    ui::button(e, screen, "MusicOff", "Music off", ui::bind(music, [](game::SongsOnOff& s) { s.StopSong(); }));

    // The consent dialog promises the choice can be changed here.
    ui::button(e, screen, "Privacy", "Privacy: ask my consent again",
               ui::bind(menu, [](game::MainMenu& m) { m.MainMenu_Privacy_Btn(); }));
    GameObject& note =
        ui::label(e, screen, "PrivacyNote", "Your consent will be asked on the next launch.").game_object();
    // Hidden at first; MainMenu holds the pointer through which it can be shown.
    note.set_active(false);
    menu.mainMenu_Privacy_Note = &note;

    ui::button(e, screen, "Back", "Back", ui::swap(screen, menu.mainmenupanal.get()));
    return screen;
}

}  // namespace scenes::menu
