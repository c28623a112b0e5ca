/*
 * Feeds hand-made SDL events to desktop::InputMap and reads the outcome from engine::Input or from
 * a recording. Axes change as soon as an event is handled, while buttons and keys show up after
 * the next latch(), which a test calls itself or leaves to World::step(). The last argument of
 * handle says whether the pointer is over a widget, and its return value names a shortcut that the
 * press asks for. The last two tests attach an InputRecorder and check that its lines match what
 * the game received and can be parsed as a script.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "desktop/InputMap.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/InputRecorder.hpp"
#include "engine/InputScript.hpp"
#include "scenes/InputNames.hpp"
#include "support/World.hpp"

namespace {

using desktop::InputMap;
using engine::Input;
using engine::Key;

// The event starts zeroed and gets just the fields set here. The repeat flag marks the extra
// key-downs that come while a key is kept pressed.
SDL_Event key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event mouse(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    return e;
}

TEST(InputMap, MovementKeysDriveTheAxesAndEitherKeyOfAPairHolds) {
    InputMap map;
    Input in;
    // One event and the axis values expected right after it. The steps share one map, so each
    // builds on the keys still held from the steps before.
    struct Step {
        SDL_Scancode code;
        bool down;
        float horizontal, vertical;
    };
    const Step steps[] = {
        {SDL_SCANCODE_W, true, 0, 1},       {SDL_SCANCODE_D, true, 1, 1},
        {SDL_SCANCODE_S, true, 1, 0},  // both ways at once cancel out
        {SDL_SCANCODE_W, false, 1, -1},     {SDL_SCANCODE_LEFT, true, 0, -1},
        {SDL_SCANCODE_D, false, -1, -1},    {SDL_SCANCODE_A, true, -1, -1},
        {SDL_SCANCODE_LEFT, false, -1, -1},  // A still holds the way left
        {SDL_SCANCODE_A, false, 0, -1},     {SDL_SCANCODE_S, false, 0, 0},
        {SDL_SCANCODE_UP, true, 0, 1},      {SDL_SCANCODE_UP, false, 0, 0},
    };
    for (const Step& s : steps) {
        map.handle(key(s.code, s.down), in, false);
        SCOPED_TRACE(SDL_GetScancodeName(s.code));
        // No latch comes before these reads: the axes follow the keys at once, unlike the buttons
        // in the next test.
        EXPECT_EQ(in.get_axis("Horizontal"), s.horizontal);
        EXPECT_EQ(in.get_axis("Vertical"), s.vertical);
    }
}

TEST(InputMap, KeysHoldTheirButtonsAndEngineKeysFromTheNextFrame) {
    InputMap map;
    Input in;
    map.handle(key(SDL_SCANCODE_SPACE, true), in, false);
    map.handle(key(SDL_SCANCODE_R, true), in, false);
    map.handle(key(SDL_SCANCODE_F, true), in, false);
    map.handle(key(SDL_SCANCODE_Q, true), in, false);
    map.handle(key(SDL_SCANCODE_W, true), in, false);
    map.handle(key(SDL_SCANCODE_C, true), in, false);
    EXPECT_FALSE(in.get_button("Jump")) << "held from the next frame's latch";
    in.latch();
    EXPECT_TRUE(in.get_button_down("Jump"));
    EXPECT_TRUE(in.get_button_down("Reload"));
    EXPECT_TRUE(in.get_button("Descend"));
    EXPECT_TRUE(in.get_key_down(Key::F));
    EXPECT_TRUE(in.get_key(Key::Q));
    EXPECT_TRUE(in.get_key(Key::W));
    EXPECT_TRUE(in.get_key(Key::Space));
    map.handle(key(SDL_SCANCODE_SPACE, false), in, false);
    map.handle(key(SDL_SCANCODE_Q, false), in, false);
    in.latch();
    EXPECT_TRUE(in.get_button_up("Jump"));
    EXPECT_FALSE(in.get_key(Key::Q));
    // R was never let go, so its button outlasts a second latch while Jump and Q end.
    EXPECT_TRUE(in.get_button("Reload"));
}

// Both events arrive before the first latch, so a map that kept just the latest state would lose
// the tap. Instead the press shows in the first frame, the release in the second, and nothing is
// left in the third.
TEST(InputMap, AKeyPressedAndLetGoBetweenTwoFramesIsHeldForOneFrame) {
    InputMap map;
    Input in;
    map.handle(key(SDL_SCANCODE_F, true), in, false);
    map.handle(key(SDL_SCANCODE_F, false), in, false);
    map.handle(key(SDL_SCANCODE_SPACE, true), in, false);
    map.handle(key(SDL_SCANCODE_SPACE, false), in, false);
    in.latch();
    EXPECT_TRUE(in.get_key_down(Key::F));
    EXPECT_TRUE(in.get_button_down("Jump"));
    in.latch();
    EXPECT_TRUE(in.get_key_up(Key::F));
    EXPECT_TRUE(in.get_button_up("Jump"));
    in.latch();
    EXPECT_FALSE(in.get_key(Key::F));
    EXPECT_FALSE(in.get_button_up("Jump"));
}

TEST(InputMap, LeftMouseFiresUnlessThePressLandsOnAWidget) {
    InputMap map;
    Input in;
    map.handle(mouse(SDL_BUTTON_LEFT, true), in, true);
    in.latch();
    EXPECT_FALSE(in.get_button("Fire")) << "a press on a button is the button's";
    // The release that belongs to the widget's press is sent too, so the next press starts from a
    // button that is up.
    map.handle(mouse(SDL_BUTTON_LEFT, false), in, true);

    map.handle(mouse(SDL_BUTTON_LEFT, true), in, false);
    in.latch();
    EXPECT_TRUE(in.get_button_down("Fire"));
    // One mouse press holds two button names, Fire and Fire1, and the release below has to end
    // both.
    EXPECT_TRUE(in.get_button("Fire1"));
    // Let go over a widget: the gun still stops.
    map.handle(mouse(SDL_BUTTON_LEFT, false), in, true);
    in.latch();
    EXPECT_TRUE(in.get_button_up("Fire"));
    EXPECT_FALSE(in.get_button("Fire1"));

    map.handle(mouse(SDL_BUTTON_RIGHT, true), in, false);
    in.latch();
    EXPECT_FALSE(in.get_button("Fire"));
}

// A shortcut comes back from handle itself and needs no latch. The first key-down of a press gives
// its name; repeats and the release do not, so holding Esc cannot pause and resume over and over.
TEST(InputMap, EscAndTabAskForTheirShortcutsOncePerPress) {
    InputMap map;
    Input in;
    EXPECT_EQ(map.handle(key(SDL_SCANCODE_ESCAPE, true), in, false), "Back");
    EXPECT_EQ(map.handle(key(SDL_SCANCODE_ESCAPE, true, true), in, false), "") << "key repeat";
    EXPECT_EQ(map.handle(key(SDL_SCANCODE_ESCAPE, false), in, false), "");
    EXPECT_EQ(map.handle(key(SDL_SCANCODE_TAB, true), in, false), "NextWeapon");
    EXPECT_EQ(map.handle(key(SDL_SCANCODE_W, true), in, false), "");
}

TEST(InputMap, LosingFocusLetsGoOfEverything) {
    InputMap map;
    Input in;
    map.handle(key(SDL_SCANCODE_W, true), in, false);
    map.handle(key(SDL_SCANCODE_SPACE, true), in, false);
    map.handle(mouse(SDL_BUTTON_LEFT, true), in, false);
    in.latch();
    // A window that loses focus may never be sent the key-up events for what was held, so the map
    // has to let go on this event alone. Otherwise the player would go on walking and firing.
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    map.handle(lost, in, false);
    // The axis is already back at zero, but the buttons and keys need this latch before their
    // release can be seen.
    in.latch();
    EXPECT_EQ(in.get_axis("Vertical"), 0.0f);
    EXPECT_FALSE(in.get_button("Jump"));
    EXPECT_FALSE(in.get_button("Fire"));
    EXPECT_FALSE(in.get_key(Key::W));
}

TEST(InputMap, WhatItHandsTheEngineItTellsTheRecorderInTheSameOrder) {
    testing_support::World w;
    std::ostringstream out;
    // The recorder writes into the string stream, and the map is given its address so that it can
    // report each change it makes to the engine's input.
    engine::InputRecorder rec(w.engine(), out);
    InputMap map(&rec);
    Input& in = w->input();
    map.handle(key(SDL_SCANCODE_W, true), in, false);
    map.handle(key(SDL_SCANCODE_W, true, true), in, false);  // key repeat: nothing new
    map.handle(mouse(SDL_BUTTON_LEFT, true), in, true);      // the widget's press
    map.handle(mouse(SDL_BUTTON_LEFT, false), in, true);
    w.step();
    map.handle(key(SDL_SCANCODE_D, true), in, false);
    map.handle(key(SDL_SCANCODE_RIGHT, true), in, false);  // D already holds the way right
    map.handle(mouse(SDL_BUTTON_LEFT, true), in, false);
    map.handle(key(SDL_SCANCODE_W, false), in, false);
    // Events handled before a step are recorded under the frame about to run: the first group is
    // @1 and the second @2. These two steps play frames 2 and 3, so the focus loss lands on @4.
    w.step(2);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    map.handle(lost, in, false);
    // Lines come in the order of the events, and the key or button change precedes its axis. The
    // right arrow adds no line, since the axis is already at 1. On losing focus just what is still
    // held is released: both fire buttons, then D and its axis, but not W, which was let go on @2.
    EXPECT_EQ(out.str(),
              "@1 key-press W\n"
              "@1 axis Vertical 1\n"
              "@2 key-press D\n"
              "@2 axis Horizontal 1\n"
              "@2 press Fire\n"
              "@2 press Fire1\n"
              "@2 key-release W\n"
              "@2 axis Vertical 0\n"
              "@4 release Fire1\n"
              "@4 release Fire\n"
              "@4 key-release D\n"
              "@4 axis Horizontal 0\n");
}

TEST(InputMap, EveryControlRecordsLinesTheGamesScriptsCanName) {
    // A control whose button a script cannot name would make a window
    // recording that no replay can read.
    testing_support::World w;
    std::ostringstream out;
    engine::InputRecorder rec(w.engine(), out);
    InputMap map(&rec);
    // Goes through the binding table itself, so a control added there is covered without touching
    // this test.
    for (const desktop::Binding& b : desktop::kBindings) {
        const std::size_t before = out.str().size();
        for (const bool down : {true, false}) {
            // A mouse button of zero means that the binding is a key, and its scancode is used
            // instead.
            if (b.mouse_button != 0)
                map.handle(mouse(b.mouse_button, down), w->input(), false);
            else
                map.handle(key(b.scancode, down), w->input(), false);
        }
        // The recording has to grow for each control. Without this check a control that recorded
        // nothing would pass the parse below unnoticed.
        EXPECT_GT(out.str().size(), before) << b.control << " records nothing";
        w.step();
    }
    std::string error;
    // The parser is given the game's own input names, so a line naming a button outside them makes
    // the parse fail and fills in error.
    EXPECT_TRUE(engine::InputScript::parse(out.str(), "controls.rec", scenes::input_names(), error)) << error;
}

}  // namespace
