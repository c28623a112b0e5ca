#include <gtest/gtest.h>

#include <cmath>

#include "desktop/Projection.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "support/World.hpp"

namespace {

using desktop::Eye;
using engine::Vec3;

constexpr float kPi = 3.14159265f;
constexpr float kW = 1280.0f, kH = 720.0f;

Eye looking(float yaw_degrees, Vec3 at = Vec3(0.0f)) {
    Eye e;
    e.position = at;
    e.rotation = glm::angleAxis(glm::radians(yaw_degrees), Vec3(0, 1, 0));
    e.field_of_view = 60.0f;
    e.far_clip = 500.0f;
    return e;
}

TEST(Projection, TheCamerasPoseAndAngleDecideWhereAPointLands) {
    // Straight ahead: the middle of the screen, as far as it is.
    const Eye north = looking(0.0f, Vec3(5, 2, 5));
    auto p = desktop::to_screen(north, Vec3(5, 2, 25), kW, kH);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, kW / 2, 0.5f);
    EXPECT_NEAR(p->y, kH / 2, 0.5f);
    EXPECT_NEAR(p->depth, 20.0f, 1e-3f);
    // East is to the right, up is up, and half the vertical angle up is the top edge.
    EXPECT_GT(desktop::to_screen(north, Vec3(8, 2, 25), kW, kH)->x, kW / 2 + 10);
    EXPECT_NEAR(desktop::to_screen(north, Vec3(5, 2 + 20 * std::tan(kPi / 6), 25), kW, kH)->y, 0.0f, 0.5f);
    // The aspect widens the view, never stretches it: a point as far right
    // as the top edge is high lands at the same distance from the middle.
    const auto right = desktop::to_screen(north, Vec3(5 + 20 * std::tan(kPi / 6), 2, 25), kW, kH);
    EXPECT_NEAR(right->x - kW / 2, kH / 2, 0.5f);
    // Behind the eye: nowhere on screen.
    EXPECT_FALSE(desktop::to_screen(north, Vec3(5, 2, 0), kW, kH));

    // Turned a quarter to the right, east is ahead and north is out of view to the left.
    const Eye east = looking(90.0f);
    EXPECT_NEAR(desktop::to_screen(east, Vec3(30, 0, 0), kW, kH)->x, kW / 2, 0.5f);
    EXPECT_LT(desktop::to_screen(east, Vec3(30, 0, 10), kW, kH)->x, kW / 2 - 10);
    // Tilted down (pitch), what is ahead and below comes to the middle.
    Eye down = looking(0.0f);
    down.rotation = glm::angleAxis(glm::radians(45.0f), Vec3(1, 0, 0));
    EXPECT_NEAR(desktop::to_screen(down, Vec3(0, -10, 10), kW, kH)->y, kH / 2, 0.5f);
}

TEST(Projection, DepthRunsFromTheNearPlaneToTheCamerasFarPlane) {
    const Eye e = looking(0.0f);
    const glm::mat4 m = desktop::projection_matrix(e, kW / kH) * desktop::view_matrix(e);
    auto ndc_z = [&](float ahead) {
        const glm::vec4 c = m * glm::vec4(0, 0, ahead, 1);
        return c.z / c.w;
    };
    EXPECT_NEAR(ndc_z(desktop::kNearClip), -1.0f, 1e-4f);
    EXPECT_NEAR(ndc_z(e.far_clip), 1.0f, 1e-4f);
    EXPECT_GT(ndc_z(e.far_clip * 1.1f), 1.0f) << "past the far plane: clipped";
    // A camera with a far plane at its eye or no angle at all still projects.
    Eye odd = e;
    odd.far_clip = 0.0f;
    odd.field_of_view = 0.0f;
    const glm::mat4 p = desktop::projection_matrix(odd, kW / kH);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j]));
}

TEST(Projection, TheEyeOfACameraIsItsObjectsWorldPose) {
    testing_support::World w;
    engine::Camera* camera = nullptr;
    w.build([&](engine::EngineServices& e) {
        engine::GameObject& rig = e.create("Rig");
        rig.set_position(Vec3(10, 0, 0));
        rig.set_euler_angles(Vec3(0, 90, 0));
        engine::GameObject& lens = e.create("Lens", &rig);
        lens.set_local_position(Vec3(0, 3, -4));  // behind and above, in the rig's axes
        camera = &lens.add_component<engine::Camera>();
        camera->field_of_view = 45.0f;
        camera->far_clip_plane = 250.0f;
    });
    const Eye eye = desktop::eye_of(*camera);
    EXPECT_NEAR(glm::length(eye.position - Vec3(6, 3, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(eye.field_of_view, 45.0f);
    EXPECT_EQ(eye.far_clip, 250.0f);
    // The rig faces east, so the camera does.
    EXPECT_NEAR(desktop::to_screen(eye, Vec3(50, 3, 0), kW, kH)->x, kW / 2, 0.5f);
}

TEST(Projection, BearingIsTheLevelAngleFromStraightAhead) {
    struct Case {
        float yaw;
        Vec3 target;
        float degrees;
    };
    const Case cases[] = {
        {0, {0, 0, 10}, 0},     {0, {10, 0, 0}, 90},   {0, {-10, 0, 0}, -90},
        {0, {0, 0, -10}, 180},  {90, {0, 0, 10}, -90}, {90, {10, 40, -10}, 45},  // height does not count
        {-45, {-10, 0, 10}, 0},
    };
    for (const Case& c : cases) {
        const float b = glm::degrees(desktop::bearing(looking(c.yaw), c.target));
        EXPECT_NEAR(std::fabs(c.degrees) == 180 ? std::fabs(b) : b, c.degrees, 0.01f)
            << "yaw " << c.yaw << " target " << c.target.x << "," << c.target.z;
    }
}

TEST(Projection, TheSmallestSolidDrawnIsAboutAPixelAcross) {
    const Eye e = looking(0.0f);
    const float ratio = desktop::smallest_seen(e, kH);
    const float d = 100.0f;
    const auto top = desktop::to_screen(e, Vec3(0, ratio * d, d), kW, kH);
    const auto bottom = desktop::to_screen(e, Vec3(0, -ratio * d, d), kW, kH);
    EXPECT_GT(bottom->y - top->y, 0.8f);
    EXPECT_LT(bottom->y - top->y, 2.0f);
}

}  // namespace
