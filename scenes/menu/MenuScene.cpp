/*
 * Builds the whole menu scene in one call: camera, music, the MainMenu component, then a canvas
 * whose screens and dialogs are connected to it. Control comes back through button listeners bound
 * to MainMenu, while MainMenu gets pointers to the labels, panels and popups created here. The
 * order of steps matters: the main panel must be stored in MainMenu before the settings are built,
 * and the layout pass comes after all the screens.
 */
#include "scenes/menu/MenuScene.hpp"

#include <memory>

#include "engine/Audio.hpp"
#include "engine/Camera.hpp"
#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "game/core/Keys.hpp"
#include "game/frontend/MainMenu.hpp"
#include "game/ads/MainMenu_Ads.hpp"
#include "game/frontend/Ondisable.hpp"
#include "game/frontend/SongsOnOff.hpp"
#include "game/frontend/ToolKit_Firebase_Events.hpp"
#include "scenes/Sounds.hpp"
#include "scenes/UiBuilders.hpp"
#include "scenes/menu/MenuAds.hpp"
#include "scenes/menu/MenuLayout.hpp"
#include "scenes/menu/MenuParts.hpp"

namespace scenes {

namespace {

using engine::GameObject;

void screen_event(GameObject& o, game::Events screen) {
    o.add_component<game::ToolKit_Firebase_Events>().FirebaseEvents = screen;
}

// One AudioSource serves the three songs, and the relay on the same object turns enabling and
// disabling it into PlayRandomSong and StopSong. The returned component is also what the Music on
// and Music off buttons in the settings drive, so both routes act on the same source.
game::SongsOnOff& build_music(engine::EngineServices& e) {
    GameObject& o = e.create("Music");
    auto& source = o.add_component<engine::AudioSource>();
    source.loop = true;
    source.group = engine::AudioGroup::Music;
    // Menu music is not positioned in the world, so its loudness does not depend on where the
    // camera stands.
    source.spatial = false;
    auto& songs = o.add_component<game::SongsOnOff>();
    for (const char* name : {"menu_theme_a", "menu_theme_b", "menu_theme_c"}) songs.audioClips.push_back(sound(name));
    // Set here as well, so the relay below can start a song before the first frame.
    songs.audioSource = &source;
    auto& relay = o.add_component<game::Ondisable>();
    relay.OnEnableEvent.add_persistent_listener(ui::bind(songs, [](game::SongsOnOff& s) { s.PlayRandomSong(); }));
    relay.OnDisableEvent.add_persistent_listener(ui::bind(songs, [](game::SongsOnOff& s) { s.StopSong(); }));
    return songs;
}

}  // namespace

// Screens are created before the buttons that open them, because ui::swap and ui::show take the
// target object when the button is made.
void build_menu(engine::EngineServices& e) {
    using namespace menu;
    // Read before MainMenu's first frame marks the first visit.
    const bool first_visit = e.store().get_int(game::Keys::GameFirstPlay) == 0;

    GameObject& camera = e.create("MenuCamera");
    camera.add_component<engine::Camera>();
    camera.set_position({0.0f, 1.6f, -4.0f});

    game::SongsOnOff& music = build_music(e);

    GameObject& menu_object = e.create("MainMenu");
    auto& menu = menu_object.add_component<game::MainMenu>();

    GameObject& canvas = e.create("Canvas");
    canvas.set_layer(e.layers().index("UI"));

    // ---- coins, on top of every screen
    GameObject& top = e.create("TopBar", &canvas);
    menu.mainMenu_Total_Money = &ui::label(e, top, "Coins", "0");
    ui::button(e, top, "GetCoins", "+1000 coins (watch an ad)",
               ui::bind(menu, [](game::MainMenu& m) { m.rewardMoney(); }));

    // ---- the main panel
    GameObject& main = ui::panel(e, &canvas, "MainMenu");
    screen_event(main, game::Events::MenuScreen);
    // build_settings reads this pointer to wire its Back button, so it has to be set before that
    // call.
    menu.mainmenupanal = &main;
    ui::button(e, main, "Play", "Play", ui::bind(menu, [](game::MainMenu& m) { m.MainMenu_Play_Btn(); }));
    game::MainMenu_Ads& menu_ads = build_menu_ads(e, canvas, main);
    // The medium rectangle belongs to the main panel: it shows while the
    // panel does and goes with it (to the shop, the settings, another scene).
    auto& mrec = main.add_component<game::Ondisable>();
    // The ads component is returned by build_menu_ads, so these listeners can be bound only after
    // it. Tying them to the panel's enable and disable events means code that switches the panel
    // needs no ad calls of its own.
    mrec.OnEnableEvent.add_persistent_listener(
        ui::bind(menu_ads, [](game::MainMenu_Ads& a) { a.Applovin_Show_MREC_Ad(); }));
    mrec.OnDisableEvent.add_persistent_listener(
        ui::bind(menu_ads, [](game::MainMenu_Ads& a) { a.Applovin_Hide_MREC_Ad(); }));

    build_character_selection(e, canvas, menu);
    GameObject& settings = build_settings(e, canvas, menu, music);
    ui::button(e, main, "Settings", "Settings", ui::swap(main, settings));
    GameObject& toolkit = build_template_screens(e, canvas);
    ui::button(e, main, "Modes", "Modes", ui::show(toolkit, true));

    // The dialog starts hidden and opens over the main panel, which stays active underneath. "No"
    // therefore has nothing to restore and just hides the dialog.
    GameObject& exit = ui::dialog(e, &canvas, "ExitConfirm", false);
    screen_event(exit, game::Events::ExitScreen);
    ui::label(e, exit, "Text", "Leave Brisko City?");
    ui::button(e, exit, "Yes", "Yes", ui::bind(menu, [](game::MainMenu& m) { m.MainMenu_Exit_Yes_Btn(); }));
    ui::button(e, exit, "No", "No", ui::show(exit, false));
    ui::button(e, main, "Exit", "Exit", ui::show(exit, true));

    // ---- popups
    GameObject& broke = ui::dialog(e, &canvas, "InsufficientCoins", false);
    ui::label(e, broke, "Text", "Not enough coins");
    ui::button(e, broke, "Close", "OK", ui::show(broke, false));
    // Closing the popup brings the showroom back.
    broke.add_component<game::Ondisable>().OnDisableEvent.add_persistent_listener(
        [player = engine::Ref<GameObject>(menu.Player)] {
            // The reference was copied from menu.Player when the listener was added, so Player has
            // to be filled in before this point and a later change to it is not followed. The test
            // covers an empty reference.
            if (player) player->set_active(true);
        });
    menu.InsufficentCoinsPopup = &broke;

    GameObject& granted = ui::dialog(e, &canvas, "RewardGranted", false);
    ui::label(e, granted, "Text", "Reward has been granted");
    ui::button(e, granted, "Close", "OK", ui::show(granted, false));
    menu.RewardHasBeenGranted = &granted;

    // The flag was read at the top of the function; reading the store here instead would make the
    // choice depend on whatever had run in between.
    if (first_visit) build_intro(e, canvas);
    // Runs last so that the screens, the popups and, on a first visit, the intro are already under
    // the canvas when they are placed.
    place_menu_screens(e, canvas, menu);
}

}  // namespace scenes
