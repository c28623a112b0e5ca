/*
 * Places, colours and captions a boot canvas whose objects already exist, finding each by its
 * path. The entry point sets the canvas and then handles the consent, splash and privacy screens,
 * passing over one that is not found. The names and option counts used here must match those the
 * builders create. It is meant to run once per canvas, since the added captions are new objects
 * each time.
 */
#include "scenes/boot/BootLayout.hpp"

#include <string>

#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"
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

// One question of the consent form in a column: the question with the
// drop-down that holds its answer beside it, the tick boxes in a list below,
// each with its tick mark at the left.
void place_question(GameObject* group, int options) {
    if (!group) return;
    constexpr float kWidth = 440.0f;
    place(at(*group, "Question"), Anchor::TopLeft, 0, 0, 200, 44);
    ui::ink(at(*group, "Question"), look::kLight);
    place(at(*group, "Dropdown"), Anchor::TopRight, 0, 2, 230, 40);
    for (int i = 0; i < options; ++i) {
        GameObject* box = at(*group, "Option" + std::to_string(i));
        if (!box) continue;
        // Rows are 52 high in steps of 62, leaving gaps of 10. Three options start at 60, 122 and
        // 184, and the last ends at 236, inside the 260-high panel.
        place(box, Anchor::TopLeft, 0, 60.0f + 62.0f * static_cast<float>(i), kWidth, 52);
        face(box, look::kCard);
        // The tick spans 14 to 40, so the label starts 12 after it; its width of 376 ends at 428,
        // 12 short of the box's edge.
        place(at(*box, "Label"), Anchor::Left, 52, 0, kWidth - 64, 52);
        GameObject* tick = at(*box, "Tick");
        place(tick, Anchor::Left, 14, 0, 26, 26);
        tint(tick, look::kGo);
    }
}

void place_consent(engine::EngineServices& e, GameObject& screens) {
    place(&screens, Anchor::Center, 0, 0, 0, 0);
    tint(&screens, look::kBackdrop);
    GameObject* form = at(screens, "ConsentForm");
    if (!form) return;
    place(form, Anchor::Center, 0, 0, 1040, 640);
    tint(form, look::kCard);
    place(at(*form, "Title"), Anchor::Top, 0, 16, 960, 72);
    place(at(*form, "Body"), Anchor::Top, 0, 92, 960, 48);
    ui::ink(at(*form, "Title"), look::kLight);
    ui::ink(at(*form, "Body"), look::kLight);

    GameObject* age = at(*form, "AgePanel");
    place(age, Anchor::TopLeft, 40, 156, 440, 260);
    // The count must match the options built: a smaller one leaves boxes unplaced, a larger one
    // logs an error for each missing box.
    place_question(age, 2);
    GameObject* region = at(*form, "GeographyPanel");
    // The negative offset moves in from the right edge. The columns cover 40 to 480 and 560 to
    // 1000 of the 1040-wide form, 80 apart.
    place(region, Anchor::TopRight, -40, 156, 440, 260);
    place_question(region, 3);

    // The form sends its answers by itself when the bar is full: the bar says so.
    ui::caption_at(e, *form, "BarCaption", "Your answers are sent when the bar is full", Anchor::Bottom, 0, -128, 800,
                   36);
    GameObject* bar = at(*form, "ProgressBar");
    // Measured up from the form's bottom edge, the button covers 20 to 76, the bar 92 to 120, and
    // the caption starts at 128, so none overlap.
    place(bar, Anchor::Bottom, 0, -92, 800, 28);
    tint(bar, look::kGo);
    GameObject* again = at(*form, "TryAgain");
    place(again, Anchor::Bottom, 0, -20, 280, 56);
    face(again, look::kButton);
}

void place_splash(engine::EngineServices& e, GameObject& splash) {
    // The picture fills the screen; the window shows a picture by its name.
    place(&splash, Anchor::Center, 0, 0, 0, 0);
    // Changes only the colour of the existing image, so the sprite set by the builder stays.
    tint(&splash, {0.10f, 0.18f, 0.36f, 1.0f});
    place(at(splash, "Title"), Anchor::Center, 0, -150, 900, 96);
    ui::ink(at(splash, "Title"), look::kGold);
    ui::caption_at(e, splash, "BarCaption", "Loading...", Anchor::Bottom, 0, -112, 800, 36);
    GameObject* bar = at(splash, "ProgressBar");
    place(bar, Anchor::Bottom, 0, -72, 800, 32);
    tint(bar, look::kGo);
}

void place_privacy(engine::EngineServices& e, GameObject& privacy) {
    // Dialog children are placed from the screen's centre, not from the card, which reaches 340 to
    // each side and 160 up and down.
    ui::place_dialog(&privacy, 680, 320);
    ui::caption_at(e, privacy, "Title", "Privacy policy", Anchor::Center, 0, -112, 600, 64);
    place(at(privacy, "Text"), Anchor::Center, 0, -22, 600, 80);
    ui::ink(at(privacy, "Text"), look::kLight);
    GameObject* accept = at(privacy, "Accept");
    // Accept and Decline sit 130 either side of the centre and are 220 wide, which leaves 40
    // between them.
    place(accept, Anchor::Center, -130, 90, 220, 64);
    face(accept, look::kGo);
    GameObject* decline = at(privacy, "Decline");
    place(decline, Anchor::Center, 130, 90, 220, 64);
    face(decline, look::kDanger);
}

}  // namespace

void place_boot_screens(engine::EngineServices& e, GameObject& canvas) {
    place(&canvas, Anchor::Center, 0, 0, 0, 0);
    tint(&canvas, look::kBackdrop);
    if (GameObject* consent = at(canvas, "ConsentScreens")) place_consent(e, *consent);
    if (GameObject* splash = at(canvas, "SplashScreen")) place_splash(e, *splash);
    if (GameObject* privacy = at(canvas, "PrivacyPolicy")) place_privacy(e, *privacy);
}

}  // namespace scenes
