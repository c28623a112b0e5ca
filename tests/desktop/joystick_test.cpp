/*
 * Drives the on-screen desktop::Joystick with synthetic mouse events and reads the result from the
 * Horizontal and Vertical axes. Hud builds the scene and keeps a Layout of it; the stick takes its
 * position from that layout through place(), and handle() returns whether it took an event. After
 * a change to the scene the order is relayout(), then place(), because neither the layout nor the
 * stick follows the scene by itself. The tests cover dragging, presses that belong to something
 * else, and the pad vanishing while held.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "desktop/Joystick.hpp"
#include "desktop/Layout.hpp"
#include "engine/Engine.hpp"
#include "engine/InputRecorder.hpp"
#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"
#include "support/World.hpp"

namespace {

using desktop::Joystick;
using desktop::Layout;
using engine::Anchor;
using engine::GameObject;
using testing_support::World;

// SDL keeps motion and button events in different members of one union, so the type decides where
// the coordinates go. They are cut to whole pixels, which is why the axis checks after a drag
// allow some tolerance.
SDL_Event mouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<Sint32>(x);
        e.motion.y = static_cast<Sint32>(y);
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(x);
        e.button.y = static_cast<Sint32>(y);
    }
    return e;
}

// The on-foot overlay, see-through as the city's is, with the walking pad
// among its controls, and a button over the pad's left edge.
struct Hud {
    World w;
    GameObject* on_foot = nullptr;
    GameObject* pad = nullptr;
    Layout layout;
    // At 1280x720 the pad covers 24..160 across and 560..696 down, since its bottom edge sits 24
    // above the window's. The overlay has a size of zero, which stretches it over the whole
    // canvas.
    Hud() {
        w.build([&](engine::EngineServices& e) {
            GameObject& canvas = e.create("Canvas");
            on_foot = &e.create("PlayerControls", &canvas);
            on_foot->add_component<engine::Image>().color = {0, 0, 0, 0};
            on_foot->add_component<engine::UiRect>(Anchor::Center, 0, 0, 0, 0);
            pad = &e.create("Gamepad", on_foot);
            pad->add_component<engine::UiRect>(Anchor::BottomLeft, 24, -24, 136, 136);
            GameObject& button = e.create("Covering", on_foot);
            button.add_component<engine::Image>();
            button.add_component<engine::Button>();
            button.add_component<engine::UiRect>(Anchor::BottomLeft, 0, -60, 40, 40);
        });
        relayout();
    }
    // The layout is a snapshot: call this again after switching an object on or off, and then
    // place the stick anew.
    void relayout() { layout.compute(w.engine(), 1280, 720); }
    float h() { return w.engine().input().get_axis("Horizontal"); }
    float v() { return w.engine().input().get_axis("Vertical"); }
};

TEST(Joystick, ADragPushesTheAxesByTheKnobsOffsetAndLettingGoCentresThem) {
    Hud hud;
    std::ostringstream recorded;
    engine::InputRecorder recorder(hud.w.engine(), recorded);
    Joystick stick(&recorder);
    engine::Input& input = hud.w->input();
    stick.place(hud.layout, 720, input);
    ASSERT_TRUE(stick.shown());
    const float cx = stick.centre_x(), cy = stick.centre_y(), r = stick.radius();
    EXPECT_GT(r, 30.0f);
    EXPECT_LT(cy + r, 720.0f) << "on screen";

    // A press at the centre pushes nothing; the drag does, up the screen being ahead.
    EXPECT_TRUE(stick.handle(mouse(SDL_MOUSEBUTTONDOWN, cx, cy), hud.layout, input));
    EXPECT_EQ(hud.h(), 0.0f);
    EXPECT_EQ(hud.v(), 0.0f);
    struct Drag {
        float dx, dy, h, v;
    };
    // Offsets are divided by the radius, with screen y turned round so that up is positive: half a
    // radius up gives 0.5. Past the rim the push is held to length 1, so 3r right and 3r up gives
    // about 0.707 on each axis rather than 1 on both. A twentieth of a radius is too small to
    // count and gives zero.
    for (const Drag& d : {Drag{0, -r / 2, 0, 0.5f}, Drag{r / 2, 0, 0.5f, 0}, Drag{0, 3 * r, 0, -1.0f},
                          Drag{3 * r, -3 * r, 0.70710677f, 0.70710677f}, Drag{r * 0.05f, 0, 0, 0}}) {
        EXPECT_TRUE(stick.handle(mouse(SDL_MOUSEMOTION, cx + d.dx, cy + d.dy), hud.layout, input));
        EXPECT_NEAR(hud.h(), d.h, 0.02f) << d.dx << "," << d.dy;
        EXPECT_NEAR(hud.v(), d.v, 0.02f) << d.dx << "," << d.dy;
    }
    // Pushes fully to the right first, so that the zero read after the release shows the stick
    // centring and not a leftover from the last drag.
    EXPECT_TRUE(stick.handle(mouse(SDL_MOUSEMOTION, cx + 3 * r, cy), hud.layout, input));
    EXPECT_TRUE(stick.handle(mouse(SDL_MOUSEBUTTONUP, cx + 3 * r, cy), hud.layout, input));
    EXPECT_EQ(hud.h(), 0.0f);
    EXPECT_FALSE(stick.handle(mouse(SDL_MOUSEMOTION, cx + r / 2, cy), hud.layout, input)) << "let go: moves nothing";
    EXPECT_EQ(hud.h(), 0.0f);
    // Every value it handed the game went to the recording too.
    recorder.record_frame(hud.w.dt());
    // The frame has to be recorded and the recording finished before its text is read.
    recorder.finish();
    EXPECT_NE(recorded.str().find("axis Vertical -1\n"), std::string::npos) << recorded.str();
    EXPECT_NE(recorded.str().find("axis Horizontal 0\n"), std::string::npos) << recorded.str();
}

TEST(Joystick, TakesOnlyPressesOnThePadThatNoWidgetOverItTakes) {
    Hud hud;
    Joystick stick;
    engine::Input& input = hud.w->input();
    stick.place(hud.layout, 720, input);
    const float cx = stick.centre_x(), cy = stick.centre_y(), r = stick.radius();
    EXPECT_FALSE(stick.handle(mouse(SDL_MOUSEBUTTONDOWN, cx + r * 1.2f, cy), hud.layout, input)) << "off the pad";
    // The covering button lies over the pad's left edge at 0..40, 620..660.
    ASSERT_TRUE(stick.on_pad(30, 640));
    EXPECT_FALSE(stick.handle(mouse(SDL_MOUSEBUTTONDOWN, 30, 640), hud.layout, input)) << "the button's press";
    EXPECT_FALSE(stick.held());
}

// Getting into a car takes the whole on-foot overlay; the tutorial's first
// task takes only the walking pad, leaving the fire button.
TEST(Joystick, HidesWithTheWalkingPadAndCentresAKnobHeldThen) {
    for (const bool whole_overlay : {true, false}) {
        SCOPED_TRACE(whole_overlay ? "the on-foot controls off" : "the walking pad alone off");
        Hud hud;
        Joystick stick;
        engine::Input& input = hud.w->input();
        stick.place(hud.layout, 720, input);
        ASSERT_TRUE(stick.shown());
        const float cx = stick.centre_x(), cy = stick.centre_y(), r = stick.radius();
        // The press lands on the pad's upper rim and pushes fully ahead at once, with no drag
        // needed.
        ASSERT_TRUE(stick.handle(mouse(SDL_MOUSEBUTTONDOWN, cx, cy - r), hud.layout, input));
        EXPECT_NEAR(hud.v(), 1.0f, 1e-6f);
        (whole_overlay ? hud.on_foot : hud.pad)->set_active(false);
        hud.relayout();
        // Placing the stick against a layout without the pad lets go of the knob and zeroes the
        // axis. No mouse release is sent here, so without that the player would walk on after the
        // pad is gone.
        stick.place(hud.layout, 720, input);
        EXPECT_FALSE(stick.shown());
        EXPECT_FALSE(stick.held());
        EXPECT_EQ(hud.v(), 0.0f);
        EXPECT_FALSE(stick.handle(mouse(SDL_MOUSEBUTTONDOWN, cx, cy), hud.layout, input))
            << "a hidden pad takes nothing";
    }
}

}  // namespace
