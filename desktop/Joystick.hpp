#pragma once

#include <SDL2/SDL_events.h>

#include "desktop/Layout.hpp"

struct ImDrawList;

namespace engine {
class Input;
class InputRecorder;
}  // namespace engine

namespace desktop {

// The phone's on-screen joystick in a window played as a phone: a pad at the
// bottom left, clear of the on-foot buttons, while the scene's walking pad
// (an object named "Gamepad" among the on-foot controls) shows.
// A press on the pad that no widget over it takes grabs the knob; dragging
// pushes the "Horizontal" and "Vertical" axes by how far the knob stands from
// the centre (up the screen is ahead), and letting go centres them. With a
// recorder every axis value it hands the engine is also told to the recorder,
// so a replay walks the same way.
class Joystick {
public:
    explicit Joystick(engine::InputRecorder* recorder = nullptr) : recorder_(recorder) {}

    // Where the pad stands for this layout, or hides it (centring a held
    // knob) when the walking pad does not show.
    void place(const Layout& layout, float window_height, engine::Input& input);
    bool shown() const { return shown_; }
    bool held() const { return held_; }
    // Whether the point lies on the pad.
    bool on_pad(float x, float y) const;
    // Feeds a window event; true when the joystick took it (a press on the
    // pad, the drag and the release that follow), so the game's other mouse
    // controls must not hear it.
    bool handle(const SDL_Event& event, const Layout& layout, engine::Input& input);
    // Centres the knob (the window lost focus).
    void release(engine::Input& input);
    void draw(ImDrawList& list) const;

    // The pad in pixels: its centre and radius.
    float centre_x() const { return cx_; }
    float centre_y() const { return cy_; }
    float radius() const { return radius_; }

private:
    void push(float x, float y, engine::Input& input);
    void set(engine::Input& input, float horizontal, float vertical);

    engine::InputRecorder* recorder_;
    bool shown_ = false;
    bool held_ = false;
    float cx_ = 0, cy_ = 0, radius_ = 0;
    float horizontal_ = 0, vertical_ = 0;
};

}  // namespace desktop
