#pragma once

#include <array>
#include <vector>

#include "desktop/Palette.hpp"
#include "engine/Object.hpp"

struct ImDrawList;

namespace desktop {

// A 2D point in window pixels.
struct Point {
    float x = 0, y = 0;
};

// One collider as the map draws it.
struct MapShape {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    const Category* category = nullptr;
    bool outline_only = false;     // trigger volumes without a category of their own
    std::array<Point, 4> corners;  // Box
    Point center;                  // both
    float radius = 0;              // Circle, pixels
    bool has_heading = false;
    Point heading;   // tip of the facing arrow
    float area = 0;  // square pixels, to draw large shapes first
};

// The world seen from above: north (+z) up, east (+x) right, centred on
// `focus`, `zoom` pixels to a metre.
class WorldView {
public:
    float zoom = 10.0f;
    static constexpr float kMinRadius = 7.0f;
    static constexpr float kMinZoom = 1.0f;
    static constexpr float kMaxZoom = 80.0f;
    // One notch of the mouse wheel.
    void zoom_by(float notches);

    Point to_screen(const engine::Vec3& world, const engine::Vec3& focus, float width, float height) const;
    // Every switched-on, taking-part collider, largest first.
    std::vector<MapShape> shapes(const engine::Engine& engine, const engine::Vec3& focus, float width,
                                 float height) const;
    void draw(ImDrawList& list, const std::vector<MapShape>& shapes) const;
    void draw_legend(ImDrawList& list, float height, float font_size) const;
};

}  // namespace desktop
