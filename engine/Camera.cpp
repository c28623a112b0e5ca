#include "engine/Camera.hpp"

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
    v.cos_half = std::cos(static_cast<double>(v.half_angle));
    v.sin_half = std::sin(static_cast<double>(v.half_angle));
    return v;
}

bool Camera::View::sees_by_angles(const Vec3& center, float radius) const {
    const float r = std::max(radius, 0.0f);
    const Vec3 to = center - eye;
    const float distance = glm::length(to);
    if (distance <= r) return true;  // the camera stands inside it
    if (distance - r > far_clip) return false;
    const float off_axis = std::acos(std::clamp(glm::dot(to, forward) / distance, -1.0f, 1.0f));
    // The sphere reaches asin(r / distance) beyond its centre's direction.
    return off_axis <= half_angle + std::asin(std::min(1.0f, r / distance));
}

bool Camera::View::sees(const Vec3& center, float radius) const {
    // The same question as `sees_by_angles`, on the same floats x (the
    // cosine off the axis) and s (the sine of the sphere's own half angle):
    // is acos(x) <= H + asin(s)? Both sides lie in [0, pi], where the cosine
    // falls, so it is x >= cos(H + asin(s)) = cos H * sqrt(1 - s^2) - sin H * s,
    // worked out here in double to about 1e-15. The arc cosine gets steeper
    // than 1 away from 0, so two cosines kGap apart mean angles at least kGap
    // apart, and the float angles are off by a few ulp of pi (about 1e-6):
    // outside the gap both ways agree. Inside it the angles decide.
    constexpr double kGap = 1e-4;
    const float r = std::max(radius, 0.0f);
    const Vec3 to = center - eye;
    const float distance = glm::length(to);
    if (distance <= r) return true;
    if (distance - r > far_clip) return false;
    const double x = std::clamp(glm::dot(to, forward) / distance, -1.0f, 1.0f);
    const double s = std::min(1.0f, r / distance);
    const double gap = x - (cos_half * std::sqrt(1.0 - s * s) - sin_half * s);
    if (gap > kGap) return true;
    if (gap < -kGap) return false;
    return sees_by_angles(center, radius);  // on the edge, or something undefined (NaN)
}

}  // namespace engine
