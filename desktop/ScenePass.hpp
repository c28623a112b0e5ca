#pragma once

#include <string>
#include <vector>

#include "desktop/Projection.hpp"
#include "desktop/SceneDraw.hpp"
#include "desktop/Hud.hpp"
#include "desktop/View3d.hpp"
#include "desktop/WorldView.hpp"

struct ImDrawList;

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace desktop {

class Layout;

// What the window shows of the world: the 3D view through the game's camera,
// or the top-down map.
enum class MainView { Scene, Map };

// The world part of each frame, behind the widgets: the 3D picture from the
// active camera with the map as a minimap in the HUD's `Minimap` rect, or the
// map over the whole window (the main view, or M's full-screen map). It only
// reads the engine.
class ScenePass {
public:
    // Metres the minimap shows across its shorter side.
    static constexpr float kMinimapMetres = 120.0f;
    // How far from the minimap's middle the lines to the objectives start: past the player's ring.
    static constexpr float kMarkerClear = 11.0f;
    // Needs the window's OpenGL context current. When the 3D view cannot be
    // drawn there it says so in the log and shows the map instead.
    ScenePass(MainView view, engine::Log& log);

    // M: the map over the whole window, and back.
    void toggle_full_map() { full_map_ = !full_map_; }
    void zoom_by(float notches) { map_.zoom_by(notches); }

    // During the GUI frame: gathers the scene and draws the 2D parts.
    void prepare(const engine::Engine& engine, const Layout& layout, const engine::Vec3& focus, float width,
                 float height, ImDrawList& list);
    // After the GUI frame is built, before it is drawn: clears and draws the 3D picture.
    void render(int width, int height);

private:
    bool showing_3d() const { return view_ == MainView::Scene && has_eye_ && !full_map_; }
    void draw_minimap(const engine::Engine& engine, const Layout& layout, const engine::Vec3& focus, ImDrawList& list);

    MainView view_;
    bool full_map_ = false;
    bool has_eye_ = false;
    Eye eye_;
    WorldView map_;
    WorldView minimap_;
    Hud hud_;
    View3d view3d_;
    SceneGatherer gatherer_;
    SceneDraw scene_;
};

// The first switched-on camera: the one the game is looking through.
const engine::GameObject* active_camera(const engine::Engine& engine);

}  // namespace desktop
