/*
 * Computes desktop::Layout for small scenes and for the real Gameplay scene, and checks where
 * widgets land, which one the pointer hits and which button a shortcut clicks. A Layout is a
 * snapshot of the scene for one window size: compute() fills it, then rect_of(), hit() and
 * click_shortcut() read from it. A test that shows, hides or destroys something therefore computes
 * again before asking. World supplies the engine, the stored settings and the log that the click
 * tests look into.
 */
#include <gtest/gtest.h>

#include "desktop/Layout.hpp"
#include "desktop/UiView.hpp"
#include "engine/Engine.hpp"
#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"
#include "support/World.hpp"

namespace {

using desktop::Layout;
using desktop::PixelRect;
using engine::Anchor;
using engine::GameObject;
using testing_support::World;

// One widget placed straight on the canvas, the window it is laid out for and the pixels it must
// cover. A width or height of zero means filling the parent in that direction.
struct Case {
    const char* what;
    Anchor anchor;
    float x, y, w, h;  // canvas units
    int window_w, window_h;
    PixelRect expected;
};

// GoogleTest finds this by argument type and prints the case's name in its messages instead of the
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Carries no state of its own; it is there to hand a Case to the test body through GetParam().
class Anchored : public testing::TestWithParam<Case> {};

TEST_P(Anchored, LandsWhereItsAnchorOffsetAndSizeSay) {
    const Case& c = GetParam();
    World w;
    GameObject* widget = nullptr;
    w.build([&](engine::EngineServices& e) {
        GameObject& canvas = e.create("Canvas");
        widget = &e.create("Widget", &canvas);
        widget->add_component<engine::Image>();
        widget->add_component<engine::UiRect>(c.anchor, c.x, c.y, c.w, c.h);
    });
    Layout layout;
    // For TopRightHalf the window is 360 high against 720, so the scale is 0.5: the size becomes
    // 60x32, the offsets 12, and x is 640 - 12 - 60 = 568. For TopRightWide the height is still
    // 720, so the scale stays 1 and x is 1920 - 24 - 120 = 1776. A centred widget is placed by its
    // middle: 640 + 10 - 50 = 600.
    layout.compute(w.engine(), c.window_w, c.window_h);
    const PixelRect* r = layout.rect_of(*widget);
    // rect_of gives null for an object that was not laid out, so the test must stop here before
    // reading through the pointer.
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->x, c.expected.x);
    EXPECT_FLOAT_EQ(r->y, c.expected.y);
    EXPECT_FLOAT_EQ(r->w, c.expected.w);
    EXPECT_FLOAT_EQ(r->h, c.expected.h);
}

