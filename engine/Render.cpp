#include "engine/Render.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

bool Camera::sees(const Vec3& center, float radius, float aspect) const { return view(aspect).sees(center, radius); }

Camera::View Camera::view(float aspect) const {
    // The cone around the view's frame: its half angle reaches the frame's
    // corners, so whatever the frame shows lies inside it. Cheaper than four
    // planes and close enough for deciding what may be taken away unseen.
    const GameObject& o = game_object();
    View v;
    v.eye = o.position();
    v.forward = glm::normalize(o.forward());
    v.far_clip = far_clip_plane;
    const float half_height = std::tan(glm::radians(std::clamp(field_of_view, 1.0f, 179.0f)) * 0.5f);
    const float wide = std::max(aspect, 0.0f);
    v.half_angle = std::atan(half_height * std::sqrt(1.0f + wide * wide));
    return v;
}

bool Camera::View::sees(const Vec3& center, float radius) const {
    const float r = std::max(radius, 0.0f);
    const Vec3 to = center - eye;
    const float distance = glm::length(to);
    if (distance <= r) return true;  // the camera stands inside it
    if (distance - r > far_clip) return false;
    const float off_axis = std::acos(std::clamp(glm::dot(to, forward) / distance, -1.0f, 1.0f));
    // The sphere reaches asin(r / distance) beyond its centre's direction.
    return off_axis <= half_angle + std::asin(std::min(1.0f, r / distance));
}

}  // namespace engine
