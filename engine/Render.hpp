#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.hpp"
#include "engine/Object.hpp"
#include "engine/Ui.hpp"

namespace engine {

// A material: main colour and named colour properties.
struct Material {
    std::string name;
    Color color = Color::white();
    std::map<std::string, Color, std::less<>> colors;
    void set_color(const std::string& property, Color c) { colors[property] = c; }
    Color get_color(std::string_view property) const {
        auto it = colors.find(property);
        return it == colors.end() ? Color::white() : it->second;
    }
};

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

class ParticleSystem : public Component {
public:
    void play() {
        ++plays;
        playing = true;
    }
    void stop() { playing = false; }
    bool playing = false;
    int plays = 0;
};

class Animator : public Component {
public:
    void set_bool(const std::string& name, bool v) { bools[name] = v; }
    bool get_bool(std::string_view name) const {
        auto it = bools.find(name);
        return it != bools.end() && it->second;
    }
    void set_trigger(const std::string& name) { triggers.push_back(name); }
    std::map<std::string, bool, std::less<>> bools;
    std::vector<std::string> triggers;
};

// A legacy-style animation that can be switched on and off as a component.
class Animation : public Component {
public:
    std::string clip;
    bool play() {
        ++plays;
        return true;
    }
    int plays = 0;
};

// A navigation agent: the headless runtime only holds its settings.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    bool is_stopped = false;
    Vec3 destination{0.0f};
    void stop() { is_stopped = true; }
    void resume() { is_stopped = false; }
};

// A view into the scene: the cone of its frame from its object's position
// along its forward axis, out to the far plane.
class Camera : public Component {
public:
    float field_of_view = 60.0f;     // vertical, in degrees
    float far_clip_plane = 1000.0f;  // nothing further away is seen

    // Whether a sphere lies at least partly inside the view, on a screen of
    // this width to height.
    bool sees(const Vec3& center, float radius, float aspect) const;

    // What `sees` works out from the camera alone, for asking about many
    // spheres in one frame without working it out for each.
    struct View {
        Vec3 eye{0.0f};
        Vec3 forward{0.0f, 0.0f, 1.0f};
        float far_clip = 0.0f;
        float half_angle = 0.0f;
        // The half angle's cosine and sine, so most spheres are judged
        // without an arc cosine or arc sine.
        double cos_half = 1.0;
        double sin_half = 0.0;
        bool sees(const Vec3& center, float radius) const;
        // The same answer worked out by the angles themselves: what `sees`
        // falls back on for a sphere on the cone's edge.
        bool sees_by_angles(const Vec3& center, float radius) const;
    };
    View view(float aspect) const;
};

}  // namespace engine
