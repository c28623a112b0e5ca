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
           o.get_component<engine::Dropdown>();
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

// Slot `slot` of `slots` rows stacked in the middle of the parent: menus of
// buttons come out as a centred column, a lone label fills its button.
PixelRect stacked(const PixelRect& parent, int slot, int slots, float s) {
    const float pad = std::min(8.0f * s, std::min(parent.w, parent.h) / 8.0f);
    const float n = static_cast<float>(slots);
    const float row = std::max(0.0f, std::min(48.0f * s, (parent.h - pad * (n + 1.0f)) / n));
    const float total = n * row + (n - 1.0f) * pad;
    PixelRect out;
    out.w = std::max(0.0f, std::min(parent.w - 2.0f * pad, 360.0f * s));
    out.h = row;
    out.x = parent.x + (parent.w - out.w) / 2.0f;
    out.y = parent.y + std::max(pad, (parent.h - total) / 2.0f) + static_cast<float>(slot) * (row + pad);
    return out;
}

}  // namespace

bool is_widget(const GameObject& o) {
    return o.get_component<engine::UiRect>() || o.get_component<engine::Text>() ||
           o.get_component<engine::Image>() || interactive(o);
}

void Layout::compute(const engine::Engine& engine, int window_width, int window_height) {
    nodes_.clear();
    const float w = static_cast<float>(std::max(window_width, 1));
    const float h = static_cast<float>(std::max(window_height, 1));
    scale_ = std::min(w / engine::kCanvasWidth, h / engine::kCanvasHeight);
    const PixelRect window{0.0f, 0.0f, w, h};
    std::vector<GameObject*> roots;
    for (const auto& o : engine.objects())
        if (!o->parent() && !o->destroyed() && holds_widgets(*o)) roots.push_back(o.get());
    int slot = 0;
    const int slots = static_cast<int>(std::count_if(roots.begin(), roots.end(), [](GameObject* r) {
        return is_widget(*r) && !r->get_component<engine::UiRect>();
    }));
    for (GameObject* r : roots) {
        const bool stacks = is_widget(*r) && !r->get_component<engine::UiRect>();
        place(*r, window, -1, stacks ? slot++ : -1, slots);
    }
}

void Layout::place(GameObject& o, const PixelRect& parent_rect, int parent, int slot, int slots) {
    PixelRect rect = parent_rect;
    if (const auto* r = o.get_component<engine::UiRect>())
        rect = anchored(*r, parent_rect, scale_);
    else if (slot >= 0)
        rect = stacked(parent_rect, slot, slots, scale_);
    int self = parent;
    if (is_widget(o)) {
        self = static_cast<int>(nodes_.size());
        nodes_.push_back({&o, rect, parent});
    }
    std::vector<GameObject*> kids;
    for (GameObject* c : o.children())
        if (holds_widgets(*c)) kids.push_back(c);
    const int stacking = static_cast<int>(std::count_if(kids.begin(), kids.end(), [](GameObject* c) {
        return is_widget(*c) && !c->get_component<engine::UiRect>();
    }));
    int next = 0;
    for (GameObject* c : kids) {
        const bool stacks = is_widget(*c) && !c->get_component<engine::UiRect>();
        place(*c, rect, self, stacks ? next++ : -1, stacking);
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

bool Layout::within(int inner, int outer) const {
    for (int i = inner; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent)
        if (i == outer) return true;
    return false;
}

}  // namespace desktop
