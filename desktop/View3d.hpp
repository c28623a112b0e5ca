#pragma once

#include <memory>
#include <optional>
#include <string>

#include "desktop/Projection.hpp"
#include "desktop/SceneDraw.hpp"

namespace desktop {

// Draws a SceneDraw as seen from an eye into the current OpenGL 3.3 context:
// one instanced draw per mesh and pass, a sun and an even ambient light, and a
// haze toward the far plane so distance reads at a glance.
class View3d {
public:
    View3d();
    ~View3d();
    View3d(const View3d&) = delete;
    View3d& operator=(const View3d&) = delete;

    // Compiles the shaders and uploads the meshes; the reason when the
    // context cannot (then nothing is drawn, and the caller falls back to the map).
    std::optional<std::string> init();
    // Clears the viewport to the sky and draws the scene over it.
    void draw(const SceneDraw& scene, const Eye& eye, int width, int height);

    // The sky behind everything, as the clear colour.
    static constexpr Rgb kSky{150, 186, 222};

private:
    struct Gl;
    std::unique_ptr<Gl> gl_;
};

}  // namespace desktop
