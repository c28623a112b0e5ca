#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Render.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::GameObject;
using engine::Renderer;
using engine::Vec3;
using testing_support::World;

namespace {

// A camera at the origin looking along +z (60 degrees high, a 16:9 screen,
// far plane at 1000) and one renderer per case.
struct SightCase {
    const char* name;
    Vec3 at;
    float radius;
    bool seen;
};

const SightCase kSights[] = {
    {"in front", {0, 0, 10}, 1.0f, true},
    {"behind", {0, 0, -10}, 1.0f, false},
    {"far but inside the far plane", {0, 0, 900}, 1.0f, true},
    {"beyond the far plane", {0, 0, 1200}, 1.0f, false},
    {"off to the side", {30, 0, 10}, 1.0f, false},
    {"large, reaching into view from the side", {30, 0, 10}, 25.0f, true},
    {"near the long side of the screen", {9.5f, 0, 10}, 0.2f, true},
    {"around the camera", {0, 0, -0.5f}, 1.0f, true},
};

struct Sights {
    World w;
    GameObject* camera = nullptr;
    std::vector<Renderer*> renderers;
    Sights() {
        w.build([&](Engine& e) {
            camera = &e.create("Camera");
            camera->add_component<engine::Camera>();
            for (const SightCase& c : kSights) {
                GameObject& o = e.create(c.name);
                o.set_position(c.at);
                auto& r = o.add_component<Renderer>();
                r.bounds_radius = c.radius;
                renderers.push_back(&r);
            }
        });
    }
};

TEST(Visibility, ARendererIsSeenWhenItsBoundsLieInsideASwitchedOnCamerasView) {
    Sights s;
    for (Renderer* r : s.renderers) EXPECT_TRUE(r->is_visible) << "counts as seen until first looked at";
    s.w.step();
    for (std::size_t i = 0; i < std::size(kSights); ++i)
        EXPECT_EQ(s.renderers[i]->is_visible, kSights[i].seen) << kSights[i].name;

    s.camera->set_euler_angles(Vec3(0, 180, 0));  // now looking along -z
    s.w.step();
    EXPECT_FALSE(s.renderers[0]->is_visible) << "in front, now behind";
    EXPECT_TRUE(s.renderers[1]->is_visible) << "behind, now in front";

    s.camera->set_active(false);
    s.w.step();
    for (Renderer* r : s.renderers) EXPECT_FALSE(r->is_visible) << "no camera on: nothing is seen";
}

TEST(Visibility, AnyOfSeveralCamerasWillDoAndASwitchedOffRendererIsNeverSeen) {
    Sights s;
    GameObject& back = s.w->create("BackCamera");
    back.set_euler_angles(Vec3(0, 180, 0));
    auto& back_camera = back.add_component<engine::Camera>();
    s.renderers[2]->set_enabled(false);
    s.w.step();
    EXPECT_TRUE(s.renderers[0]->is_visible);
    EXPECT_TRUE(s.renderers[1]->is_visible);
    EXPECT_FALSE(s.renderers[2]->is_visible);

    back_camera.set_enabled(false);
    s.camera->get_component<engine::Camera>()->far_clip_plane = 5.0f;
    s.w.step();
    EXPECT_FALSE(s.renderers[0]->is_visible) << "beyond the nearer far plane";
    EXPECT_FALSE(s.renderers[1]->is_visible) << "its camera is off";
}

TEST(Visibility, ARendererDestroyedOrCopiedKeepsThePassSound) {
    Sights s;
    GameObject& copy = s.w->instantiate(s.renderers[0]->game_object());
    s.w->destroy(s.renderers[1]->game_object());
    s.w.step();
    EXPECT_TRUE(copy.get_component<Renderer>()->is_visible);
    copy.set_position(Vec3(0, 0, -10));
    s.w.step();
    EXPECT_FALSE(copy.get_component<Renderer>()->is_visible);
}

}  // namespace
