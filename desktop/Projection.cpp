/*
 * Turns a camera into an eye and carries world points through eye and clip space to pixels. The
 * matrices are rebuilt from the eye on each call, so nothing is cached. Odd angles and far planes
 * are corrected where they are used, not in the eye itself.
 */
#include "desktop/Projection.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Camera.hpp"

namespace desktop {

Eye eye_of(const engine::Camera& camera) {
    Eye e;
    camera.game_object().world_pose(e.position, e.rotation);
    e.field_of_view = camera.field_of_view;
    e.far_clip = camera.far_clip_plane;
    return e;
}

glm::mat4 view_matrix(const Eye& eye) {
    const engine::Vec3 right = eye.rotation * engine::Vec3(1, 0, 0);
    const engine::Vec3 up = eye.rotation * engine::Vec3(0, 1, 0);
    // Negating forward makes the matrix a mirror (determinant -1), which reverses triangle
    // winding.
    const engine::Vec3 back = -(eye.rotation * engine::Vec3(0, 0, 1));
    glm::mat4 m(1.0f);
    // Rows are the eye's axes in world terms; glm stores columns.
    for (int i = 0; i < 3; ++i) {
        m[i][0] = right[i];
        m[i][1] = up[i];
        m[i][2] = back[i];
    }
    m[3][0] = -glm::dot(right, eye.position);
    m[3][1] = -glm::dot(up, eye.position);
    m[3][2] = -glm::dot(back, eye.position);
    return m;
}

glm::mat4 projection_matrix(const Eye& eye, float aspect) {
    // A camera set up oddly (no angle, a far plane at the eye) still gives a usable picture.
    const float fov = std::clamp(eye.field_of_view, 1.0f, 179.0f);
    const float far_clip = std::max(eye.far_clip, kNearClip * 2.0f);
    const float f = 1.0f / std::tan(glm::radians(fov) / 2.0f);
    glm::mat4 m(0.0f);
    // An aspect of 0/0 is NaN, fails the comparison and also becomes 1.
    m[0][0] = f / (aspect > 0.0f ? aspect : 1.0f);
    m[1][1] = f;
    // With the entry below, this maps the near plane to depth -1 and the far plane to 1.
    m[2][2] = (far_clip + kNearClip) / (kNearClip - far_clip);
    m[2][3] = -1.0f;
    m[3][2] = 2.0f * far_clip * kNearClip / (kNearClip - far_clip);
    return m;
}

std::optional<ScreenPoint> to_screen(const Eye& eye, const engine::Vec3& world, float width, float height) {
    const glm::vec4 in_eye = view_matrix(eye) * glm::vec4(world, 1.0f);
    // This guards the division by w; points off the screen's edges still get coordinates.
    if (-in_eye.z <= 1e-4f) return std::nullopt;
    const glm::vec4 clip = projection_matrix(eye, width / height) * in_eye;
    const float nx = clip.x / clip.w;
    const float ny = clip.y / clip.w;
    return ScreenPoint{(nx + 1.0f) * 0.5f * width, (1.0f - ny) * 0.5f * height, -in_eye.z};
}

float smallest_seen(const Eye& eye, float height) {
    const float fov = std::clamp(eye.field_of_view, 1.0f, 179.0f);
    // At 60 degrees and 1080 pixels this is about 0.00064, a radius of 6.4 cm at 100 m.
    return std::tan(glm::radians(fov) / 2.0f) / std::max(height / 2.0f, 1.0f) * 0.6f;
}

float bearing(const Eye& eye, const engine::Vec3& world) {
    engine::Vec3 ahead = eye.rotation * engine::Vec3(0, 0, 1);
    ahead.y = 0.0f;
    // Looking straight down, "ahead" is where the top of the picture points.
    if (glm::length(ahead) < 1e-4f) ahead = eye.rotation * engine::Vec3(0, 1, 0), ahead.y = 0.0f;
    if (glm::length(ahead) < 1e-4f) return 0.0f;
    ahead = glm::normalize(ahead);
    const engine::Vec3 right(ahead.z, 0.0f, -ahead.x);
    const engine::Vec3 to = world - eye.position;
    // Both axes are level, so height drops out: facing +z, an offset of (5, 3, 5) gives pi/4.
    return std::atan2(glm::dot(to, right), glm::dot(to, ahead));
}

}  // namespace desktop
