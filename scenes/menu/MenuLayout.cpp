/*
 * Places and colours the menu screens after other builders have created them, and adds the titles
 * and captions they lack. `place_menu_screens` looks each screen up by name under the canvas and
 * passes it to that screen's own function, which finds its children the same way; object names are
 * therefore the contract with the builders, and a renamed object loses its layout. Offsets run
 * from the named anchor with x to the right and y downward, so bottom and right anchors take
 * negative values to move inward. Once placed, the screens need no further work here, except the
 * shop's name strip, which updates itself every frame.
 */
#include "scenes/menu/MenuLayout.hpp"

#include <string>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"
#include "game/frontend/MainMenu.hpp"
#include "scenes/CharacterRoster.hpp"
#include "scenes/UiBuilders.hpp"

namespace scenes {

namespace {

using engine::Anchor;
using engine::GameObject;
using ui::at;
using ui::face;
using ui::place;
using ui::tint;
namespace look = ui::look;

// The shop names the character on show under the model: the shapes on the
// turntable alone do not say who is who.
class ShowroomName : public engine::Behaviour {
public:
    engine::Ref<GameObject> showroom{"showroom"};
    engine::Ref<engine::Text> text{"text"};

    void update() override {
        // Asks the models themselves which one is active instead of following the menu's
        // selection, so the name matches what is visible however it was switched. If none is
        // active the last name stays; if several were, the highest index would win.
        for (std::size_t i = 0; i < kCharacters.size(); ++i) {
            const GameObject* model = showroom->find_child("Character" + std::to_string(i));
            if (model && model->active_self()) text->text = kCharacters[i].name;
        }
    }
};

void title(engine::EngineServices& e, GameObject& screen, const char* text) {
    ui::caption_at(e, screen, "Title", text, Anchor::TopLeft, 32, 20, 520, 60);
}

// `place` sets the rectangle and `face` the colour, so a caller that must keep a button's present
// colour uses `place` alone.
void button(GameObject* b, Anchor a, float x, float y, float w, float h, engine::Color c) {
    place(b, a, x, y, w, h);
    face(b, c);
}

void back_button(GameObject& screen, const char* name = "Back") {
    button(at(screen, name), Anchor::BottomLeft, 24, -24, 160, 64, look::kButton);
}

// A full-screen panel that lets the canvas's backdrop show through.
void see_through(GameObject* screen) {
    // A width and height of 0 stand for filling the parent, here and wherever else a whole screen
    // is placed.
    place(screen, Anchor::Center, 0, 0, 0, 0);
    tint(screen, look::kClear);
}

void place_top_bar(GameObject& canvas) {
    GameObject* top = at(canvas, "TopBar");
    if (!top) return;
    // The bar's 400 units are used up exactly: 150 for the coins, a gap of 16 and 234 for the
    // button. The button's offset of -166 is the coins' width plus that gap, so widening one means
    // changing the others.
    place(top, Anchor::TopRight, -24, 20, 400, 60);
    GameObject* coins = at(*top, "Coins");
    place(coins, Anchor::TopRight, 0, 0, 150, 60);
    tint(coins, look::kCard);
    ui::ink(coins, look::kGold);
    button(at(*top, "GetCoins"), Anchor::TopRight, -166, 0, 234, 60, look::kAd);
}

void place_main(engine::EngineServices& e, GameObject& main) {
    see_through(&main);
    ui::caption_at(e, main, "Title", "BRISKO CITY", Anchor::Top, 0, 120, 800, 96, look::kGold);
    button(at(main, "Play"), Anchor::Center, 0, 10, 380, 100, look::kGo);
    button(at(main, "Settings"), Anchor::Center, -240, 150, 220, 64, look::kButton);
    button(at(main, "Modes"), Anchor::Center, 0, 150, 220, 64, look::kButton);
    button(at(main, "Exit"), Anchor::Center, 240, 150, 220, 64, look::kDanger);
}

void place_shop(engine::EngineServices& e, GameObject& shop, game::MainMenu& menu) {
    see_through(&shop);
    title(e, shop, "Choose your character");

    // The character in the middle, seen through the menu on its turntable, with
    // the arrows either side and its name on a strip over its head.
    GameObject& portrait = ui::panel(e, &shop, "Portrait");
    place(&portrait, Anchor::Center, 0, -200, 300, 44);
    tint(&portrait, look::kCard);
    auto& name = portrait.add_component<engine::Text>();
    name.color = look::kLight;
    auto& shows = portrait.add_component<ShowroomName>();
    // `ShowroomName` uses this reference without a check on every update, so the character shop
    // has to be built, and the menu's `Player` set, before this runs.
    shows.showroom = menu.Player.try_get();
    shows.text = &name;
    button(at(shop, "Left"), Anchor::Center, -200, -40, 88, 140, look::kButton);
    button(at(shop, "Right"), Anchor::Center, 200, -40, 88, 140, look::kButton);

    // The four statistics as labelled bars, at the left.
    if (GameObject* stats = at(shop, "Stats")) {
        place(stats, Anchor::Left, 40, -40, 320, 264);
        tint(stats, look::kCard);
        const char* names[] = {"Health", "Power", "Speed", "Bounty"};
        // Rows are 60 apart, at y = 16, 76, 136 and 196. The last caption ends at 196 + 48 = 244,
        // inside the card's height of 264; a fifth row would need a taller card.
        for (int i = 0; i < 4; ++i) {
            const float y = 16.0f + 60.0f * static_cast<float>(i);
            ui::caption_at(e, *stats, (std::string(names[i]) + "Label").c_str(), names[i], Anchor::TopLeft, 12, y, 88,
                           48);
            // The slider is 40 high beside a caption of 48, so y + 4 centres it on its row. It
            // starts at 108, 8 past the caption's right edge at 12 + 88.
            place(at(*stats, names[i]), Anchor::TopLeft, 108, y + 4, 196, 40);
        }
    }

    // Buying or playing at the right.
    button(at(shop, "Select"), Anchor::Right, -40, -40, 280, 96, look::kGo);
    // The same rectangle as Select: the two take turns, and the menu's switching decides which one
    // the player sees.
    button(at(shop, "Buy"), Anchor::Right, -40, -40, 280, 96, look::kBuy);
    if (GameObject* price = at(shop, "PricePanel")) {
        place(price, Anchor::Right, -40, 84, 280, 136);
        tint(price, look::kCard);
        place(at(*price, "Price"), Anchor::Top, 0, 8, 260, 52);
        ui::ink(at(*price, "Price"), look::kGold);
        button(at(*price, "UnlockByAd"), Anchor::Bottom, 0, -12, 256, 60, look::kAd);
    }

    // The roster along the bottom; the highlight is a bar under the chosen one.
    if (GameObject* grid = at(shop, "Grid")) {
        // The width fits four buttons of 200 at a pitch of 216: 3 * 216 + 200 = 848. More
        // characters would run past the strip's right end.
        place(grid, Anchor::Bottom, 0, -96, 848, 72);
        for (std::size_t i = 0; i < kCharacters.size(); ++i) {
            GameObject* pick = at(*grid, "Character" + std::to_string(i));
            button(pick, Anchor::TopLeft, 216.0f * static_cast<float>(i), 0, 200, 72, look::kButton);
            // The highlight is a child of the button, so without the button there is nothing to
            // search in.
            if (!pick) continue;
            GameObject* highlight = at(*pick, "Highlight");
            place(highlight, Anchor::Bottom, 0, -6, 150, 6);
            tint(highlight, look::kGold);
        }
    }
    back_button(shop);
}

// A slider with its name at the left and, when it has one, its value text at the right.
void slider_row(engine::EngineServices& e, GameObject& screen, const char* name, const char* text, float y) {
    ui::caption_at(e, screen, (std::string(name) + "Label").c_str(), text, Anchor::TopLeft, 80, y, 160, 56);
    GameObject* slider = at(screen, name);
    place(slider, Anchor::TopLeft, 250, y, 320, 56);
    // A slider may come without a value text, and a missing slider gives null here as well, so
    // both cases skip the block.
    if (GameObject* value = slider ? slider->find_child("Value") : nullptr) {
        // The right edge lies 90 beyond the slider's. With the slider ending at 250 + 320 = 570,
        // the text covers 580 to 660 and stays clear of the options column at 720.
        place(value, Anchor::Right, 90, 0, 80, 56);
        ui::ink(value, look::kLight);
    }
}

// A row of choices whose chosen one carries a mark, a bar along its bottom.
void option_row(GameObject* row, float y, const char* prefix, int count, float w) {
    if (!row) return;
    place(row, Anchor::TopLeft, 720, y, 480, 60);
    for (int i = 0; i < count; ++i) {
        GameObject* option = at(*row, prefix + std::to_string(i));
        // Each option is followed by a gap of 16. Four quality levels of 108 fill the row exactly,
        // 4 * 108 + 3 * 16 = 480, and three control options of 149 come to 479.
        place(option, Anchor::TopLeft, (w + 16.0f) * static_cast<float>(i), 0, w, 60);
        if (!option) continue;
        GameObject* mark = at(*option, "Mark");
        place(mark, Anchor::Bottom, 0, -6, w * 0.6f, 6);
        tint(mark, look::kGold);
    }
}

void place_settings(engine::EngineServices& e, GameObject& settings) {
    // Rows of labels and sliders read better on a plain ground than over the showroom.
    place(&settings, Anchor::Center, 0, 0, 0, 0);
    tint(&settings, look::kBackdrop);
    title(e, settings, "Settings");
    slider_row(e, settings, "Volume", "Volume", 150);
    slider_row(e, settings, "Music", "Music", 226);
    slider_row(e, settings, "Sound", "Sound", 302);
    // The two music buttons span 250 to 570, the same left and right edges as the sliders above
    // them.
    button(at(settings, "MusicOn"), Anchor::TopLeft, 250, 378, 150, 56, look::kButton);
    button(at(settings, "MusicOff"), Anchor::TopLeft, 420, 378, 150, 56, look::kButton);
    // The option buttons keep the colours the menu gives them as they are chosen.
    ui::caption_at(e, settings, "QualityLabel", "Graphics quality", Anchor::TopLeft, 720, 140, 480, 52);
    option_row(at(settings, "Quality"), 196, "Level", 4, 108);
    ui::caption_at(e, settings, "ControlsLabel", "Controls", Anchor::TopLeft, 720, 272, 480, 52);
    option_row(at(settings, "Controls"), 328, "Option", 3, 149);
    button(at(settings, "Privacy"), Anchor::TopLeft, 720, 420, 480, 56, look::kButton);
    place(at(settings, "PrivacyNote"), Anchor::TopLeft, 720, 486, 480, 44);
    back_button(settings);
}

// A dialog's question above its buttons, which sit side by side on its card.
void place_question(GameObject* dialog, const char* yes, engine::Color yes_colour, const char* no,
                    engine::Color no_colour) {
    if (!dialog) return;
    ui::place_dialog(dialog, 560, 260);
    place(at(*dialog, "Text"), Anchor::Center, 0, -50, 500, 64);
    ui::ink(at(*dialog, "Text"), look::kLight);
    // With no second answer the single button sits in the middle and `no_colour` goes unused,
    // which is why such callers pass an empty colour.
    if (!no) {
        button(at(*dialog, yes), Anchor::Center, 0, 60, 200, 64, yes_colour);
        return;
    }
    button(at(*dialog, yes), Anchor::Center, -120, 60, 200, 64, yes_colour);
    button(at(*dialog, no), Anchor::Center, 120, 60, 200, 64, no_colour);
}

void place_template_screens(engine::EngineServices& e, GameObject& root) {
    place(&root, Anchor::Center, 0, 0, 0, 0);
    tint(&root, look::kBackdrop);
    struct Screen {
        const char* name;
        const char* title;
    };
    // Exit is not listed because it is no titled screen: it gets a card with a question further
    // down.
    constexpr Screen kScreens[] = {
        {"Main", "Game modes"},
        {"Settings", "Settings"},
        {"Mode", "Choose a mode"},
        {"Weather", "Choose the weather"},
        {"Environment", "Choose a place"},
        {"Difficulty", "Choose the difficulty"},
        {"Garage", "Garage"},
        {"Levels", "Levels"},
        {"Store", "Store"},
        {"CoinShop", "Coin shop"},
        {"Loading", "Loading..."},
    };
    // Screens absent from the root are passed over, so the table may name more than a given root
    // holds.
    for (const Screen& s : kScreens) {
        GameObject* screen = at(root, s.name);
        if (!screen) continue;
        see_through(screen);
        title(e, *screen, s.title);
    }

    if (GameObject* main = at(root, "Main")) {
        button(at(*main, "Play"), Anchor::Center, 0, -30, 360, 96, look::kGo);
        const char* row[] = {"Settings", "RateUs", "MoreGames", "PrivacyPolicy", "Exit"};
        // Five buttons of 200 at a pitch of 216 are centred on the screen: x = -432, -216, 0, 216
        // and 432. The last, index 4, is Exit and takes the danger colour.
        for (int i = 0; i < 5; ++i)
            button(at(*main, row[i]), Anchor::Center, -432.0f + 216.0f * static_cast<float>(i), 110, 200, 64,
                   i == 4 ? look::kDanger : look::kButton);
        button(at(*main, "Close"), Anchor::TopRight, -24, 24, 160, 64, look::kButton);
    }
    if (GameObject* settings = at(root, "Settings")) back_button(*settings);
    if (GameObject* exit = at(root, "Exit")) {
        see_through(exit);
        // The card, text and buttons are each placed from the screen's centre, with the same
        // measures `place_question` uses, so this looks like the other two-button dialogs.
        place(at(*exit, "Card"), Anchor::Center, 0, 0, 560, 260);
        tint(at(*exit, "Card"), look::kDialog);
        ui::caption_at(e, *exit, "Text", "Leave the game?", Anchor::Center, 0, -50, 500, 64);
        button(at(*exit, "Yes"), Anchor::Center, -120, 60, 200, 64, look::kDanger);
        button(at(*exit, "Back"), Anchor::Center, 120, 60, 200, 64, look::kButton);
    }
    struct Choices {
        const char* screen;
        int count;
    };
    // The screen's name is also the prefix of its buttons, so "Mode" with a count of 3 covers
    // "Mode0" to "Mode2".
    for (const Choices& c :
         {Choices{"Mode", 3}, Choices{"Weather", 3}, Choices{"Environment", 3}, Choices{"Difficulty", 4}}) {
        GameObject* screen = at(root, c.screen);
        if (!screen) continue;
        // Half the pitch of 260 for every gap, which centres the row: three choices start at -260
        // and end at 260, four start at -390 and end at 390.
        const float first = -130.0f * static_cast<float>(c.count - 1);
        for (int i = 0; i < c.count; ++i)
            button(at(*screen, c.screen + std::to_string(i)), Anchor::Center, first + 260.0f * static_cast<float>(i), 0,
                   240, 96, look::kButton);
        back_button(*screen);
    }
    if (GameObject* garage = at(root, "Garage")) {
        button(at(*garage, "Next"), Anchor::Center, 0, 0, 240, 96, look::kButton);
        button(at(*garage, "Close"), Anchor::TopRight, -24, 24, 160, 64, look::kButton);
    }
}

}  // namespace

// Run this once, after the screens are built: it finds them by name, and it also creates objects
// such as the shop's portrait strip, which a second run would add again.
void place_menu_screens(engine::EngineServices& e, GameObject& canvas, game::MainMenu& menu) {
    // The menu camera's showroom shows through wherever a screen leaves room.
    place(&canvas, Anchor::Center, 0, 0, 0, 0);
    tint(&canvas, look::kClear);
    place_top_bar(canvas);
    if (GameObject* main = at(canvas, "MainMenu")) place_main(e, *main);
    if (GameObject* shop = at(canvas, "CharacterSelection")) place_shop(e, *shop, menu);
    if (GameObject* settings = at(canvas, "Settings")) place_settings(e, *settings);
    if (GameObject* toolkit = at(canvas, "ToolKit")) place_template_screens(e, *toolkit);

    // Laid out by hand because `place_question` has no room for a title and sizes its card for a
    // shorter text.
    if (GameObject* prompt = at(canvas, "MenuPrivacyPrompt")) {
        ui::place_dialog(prompt, 680, 320);
        ui::caption_at(e, *prompt, "Title", "Privacy policy", Anchor::Center, 0, -112, 600, 64);
        place(at(*prompt, "Text"), Anchor::Center, 0, -22, 600, 80);
        ui::ink(at(*prompt, "Text"), look::kLight);
        button(at(*prompt, "Accept"), Anchor::Center, -130, 90, 220, 64, look::kGo);
        button(at(*prompt, "Reject"), Anchor::Center, 130, 90, 220, 64, look::kDanger);
    }
    place_question(at(canvas, "ExitConfirm"), "Yes", look::kDanger, "No", look::kButton);
    place_question(at(canvas, "InsufficientCoins"), "Close", look::kButton, nullptr, {});
    place_question(at(canvas, "RewardGranted"), "Close", look::kGo, nullptr, {});

    // Waits cover everything.
    for (const char* name : {"AdWait", "Loading"}) {
        GameObject* wait = at(canvas, name);
        // `place` and `tint` get the pointer before it is tested, so this relies on both accepting
        // null; the test guards only the lookup inside the panel.
        place(wait, Anchor::Center, 0, 0, 0, 0);
        tint(wait, look::kBackdrop);
        if (!wait) continue;
        place(at(*wait, "Text"), Anchor::Center, 0, 0, 600, 72);
        ui::ink(at(*wait, "Text"), look::kLight);
    }

    // The intro's subtitles over the menu, the way out in the corner. Only on a first visit.
    if (GameObject* intro = canvas.find_child("Intro")) {
        // Only placed, not tinted, so the intro keeps the half-transparent black its builder gave
        // it and the menu stays visible behind.
        place(intro, Anchor::Center, 0, 0, 0, 0);
        // Raised 110 from the bottom so the line stays above the Skip button, whose top is at 24 +
        // 64 = 88.
        place(at(*intro, "Subtitle"), Anchor::Bottom, 0, -110, 1000, 72);
        button(at(*intro, "Skip"), Anchor::BottomRight, -24, -24, 160, 64, look::kButton);
    }
}

}  // namespace scenes
