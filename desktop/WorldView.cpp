/*
 * Builds and draws the map from above. Colliders of active objects are projected to flat boxes and
 * circles in screen pixels, given a category and sorted by area; drawing then paints that list
 * from first to last, so later shapes cover earlier ones. The zoom, in pixels per metre, is the
 * shared state: the wheel changes it and the projection reads it, so shapes must be built again
 * after a change. Categories are compared by address, so a shape has to point at the palette's own
 * objects.
 */
#include "desktop/WorldView.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Physics.hpp"

namespace desktop {

namespace {

ImU32 colour(Rgb c, int alpha = 255) { return IM_COL32(c.r, c.g, c.b, alpha); }

ImVec2 im(Point p) { return {p.x, p.y}; }

// Shoelace formula: the corners must run in order round the outline, and the absolute value makes
// the direction irrelevant. A 10 by 4 pixel rectangle sums to 80 and gives 40.
float polygon_area(const std::array<Point, 4>& p) {
    float a = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const Point& u = p[i];
        const Point& v = p[(i + 1) % 4];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) / 2.0f;
}

}  // namespace

// Each notch multiplies, so steps look equal at any zoom, and opposite notches cancel out unless a
// limit was hit. From 10, two notches give about 13.2.
void WorldView::zoom_by(float notches) { zoom = std::clamp(zoom * std::pow(1.15f, notches), kMinZoom, kMaxZoom); }

// Height is dropped, and z is subtracted because screen y grows downward. At 800 by 600 with zoom
// 10, a point 3 m along x and 2 m along z from the focus lands on (430, 280).
Point WorldView::to_screen(const engine::Vec3& world, const engine::Vec3& focus, float width, float height) const {
    return {width / 2.0f + (world.x - focus.x) * zoom, height / 2.0f - (world.z - focus.z) * zoom};
}

std::vector<MapShape> WorldView::shapes(const engine::Engine& engine, const engine::Vec3& focus, float width,
                                        float height) const {
    std::vector<MapShape> out;
    for (const auto& holder : engine.objects()) {
        const engine::GameObject& o = *holder;
        if (o.destroyed() || !o.active_in_hierarchy()) continue;
        for (const auto* c : o.get_components<engine::Collider>()) {
            if (!c->participating()) continue;
            MapShape s;
            s.category = &category_of(o);
            // A trigger without a category of its own is drawn hollow, as it blocks nothing.
            s.outline_only = c->is_trigger && s.category == &palette::kOther;
            if (s.category == &palette::kEntry) s.outline_only = true;
            const engine::Vec3 centre = o.transform_point(c->center);
            s.center = to_screen(centre, focus, width, height);
            float reach = 0.5f;  // metres from centre to the nose, for the heading
            if (c->shape() == engine::ColliderShape::Box) {
                const auto& box = static_cast<const engine::BoxCollider&>(*c);
                const engine::Vec3 half = box.size.get() * 0.5f;
                // Listed round the outline, so the quad does not cross itself and polygon_area()
                // gets its corners in order.
                const engine::Vec3 local[4] = {
                    {-half.x, 0, -half.z}, {half.x, 0, -half.z}, {half.x, 0, half.z}, {-half.x, 0, half.z}};
                for (int i = 0; i < 4; ++i)
                    s.corners[static_cast<std::size_t>(i)] =
                        to_screen(o.transform_point(c->center.get() + local[i]), focus, width, height);
                s.area = polygon_area(s.corners);
                reach = half.z;
                // Tested on the collider's own size, before the object's transform, and only for
                // solid boxes that no other category claimed.
                if (s.category == &palette::kOther && !c->is_trigger && box.size.get().x >= palette::kGroundSide &&
                    box.size.get().z >= palette::kGroundSide)
                    s.category = &palette::kGround;
            } else {
                const float r = c->shape() == engine::ColliderShape::Sphere
                                    ? static_cast<const engine::SphereCollider&>(*c).radius
                                    : static_cast<const engine::CapsuleCollider&>(*c).radius;
                s.kind = MapShape::Kind::Circle;
                // Never smaller than a fingertip, or the player vanishes when zoomed out.
                s.radius = std::max(r * zoom, kMinRadius);
                s.area = 3.14159f * s.radius * s.radius;
                reach = r;
            }
            // Things that move show which way they face.
            if (!c->is_trigger && c->attached_rigidbody() == o.get_component<engine::Rigidbody>() &&
                o.get_component<engine::Rigidbody>()) {
                // Flattened to the ground plane; something facing straight up or down has no
                // direction on the map and gets no heading.
                engine::Vec3 ahead = o.forward();
                ahead.y = 0.0f;
                if (glm::length(ahead) > 1e-4f) {
                    s.has_heading = true;
                    // The line ends one metre past the nose: a box 4 m long has a reach of 2,
                    // which puts the tip 3 m from its centre.
                    s.heading = to_screen(centre + glm::normalize(ahead) * (reach + 1.0f), focus, width, height);
                }
            }
            out.push_back(s);
        }
    }
    // Large first, so the ground lies under the streets and a car over its parking space.
    std::stable_sort(out.begin(), out.end(), [](const MapShape& a, const MapShape& b) { return a.area > b.area; });
    return out;
}

