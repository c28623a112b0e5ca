#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "engine/Object.hpp"

namespace engine {
class Camera;
}

namespace desktop {

// Nothing nearer the eye than this is drawn: close enough for a camera inside
// a car, far enough to keep the depth buffer fine-grained across the city.
inline constexpr float kNearClip = 0.3f;

// What a game camera sees, as the picture is drawn from it.
struct Eye {
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float field_of_view = 60.0f;  // vertical, degrees
    float far_clip = 1000.0f;
};

// The eye of a camera component: its object's world pose, its angle and its reach.
Eye eye_of(const engine::Camera& camera);

// World to eye space. The world has +x right, +y up and +z ahead; the eye
// space looks down its -z with +y up, so a camera's forward becomes -z.
glm::mat4 view_matrix(const Eye& eye);
// Eye to clip space for a screen of this width to height.
glm::mat4 projection_matrix(const Eye& eye, float aspect);

// A world point on a screen of this size, pixels from the top left, with its
// distance along the view; nothing when it lies behind the eye.
struct ScreenPoint {
    float x = 0, y = 0;
    float depth = 0;  // metres ahead of the eye
};
std::optional<ScreenPoint> to_screen(const Eye& eye, const engine::Vec3& world, float width, float height);

// Which way a world point lies as seen from the eye looking level: 0 straight
// ahead, positive to the right, in radians from -pi to pi. What an on-screen
// arrow points by, whether the point is in view or behind.
float bearing(const Eye& eye, const engine::Vec3& world);

// The radius to distance of a ball about a pixel across on a screen this many pixels high.
float smallest_seen(const Eye& eye, float height);

}  // namespace desktop
