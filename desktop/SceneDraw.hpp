#pragma once

#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/Palette.hpp"
#include "engine/Camera.hpp"
#include "engine/Object.hpp"

namespace engine {
class Engine;
}

namespace desktop {

// One solid of the picture: a unit mesh turned, stretched and placed.
struct Instance {
    glm::vec3 position{0.0f};
    glm::vec4 rotation{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion x, y, z, w
    glm::vec3 scale{1.0f};
    glm::vec4 colour{1.0f};
    // How far the upper half of a capsule moves up and the lower down, in its own (unscaled) axes.
    float stretch = 0.0f;
};

// Everything one picture of the scene is made of, by mesh and by how it is lit.
struct SceneDraw {
    enum Mesh { Box, Sphere, Capsule, kMeshes };
    // Lit by the sun, depth-tested and opaque.
    std::vector<Instance> solid[kMeshes];
    // Lit boxes that cover much of the screen and hide little: the ground and
    // what is painted on it, drawn after the solids so that the pixels the
    // solids cover are skipped by the depth test instead of shaded twice.
    std::vector<Instance> ground;
    // Lit, see-through volumes (checkpoints, the finish): drawn after the solids.
    std::vector<Instance> clear[kMeshes];
    // Light of their own (flashes, tracers, the beam, fire): unlit, added onto the picture.
    std::vector<Instance> glow[kMeshes];

    std::size_t size() const;
    void clear_all();
};

glm::vec4 rgba(Rgb c, float alpha = 1.0f);
// A box along the segment from a to b, `width` across: tracers and beams.
Instance segment(const engine::Vec3& a, const engine::Vec3& b, float width, glm::vec4 colour);

// Colours of what the map has no category for: the painted ground.
inline constexpr Rgb kStreet{58, 60, 66};
inline constexpr Rgb kSidewalk{150, 148, 140};
inline constexpr Rgb kTracer{255, 236, 120};
inline constexpr Rgb kFlash{255, 200, 90};
inline constexpr Rgb kBeam{255, 60, 40};

// Which solids a picture needs: those at least partly inside the camera's
// view and not too small there to make out. No view: everything.
struct SceneCull {
    const engine::Camera::View* view = nullptr;
    // Radius to distance below which a solid is left out (about a pixel).
    float smallest = 0.0f;
    bool keeps(const engine::Vec3& centre, float radius) const;
};

// What the scene shows now: every switched-on collider as its solid, every
// switched-on renderer that no collider stands for at its bounds, line
// renderers as beams, and the effects the game switches on (flashes, blasts,
// tracers from a muzzle to where its shot hit). Effects last a little
// while on screen, so it remembers what it saw in earlier frames; it never
// changes the scene.
class SceneGatherer {
public:
    // Fills `out` (cleared first, keeping its room). With a view, only what
    // lies at least partly inside it.
    void gather(const engine::Engine& engine, SceneDraw& out, const SceneCull& cull = {});

    // A streak fades out a little slower than the pistol fires, so held fire always shows one.
    static constexpr float kTracerSeconds = 0.35f;
    static constexpr float kTracerReach = 80.0f;
    static constexpr float kBlastSeconds = 0.9f;
    static constexpr float kBlastRadius = 6.0f;

private:
    struct Seen {
        double since = 0;
        bool now = false;
    };
    struct Tracer {
        engine::Vec3 from, to;
        double since;
    };
    // Wall time of the game, unscaled: slow motion slows the shots, not the screen.
    double now_ = 0;
    std::unordered_map<const engine::GameObject*, Seen> effects_;
    std::vector<Tracer> tracers_;
    // How long an effect object has been switched on, 0 when it just was.
    double age(const engine::GameObject& o, bool& fresh);
};

}  // namespace desktop
