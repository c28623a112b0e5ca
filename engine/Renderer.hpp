#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Material.hpp"
#include "engine/Object.hpp"

namespace engine {

enum class RendererKind { Mesh, SkinnedMesh, Line, Particle, Sprite };

// Draws its object. Reading `material()` gives the renderer its own copy, as
// changing one object's colour must not recolour every object sharing it;
// `shared_material` is the shared one.
class Renderer : public Component {
public:
    RendererKind kind = RendererKind::Mesh;
    std::shared_ptr<Material> shared_material;
    // What it covers: a sphere about this point (in its object's own axes).
    Vec3 bounds_center{0.0f};
    float bounds_radius = 1.0f;
    // The box it covers (in its object's own axes) when its shape is known to
    // be one, such as a slab painted on the ground; zero: only the sphere is known.
    // What a picture is drawn from; visibility goes by the sphere alone.
    Vec3 bounds_size{0.0f};
    // "Is this seen by any camera": whether its bounds lay inside the view of
    // a switched-on camera at the last visibility pass of a frame (see
    // Engine::frame). A renderer that no pass has looked at yet counts as
    // seen, so nothing is taken away unseen before it was ever looked for.
    bool is_visible = true;

    Material& material() {
        if (!own_) {
            own_ = std::make_shared<Material>(shared_material ? *shared_material : Material{});
            own_->name += " (Instance)";
            shared_material = own_;
        }
        return *own_;
    }
    bool has_own_material() const { return own_ != nullptr; }

    Renderer() = default;
    Renderer(const Renderer& o)
        : Component(o),
          kind(o.kind),
          shared_material(o.shared_material),
          bounds_center(o.bounds_center),
          bounds_radius(o.bounds_radius),
          bounds_size(o.bounds_size) {}

private:
    std::shared_ptr<Material> own_;

    // The engine's visibility pass keeps its live renderers in a list of
    // their own (engine/Engine.cpp): where this one stands in it (-1: not
    // there), and whether it was made, switched or destroyed since the last pass.
    friend class Engine;
    std::int32_t shown_slot_ = -1;
    bool recheck_ = false;
};

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;
    float start_width = 1.0f;
    float end_width = 1.0f;
    std::shared_ptr<Material> material;
    void set_position_count(std::size_t n) { positions.resize(n); }
    void set_position(std::size_t i, const Vec3& p) {
        if (i >= positions.size()) positions.resize(i + 1);
        positions[i] = p;
    }
};

}  // namespace engine
