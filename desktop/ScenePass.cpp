/*
 * Draws the world behind the widgets in two steps that share state. prepare() runs first: it finds
 * the active camera, stores its eye, and then either gathers the solids and draws the minimap and
 * HUD, or draws the map across the window. render() then draws the stored scene from the stored
 * eye, or merely clears the window. Both branch on showing_3d(), so toggling the full map between
 * them would pair one mode's 2D parts with the other's background.
 */
#include "desktop/ScenePass.hpp"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>

#include "desktop/Layout.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"

namespace desktop {

const engine::GameObject* active_camera(const engine::Engine& engine) {
    for (const auto& o : engine.objects()) {
        // Skipped before the component lookup, so a camera on a destroyed or switched-off object
        // never counts, even when the component itself is enabled.
        if (o->destroyed() || !o->active_in_hierarchy()) continue;
        if (const auto* c = o->get_component<engine::Camera>(); c && c->enabled()) return o.get();
    }
    return nullptr;
}

ScenePass::ScenePass(MainView view, engine::Log& log) : view_(view) {
    if (view_ != MainView::Scene) return;
    // A returned string is the reason for failure. Switching view_ here keeps showing_3d() false
    // from then on, so view3d_ is not drawn with after a failed start.
    if (auto why = view3d_.init()) {
        log.warning("desktop: no 3D view (" + *why + "), showing the map");
        view_ = MainView::Map;
    }
}

void ScenePass::prepare(const engine::Engine& engine, const Layout& layout, const engine::Vec3& focus, float width,
                        float height, ImDrawList& list) {
    const engine::GameObject* camera = active_camera(engine);
    // Must be set before showing_3d() is asked: that is what makes camera safe to dereference
    // below.
    has_eye_ = camera != nullptr;
    if (camera) eye_ = eye_of(*camera->get_component<engine::Camera>());
    if (!showing_3d()) {
        const auto shapes = map_.shapes(engine, focus, width, height);
        map_.draw(list, shapes);
        // Menus have no world to explain.
        if (!shapes.empty()) map_.draw_legend(list, height, std::clamp(16.0f * layout.scale(), 12.0f, 24.0f));
        return;
    }
    // A window of zero height falls back to a square aspect instead of dividing by zero.
    const engine::Camera::View cone = camera->get_component<engine::Camera>()->view(height > 0 ? width / height : 1.0f);
    gatherer_.gather(engine, scene_, {&cone, smallest_seen(eye_, height)});
    draw_minimap(engine, layout, focus, list);
    hud_.draw(engine, layout, eye_, camera, width, height, list);
}

void ScenePass::draw_minimap(const engine::Engine& engine, const Layout& layout, const engine::Vec3& focus,
                             ImDrawList& list) {
    const PixelRect* rect = nullptr;
    for (const Layout::Node& n : layout.nodes())
        if (n.object->name() == "Minimap") rect = &n.rect;
    if (!rect || rect->w < 8.0f || rect->h < 8.0f) return;
    // Pixels per metre: a rect of 240 by 180 gives 180 / 120 = 1.5. Set each frame, so zoom_by(),
    // which acts on map_, leaves the minimap alone.
    minimap_.zoom = std::min(rect->w, rect->h) / kMinimapMetres;
    auto shapes = minimap_.shapes(engine, focus, rect->w, rect->h);
    // Only what reaches into the rect, moved from the map's own origin onto it.
    std::erase_if(shapes, [&](const MapShape& s) {
        // A margin for the shape's size: with area 100 and radius 0 it is 10, so a centre at x =
        // -8 stays and one at -12 goes.
        const float reach = std::sqrt(s.area) + s.radius;
        return s.center.x < -reach || s.center.y < -reach || s.center.x > rect->w + reach ||
               s.center.y > rect->h + reach;
    });
    auto move = [&](Point& p) { p.x += rect->x, p.y += rect->y; };
    for (MapShape& s : shapes) {
        for (Point& p : s.corners) move(p);
        move(s.center);
        move(s.heading);
    }
    const ImVec2 a{rect->x, rect->y}, b{rect->x + rect->w, rect->y + rect->h};
    list.PushClipRect(a, b, true);
    list.AddRectFilled(a, b, IM_COL32(palette::kBackground.r, palette::kBackground.g, palette::kBackground.b, 255));
    minimap_.draw(list, shapes);
    // The objectives: on the map where they are, or at its edge in their direction.
    const ImVec2 middle{rect->x + rect->w / 2, rect->y + rect->h / 2};
    for (const engine::Vec3& t : objectives(engine)) {
        // Moved before clamping, since the limits are window coordinates. In a rect from x = 100
        // to 300, a point landing at 450 is held at 294, leaving room for the dot's radius of 6.
        Point p = minimap_.to_screen(t, focus, rect->w, rect->h);
        move(p);
        p.x = std::clamp(p.x, a.x + 6.0f, b.x - 6.0f);
        p.y = std::clamp(p.y, a.y + 6.0f, b.y - 6.0f);
        // The line leaves the player's marker clear, so the player is always seen.
        const float dx = p.x - middle.x, dy = p.y - middle.y, length = std::sqrt(dx * dx + dy * dy);
        // The extra 6 is the dot's radius, so a line is drawn only where some of it shows outside
        // the dot. It also keeps a zero length out of the division.
        if (length > kMarkerClear + 6.0f)
            list.AddLine({middle.x + dx / length * kMarkerClear, middle.y + dy / length * kMarkerClear}, {p.x, p.y},
                         IM_COL32(0, 220, 230, 120), 2.0f);
        list.AddCircleFilled({p.x, p.y}, 6.0f, IM_COL32(0, 220, 230, 255));
        list.AddCircle({p.x, p.y}, 6.0f, IM_COL32(0, 0, 0, 200), 0, 1.5f);
    }
    list.PopClipRect();
    // Drawn after the clip is popped, or the outer half of the border would be cut off.
    list.AddRect(a, b, IM_COL32(0, 0, 0, 200), 0.0f, 0, 2.0f);
}

void ScenePass::render(int width, int height) {
    if (showing_3d()) {
        view3d_.draw(scene_, eye_, width, height);
        return;
    }
    glViewport(0, 0, width, height);
    glClearColor(palette::kBackground.r / 255.0f, palette::kBackground.g / 255.0f, palette::kBackground.b / 255.0f,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace desktop
