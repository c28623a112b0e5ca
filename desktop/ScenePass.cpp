#include "desktop/ScenePass.hpp"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>

#include "desktop/Layout.hpp"
#include "engine/Engine.hpp"
#include "engine/Render.hpp"

namespace desktop {

const engine::GameObject* active_camera(const engine::Engine& engine) {
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->active_in_hierarchy()) continue;
        if (const auto* c = o->get_component<engine::Camera>(); c && c->enabled()) return o.get();
    }
    return nullptr;
}

ScenePass::ScenePass(MainView view, engine::Log& log) : view_(view) {
    if (view_ != MainView::Scene) return;
    if (auto why = view3d_.init()) {
        log.warning("desktop: no 3D view (" + *why + "), showing the map");
        view_ = MainView::Map;
    }
}

void ScenePass::prepare(const engine::Engine& engine, const Layout& layout, const engine::Vec3& focus, float width,
                        float height, ImDrawList& list) {
    const engine::GameObject* camera = active_camera(engine);
    has_eye_ = camera != nullptr;
    if (camera) eye_ = eye_of(*camera->get_component<engine::Camera>());
    if (!showing_3d()) {
        const auto shapes = map_.shapes(engine, focus, width, height);
        map_.draw(list, shapes);
        // Menus have no world to explain.
        if (!shapes.empty())
            map_.draw_legend(list, height, std::clamp(16.0f * layout.scale(), 12.0f, 24.0f));
        return;
    }
    const engine::Camera::View cone = camera->get_component<engine::Camera>()->view(height > 0 ? width / height : 1.0f);
    gatherer_.gather(engine, scene_, {&cone, smallest_seen(eye_, height)});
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
