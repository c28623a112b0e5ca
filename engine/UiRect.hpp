#pragma once

#include "engine/Object.hpp"

namespace engine {

// Where a widget sits on screen. Layouts are authored on a reference canvas of
// kCanvasWidth x kCanvasHeight units; the window scales that canvas to its own
// size. The anchor names a point of the parent's rect and the same point of
// this rect, so a TopRight widget with offset (-20, 20) keeps 20 units from
// the parent's top right corner at any window size. Offsets grow right and
// down. A size of 0 on an axis stretches the rect over the parent's extent on
// that axis (full-screen panels, bars). Widgets without a UiRect are stacked
// inside their parent's rect in order, so every widget stays reachable.
enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

inline constexpr float kCanvasWidth = 1280.0f;
inline constexpr float kCanvasHeight = 720.0f;

class UiRect : public Component {
public:
    UiRect() = default;
    UiRect(Anchor a, float x, float y, float w, float h) : anchor(a), offset_x(x), offset_y(y), width(w), height(h) {}

    Anchor anchor = Anchor::Center;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace engine
