#include "desktop/Layout.hpp"

#include <algorithm>

#include "engine/Engine.hpp"
#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"

namespace desktop {

namespace {

using engine::GameObject;

bool interactive(const GameObject& o) {
    return o.get_component<engine::Button>() || o.get_component<engine::Slider>() ||
           o.get_component<engine::Dropdown>() || engine::pointer_control(o);
}

// Widgets below, switched on: worth walking into.
bool holds_widgets(const GameObject& o) {
    if (!o.active_in_hierarchy()) return false;
    if (is_widget(o)) return true;
    for (const GameObject* c : o.children())
        if (holds_widgets(*c)) return true;
    return false;
}

PixelRect anchored(const engine::UiRect& r, const PixelRect& parent, float s) {
    const int col = static_cast<int>(r.anchor) % 3;
    const int row = static_cast<int>(r.anchor) / 3;
    const float ax = 0.5f * static_cast<float>(col);
    const float ay = 0.5f * static_cast<float>(row);
    PixelRect out;
    out.w = r.width > 0.0f ? r.width * s : parent.w;
    out.h = r.height > 0.0f ? r.height * s : parent.h;
    out.x = parent.x + ax * (parent.w - out.w) + r.offset_x * s;
    out.y = parent.y + ay * (parent.h - out.h) + r.offset_y * s;
    return out;
}

// Below the top, a widget or container without a rect of its own takes a
// slot in its parent's stack.
bool stacks(const GameObject& o) { return o.parent() && !o.get_component<engine::UiRect>(); }

// How many rows a stacked object needs: one, or as many as the stack inside it,
// so a panel of four buttons gets room for four.
float rows_of(const GameObject& o) {
    float rows = 0.0f;
    for (const GameObject* c : o.children())
        if (holds_widgets(*c) && stacks(*c)) rows += rows_of(*c);
    return std::max(rows, 1.0f);
}

// The stack inside a rect: rows of at most 48 canvas units in a centred
// column, so a menu of buttons comes out as one and a lone label fills its button.
struct Stack {
    float pad, unit, top, x, w;
    int slots;

    Stack(const PixelRect& parent, float rows, int n, float s) : slots(n) {
        pad = std::min(8.0f * s, std::min(parent.w, parent.h) / 8.0f);
        const float gaps = pad * static_cast<float>(n + 1);
        unit = std::max(0.0f, std::min(48.0f * s, (parent.h - gaps) / rows));
        const float total = rows * unit + pad * static_cast<float>(n - 1);
        top = parent.y + std::max(pad, (parent.h - total) / 2.0f);
        w = std::max(0.0f, std::min(parent.w - 2.0f * pad, 360.0f * s));
        x = parent.x + (parent.w - w) / 2.0f;
    }
    // The slot of `rows` rows after `rows_before` rows and `index` earlier slots.
    PixelRect slot(float rows_before, float rows, int index) const {
        return {x, top + rows_before * unit + static_cast<float>(index) * pad, w, rows * unit};
    }
};

}  // namespace

bool is_widget(const GameObject& o) {
    return o.get_component<engine::UiRect>() || o.get_component<engine::Text>() || o.get_component<engine::Image>() ||
           interactive(o);
}

void Layout::compute(const engine::Engine& engine, int window_width, int window_height) {
    nodes_.clear();
    const float w = static_cast<float>(std::max(window_width, 1));
    const float h = static_cast<float>(std::max(window_height, 1));
    scale_ = std::min(w / engine::kCanvasWidth, h / engine::kCanvasHeight);
    const PixelRect window{0.0f, 0.0f, w, h};
    // At the top a container (a canvas) is the window; widgets without a rect
    // stack in it like any parent's.
    std::vector<GameObject*> roots;
    float rows = 0.0f;
    int stacked = 0;
    for (const auto& o : engine.objects()) {
        if (o->parent() || o->destroyed() || !holds_widgets(*o)) continue;
        roots.push_back(o.get());
        if (is_widget(*o) && !o->get_component<engine::UiRect>()) {
            rows += rows_of(*o);
            ++stacked;
        }
    }
    const Stack stack(window, std::max(rows, 1.0f), stacked, scale_);
    float before = 0.0f;
    int index = 0;
    for (GameObject* r : roots) {
        PixelRect rect = window;
        if (const auto* u = r->get_component<engine::UiRect>()) {
            rect = anchored(*u, window, scale_);
        } else if (is_widget(*r)) {
            const float n = rows_of(*r);
            rect = stack.slot(before, n, index++);
            before += n;
        }
        place(*r, rect, -1);
    }
}

void Layout::place(GameObject& o, const PixelRect& rect, int parent) {
    int self = parent;
    if (is_widget(o)) {
        self = static_cast<int>(nodes_.size());
        nodes_.push_back({&o, rect, parent});
    }
    float rows = 0.0f;
    int stacked = 0;
    for (const GameObject* c : o.children()) {
        if (!holds_widgets(*c) || !stacks(*c)) continue;
        rows += rows_of(*c);
        ++stacked;
    }
    const Stack stack(rect, std::max(rows, 1.0f), stacked, scale_);
    float before = 0.0f;
    int index = 0;
    for (GameObject* c : o.children()) {
        if (!holds_widgets(*c)) continue;
        PixelRect r;
        if (const auto* u = c->get_component<engine::UiRect>()) {
            r = anchored(*u, rect, scale_);
        } else {
            const float n = rows_of(*c);
            r = stack.slot(before, n, index++);
            before += n;
        }
        place(*c, r, self);
    }
}

const PixelRect* Layout::rect_of(const GameObject& object) const {
    for (const Node& n : nodes_)
        if (n.object == &object) return &n.rect;
    return nullptr;
}

int Layout::hit(float x, float y) const {
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
        const Node& n = nodes_[static_cast<std::size_t>(i)];
        if (!n.rect.contains(x, y)) continue;
        if (interactive(*n.object)) return i;
        const auto* image = n.object->get_component<engine::Image>();
        if (image && image->enabled() && image->color.a > 0.0f) return i;
    }
    return -1;
}

int Layout::target(float x, float y) const {
    const int top = hit(x, y);
    for (int i = top; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent)
        if (interactive(*nodes_[static_cast<std::size_t>(i)].object)) return i;
    return top;
}

}  // namespace desktop