void WorldView::draw(ImDrawList& list, const std::vector<MapShape>& shapes) const {
    for (const MapShape& s : shapes) {
        const ImU32 fill = colour(s.category->color);
        const ImU32 edge = IM_COL32(0, 0, 0, 120);
        if (s.kind == MapShape::Kind::Box) {
            const auto& p = s.corners;
            if (s.outline_only) {
                list.AddQuad(im(p[0]), im(p[1]), im(p[2]), im(p[3]), colour(s.category->color, 160), 1.0f);
            } else {
                list.AddQuadFilled(im(p[0]), im(p[1]), im(p[2]), im(p[3]), fill);
                list.AddQuad(im(p[0]), im(p[1]), im(p[2]), im(p[3]), edge, 1.0f);
            }
        } else {
            const float r = std::max(s.radius, 2.0f);
            if (s.outline_only) {
                list.AddCircle(im(s.center), r, colour(s.category->color, 160), 0, 1.0f);
            } else {
                list.AddCircleFilled(im(s.center), r, fill);
                list.AddCircle(im(s.center), r, edge, 0, 1.0f);
            }
        }
        if (s.category == &palette::kPlayer)
            list.AddCircle(im(s.center), std::max(s.radius, 2.0f) + 3.0f, IM_COL32(255, 255, 255, 230), 0, 2.0f);
        if (s.has_heading) {
            list.AddLine(im(s.center), im(s.heading), IM_COL32(255, 255, 255, 230), 2.0f);
            list.AddCircleFilled(im(s.heading), 3.0f, IM_COL32(255, 255, 255, 230));
        }
    }
}

void WorldView::draw_legend(ImDrawList& list, float height, float font_size) const {
    const float row = font_size + 4.0f;
    const float box = font_size * 0.8f;
    // The legend, then a line reminding of the window's own controls.
    const float rows = static_cast<float>(palette::kLegend.size()) + 1.0f;
    const float x = 10.0f;
    // Anchored to the bottom left: the row count fixes the top edge, so a longer legend grows
    // upward.
    float y = height - 10.0f - rows * row;
    list.AddRectFilled({x - 6.0f, y - 6.0f}, {x + 9.0f * font_size, y + rows * row + 2.0f}, IM_COL32(0, 0, 0, 140),
                       4.0f);
    for (const Category* c : palette::kLegend) {
        // Centres the swatch in its row: at font size 18 the row is 22 high and the swatch 14.4,
        // leaving 3.8 above and below.
        list.AddRectFilled({x, y + (row - box) / 2.0f}, {x + box, y + (row + box) / 2.0f}, colour(c->color));
        list.AddText(ImGui::GetFont(), font_size, {x + box + 6.0f, y + 1.0f}, IM_COL32(235, 235, 235, 255), c->label);
        y += row;
    }
    list.AddText(ImGui::GetFont(), font_size * 0.8f, {x, y + 2.0f}, IM_COL32(200, 200, 200, 255), "Wheel: zoom");
}

}  // namespace desktop