// At the reference size canvas units are pixels; at half size everything
// halves; a wider window keeps the height's scale and moves edge anchors out.
INSTANTIATE_TEST_SUITE_P(
    TwoWindowSizes, Anchored,
    testing::Values(Case{"TopLeft", Anchor::TopLeft, 24, 24, 160, 48, 1280, 720, {24, 24, 160, 48}},
                    Case{"TopRight", Anchor::TopRight, -24, 24, 120, 64, 1280, 720, {1136, 24, 120, 64}},
                    Case{"BottomRight", Anchor::BottomRight, -24, -24, 150, 64, 1280, 720, {1106, 632, 150, 64}},
                    Case{"Center", Anchor::Center, 10, 0, 100, 100, 1280, 720, {600, 310, 100, 100}},
                    Case{"Stretch", Anchor::Center, 0, 0, 0, 0, 1280, 720, {0, 0, 1280, 720}},
                    Case{"TopRightHalf", Anchor::TopRight, -24, 24, 120, 64, 640, 360, {568, 12, 60, 32}},
                    Case{"BottomHalf", Anchor::Bottom, 0, -10, 200, 40, 640, 360, {270, 335, 100, 20}},
                    Case{"LeftHalf", Anchor::Left, 8, 0, 100, 60, 640, 360, {4, 165, 50, 30}},
                    Case{"StretchHalf", Anchor::Center, 0, 0, 0, 0, 640, 360, {0, 0, 640, 360}},
                    Case{"TopRightWide", Anchor::TopRight, -24, 24, 120, 64, 1920, 720, {1776, 24, 120, 64}},
                    Case{"BarWide", Anchor::Top, 0, 0, 0, 50, 1920, 720, {0, 0, 1920, 50}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

TEST(Layout, ChildRectsAreRelativeToTheParentsRect) {
    World w;
    GameObject* child = nullptr;
    w.build([&](engine::EngineServices& e) {
        GameObject& popup = e.create("Popup");
        popup.add_component<engine::Image>();
        popup.add_component<engine::UiRect>(Anchor::Center, 0, 0, 400, 200);  // 440..840 x 260..460
        child = &e.create("Close", &popup);
        child->add_component<engine::Button>();
        child->add_component<engine::UiRect>(Anchor::TopRight, -10, 10, 40, 40);
    });
    Layout layout;
    layout.compute(w.engine(), 1280, 720);
    // The anchor is the popup's top right corner at 840, 260, not the window's: x is 840 - 10 - 40
    // = 790 and y is 260 + 10 = 270.
    EXPECT_EQ(*layout.rect_of(*child), (PixelRect{790, 270, 40, 40}));
}

TEST(Layout, WidgetsWithoutARectAreStackedInsideTheirParentInOrder) {
    World w;
    GameObject* panel = nullptr;
    std::vector<GameObject*> rows;
    GameObject* off = nullptr;
    w.build([&](engine::EngineServices& e) {
        panel = &e.create("Panel");
        panel->add_component<engine::Image>();
        panel->add_component<engine::UiRect>(Anchor::BottomLeft, 0, 0, 300, 400);
        // The rows get no UiRect, so their place and size are the layout's own choice. The test
        // therefore checks limits and order instead of exact pixels.
        for (const char* name : {"One", "Two", "Three"}) {
            rows.push_back(&e.create(name, panel));
            rows.back()->add_component<engine::Button>();
        }
        off = &e.create("Hidden", panel);
        off->add_component<engine::Text>();
        off->set_active(false);
        // A widget at the top with neither parent nor rect still gets a place on screen.
        e.create("Loose").add_component<engine::Text>().text = "hello";
    });
    for (auto [ww, wh] : {std::pair{1280, 720}, std::pair{640, 360}}) {
        Layout layout;
        layout.compute(w.engine(), ww, wh);
        const PixelRect p = *layout.rect_of(*panel);
        // Starts above the window, so that a first row at y = 0 would still pass.
        float last_y = -1;
        for (GameObject* r : rows) {
            const PixelRect* rr = layout.rect_of(*r);
            ASSERT_NE(rr, nullptr) << r->name();
            EXPECT_GE(rr->x, p.x);
            EXPECT_GE(rr->y, p.y);
            EXPECT_LE(rr->x + rr->w, p.x + p.w);
            EXPECT_LE(rr->y + rr->h, p.y + p.h);
            EXPECT_GT(rr->w, 0);
            EXPECT_GT(rr->h, 0);
            EXPECT_GT(rr->y, last_y) << "rows keep their scene order";
            // Keeps the row's bottom edge, not its top, so the next row must start below it and
            // the two cannot overlap.
            last_y = rr->y + rr->h;
        }
        EXPECT_EQ(layout.rect_of(*off), nullptr) << "a switched-off widget is not laid out";
        const PixelRect* loose = layout.rect_of(*w->find("Loose"));
        ASSERT_NE(loose, nullptr);
        EXPECT_TRUE(loose->w > 0 && loose->x >= 0 && loose->x + loose->w <= static_cast<float>(ww));
    }
}

TEST(Layout, APanelOverAButtonTakesThePointer) {
    World w;
    GameObject* panel = nullptr;
    w.build([&](engine::EngineServices& e) {
        GameObject& hud = e.create("Hud");
        hud.add_component<engine::Image>().color = engine::Color::clear();  // see-through overlay
        hud.add_component<engine::UiRect>(Anchor::Center, 0, 0, 0, 0);
        // At this size the button covers 1160..1260 across and 20..70 down, so the pointer at
        // 1200, 40 is inside it.
        GameObject& pause = e.create("PauseButton", &hud);
        pause.add_component<engine::Button>();
        pause.add_component<engine::UiRect>(Anchor::TopRight, -20, 20, 100, 50);
        panel = &e.create("PauseScreen");
        panel->add_component<engine::Image>();
        panel->add_component<engine::UiRect>(Anchor::Center, 0, 0, 0, 0);
        panel->set_active(false);
    });
    Layout layout;
    layout.compute(w.engine(), 1280, 720);
    // hit returns an index into nodes(), or -1 when no widget takes the pointer, so the sign must
    // be checked before it is used as an index.
    const int button = layout.hit(1200, 40);
    ASSERT_GE(button, 0);
    EXPECT_EQ(layout.nodes()[static_cast<std::size_t>(button)].object->name(), "PauseButton");
    EXPECT_EQ(layout.hit(600, 400), -1) << "a see-through overlay leaves the world to the pointer";

    panel->set_active(true);
    // Switching the panel on does not change the layout already computed; without this call the
    // pointer would still find the button.
    layout.compute(w.engine(), 1280, 720);
    const int top = layout.hit(1200, 40);
    ASSERT_GE(top, 0);
    // Both objects lie under the point. The screen was created after the Hud and lies over it, so
    // it takes the pointer although it has no Button.
    EXPECT_EQ(layout.nodes()[static_cast<std::size_t>(top)].object, panel);
}

// The real scene: every button, slider and drop-down the player may need is
// on screen at either size, and Esc pauses and resumes through its buttons.
TEST(Layout, GameplayWidgetsAreOnScreenAndEscPausesAndResumes) {
    World w;
    w.store().set_int("Tatorial", 1);  // normal play: the tutorial hides the pause button at first
    w.load("Gameplay");
    w.step();
    // The second size is 4:3 where the first is 16:9, so widgets have less width for the same
    // height.
    for (auto [ww, wh] : {std::pair{1280, 720}, std::pair{800, 600}}) {
        Layout layout;
        layout.compute(w.engine(), ww, wh);
        ASSERT_FALSE(layout.nodes().empty());
        for (const auto& n : layout.nodes()) {
            // The bounds are checked just for objects with a Button, as a picture or a text may
            // reach past the window.
            if (!n.object->get_component<engine::Button>()) continue;
            EXPECT_GT(n.rect.w, 0) << n.object->name();
            EXPECT_GT(n.rect.h, 0) << n.object->name();
            EXPECT_GE(n.rect.x, 0) << n.object->name();
            EXPECT_GE(n.rect.y, 0) << n.object->name();
            EXPECT_LE(n.rect.x + n.rect.w, static_cast<float>(ww)) << n.object->name();
            EXPECT_LE(n.rect.y + n.rect.h, static_cast<float>(wh)) << n.object->name();
        }
    }
    Layout layout;
    layout.compute(w.engine(), 1280, 720);
    GameObject* pause_screen = nullptr;
    // The pause screen starts switched off, so it is picked by name from the full list of objects.
    for (const auto& o : w->objects())
        if (o->name() == "PauseScreen") pause_screen = o.get();
    ASSERT_NE(pause_screen, nullptr);
    ASSERT_FALSE(pause_screen->active_self());

    ASSERT_TRUE(desktop::click_shortcut(w.engine(), layout, "Back"));
    EXPECT_TRUE(pause_screen->active_self());
    // A time scale of zero is what pausing means to the game: the click has to run the button's
    // real action, not just show the screen.
    EXPECT_EQ(w->time().time_scale(), 0.0f);
    EXPECT_TRUE(w.logged("desktop: clicked 'PauseButton'"));

    w.step();
    // The pause screen is now showing but the old layout knows nothing of it, so the layout is
    // computed again before the second Esc. The same action then reaches Resume instead of
    // PauseButton.
    layout.compute(w.engine(), 1280, 720);
    ASSERT_TRUE(desktop::click_shortcut(w.engine(), layout, "Back")) << "the pause screen's Resume is on top now";
    EXPECT_FALSE(pause_screen->active_self());
    EXPECT_EQ(w->time().time_scale(), 1.0f);
    EXPECT_TRUE(w.logged("desktop: clicked 'Resume'"));

    // An action that no button answers to reports false.
    EXPECT_FALSE(desktop::click_shortcut(w.engine(), layout, "NoSuchAction"));
}

// An interstitial over the pause screen: Esc cannot reach the Resume it
// covers (the game would play on behind the ad), and works again once it closes.
TEST(Layout, EscDoesNotClickAButtonAFullScreenAdCovers) {
    World w;
    w.store().set_int("Tatorial", 1);
    w.load("Gameplay");
    w.step();
    Layout layout;
    layout.compute(w.engine(), 1280, 720);
    // The first Esc pauses the game, which puts Resume on screen for the ad to cover.
    ASSERT_TRUE(desktop::click_shortcut(w.engine(), layout, "Back"));
    w.step();
    GameObject* pause_screen = w->find("PauseScreen");
    ASSERT_TRUE(pause_screen && pause_screen->active_self());

    GameObject& ad = w->create("FullScreenAd");  // as the ad network draws one: a picture over everything
    ad.set_layer(w->layers().index("UI"));
    // All zeros around the centre stretch the picture over the whole window, so it covers Resume
    // wherever that lies.
    ad.add_component<engine::UiRect>(Anchor::Center, 0.0f, 0.0f, 0.0f, 0.0f);
    ad.add_component<engine::Image>();
    w.step();
    layout.compute(w.engine(), 1280, 720);
    EXPECT_FALSE(desktop::click_shortcut(w.engine(), layout, "Back"));
    // A false result is not enough: the screen, the time scale and the log together show that
    // nothing was clicked behind the picture.
    EXPECT_TRUE(pause_screen->active_self());
    EXPECT_EQ(w->time().time_scale(), 0.0f);
    EXPECT_FALSE(w.logged("desktop: clicked 'Resume'"));

    w->destroy(ad);
    w.step();
    // The layout's nodes point to scene objects, so it has to be rebuilt once the ad is destroyed.
    // With the cover gone the same call reaches Resume again.
    layout.compute(w.engine(), 1280, 720);
    EXPECT_TRUE(desktop::click_shortcut(w.engine(), layout, "Back"));
    EXPECT_FALSE(pause_screen->active_self());
}

}  // namespace
