#include "desktop/Joystick.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/Input.hpp"
#include "engine/InputRecorder.hpp"
#include "engine/Object.hpp"

namespace desktop {

namespace {

// In canvas units: the column left of the on-foot buttons, which start 176 in.
constexpr float kMargin = 24.0f;
constexpr float kDiameter = 136.0f;
// A knob this near the centre (a share of the radius) pushes nothing: a
// finger resting on the pad does not creep the player along.
constexpr float kDeadZone = 0.12f;

// The scene's walking pad among the on-foot controls: the pad goes with it,
// so whatever takes the walking away (the tutorial's first task, a vehicle)
// takes the joystick too.
bool walking_pad_shows(const Layout& layout) {
    for (const Layout::Node& n : layout.nodes())
        if (n.object->name() == "Gamepad" && n.object->active_in_hierarchy()) return true;
    return false;
}

}  // namespace

void Joystick::place(const Layout& layout, float window_height, engine::Input& input) {
    shown_ = walking_pad_shows(layout);
    const float s = layout.scale();
    radius_ = kDiameter * s / 2.0f;
    cx_ = kMargin * s + radius_;
    cy_ = window_height - kMargin * s - radius_;
    if (!shown_ && held_) release(input);
}

bool Joystick::on_pad(float x, float y) const { return shown_ && std::hypot(x - cx_, y - cy_) <= radius_; }

bool Joystick::handle(const SDL_Event& event, const Layout& layout, engine::Input& input) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            if (event.button.button != SDL_BUTTON_LEFT) return held_;
            const float x = static_cast<float>(event.button.x), y = static_cast<float>(event.button.y);
            // The top-most widget takes the press: the pad lies under the HUD.
            if (!on_pad(x, y) || layout.target(x, y) >= 0) return false;
            held_ = true;
            push(x, y, input);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (!held_) return false;
            push(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), input);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (!held_ || event.button.button != SDL_BUTTON_LEFT) return held_;
            release(input);
            return true;
        default: return false;
    }
}

void Joystick::release(engine::Input& input) {
    held_ = false;
    set(input, 0.0f, 0.0f);
}

void Joystick::push(float x, float y, engine::Input& input) {
    if (radius_ <= 0.0f) return;
    float h = (x - cx_) / radius_;
    float v = (cy_ - y) / radius_;  // the screen's y grows downwards; ahead is up
    const float length = std::hypot(h, v);
    if (length > 1.0f) {
        h /= length;
        v /= length;
    }
    if (length < kDeadZone) h = v = 0.0f;
    set(input, h, v);
}

void Joystick::set(engine::Input& input, float horizontal, float vertical) {
    if (horizontal != horizontal_) {
        horizontal_ = horizontal;
        input.set_axis("Horizontal", horizontal);
        if (recorder_) recorder_->record_axis("Horizontal", horizontal);
    }
    if (vertical != vertical_) {
        vertical_ = vertical;
        input.set_axis("Vertical", vertical);
        if (recorder_) recorder_->record_axis("Vertical", vertical);
    }
}

void Joystick::draw(ImDrawList& list) const {
    if (!shown_) return;
    const ImVec2 c{cx_, cy_};
    list.AddCircleFilled(c, radius_, IM_COL32(20, 28, 48, held_ ? 150 : 110), 48);
    list.AddCircle(c, radius_, IM_COL32(230, 235, 255, 200), 48, 3.0f);
    const ImVec2 knob{cx_ + horizontal_ * radius_ * 0.6f, cy_ - vertical_ * radius_ * 0.6f};
    list.AddCircleFilled(knob, radius_ * 0.4f, IM_COL32(200, 215, 255, held_ ? 240 : 190), 32);
}

}  // namespace desktop
