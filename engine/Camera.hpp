#pragma once

#include "engine/Object.hpp"

namespace engine {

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
