#pragma once

#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace desktop {

struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool operator==(const PixelRect&) const = default;
};

// The switched-on widgets of the scene placed in window pixels, in draw order
// (parents before children, scene order among siblings). A widget is any
// object with a text, image, button, slider, drop-down or rect. A top-level
// object with none of those but widgets below it (a canvas) is the window;
// below the top, widgets and containers without a rect are stacked in their
// parent's rect in scene order, each with as many rows as its own stack needs.
class Layout {
public:
    struct Node {
        engine::GameObject* object = nullptr;
        PixelRect rect;
        int parent = -1;  // index of the nearest laid-out ancestor, or -1
    };

    void compute(const engine::Engine& engine, int window_width, int window_height);

    const std::vector<Node>& nodes() const { return nodes_; }
    // The object's rect, or nullptr when it is not laid out (switched off, no widget).
    const PixelRect* rect_of(const engine::GameObject& object) const;
    // The canvas units to pixels factor for the last window size.
    float scale() const { return scale_; }
    // The top-most node under the point that takes the pointer: an interactive
    // widget or a visible image. -1 when the pointer is over the world.
    int hit(float x, float y) const;
    // The one node a press at the point belongs to: the top-most control under
    // it, or the control a picture on it belongs to (an icon on a button), or
    // else the picture itself, which takes the press and does nothing with it.
    // Every other widget under the point is covered by it. -1 over the world.
    int target(float x, float y) const;

private:
    void place(engine::GameObject& object, const PixelRect& rect, int parent);

    std::vector<Node> nodes_;
    float scale_ = 1.0f;
};

// Whether the object carries a widget or a rect of its own.
bool is_widget(const engine::GameObject& object);

}  // namespace desktop
