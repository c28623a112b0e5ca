#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/Behaviour.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "engine/Renderer.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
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
        w.build([&](EngineServices& e) {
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

// Looks at a renderer in the frame's hooks before and after the visibility
// pass, and destroys its object on a frame of the test's choosing.
struct Watcher : engine::Behaviour {
    Renderer* target = nullptr;
    bool destroy_now = false;
    bool before = false, after = false;
    void update() override {
        before = target->is_visible;
        if (destroy_now) engine().destroy(target->game_object());
    }
    void on_gui() override { after = target->is_visible; }
};

// The pass walks only the renderers live at the last pass and keeps the world
// centres of those that stood still: each frame must still see every
// renderer as it stands then, whatever was switched, moved or destroyed.
TEST(Visibility, EachPassSeesEveryRendererAsItStandsAfterSwitchesMovesAndDestruction) {
    Sights s;
    Renderer& front = *s.renderers[0];
    Renderer& back = *s.renderers[1];
    s.w.step(2);
    ASSERT_TRUE(front.is_visible);

    front.set_enabled(false);
    front.set_enabled(true);
    s.w.step();
    EXPECT_TRUE(front.is_visible) << "switched off and on again between passes";
    front.set_enabled(false);
    s.w.step(2);
    EXPECT_FALSE(front.is_visible) << "switched off";
    front.set_enabled(true);
    s.w.step();
    EXPECT_TRUE(front.is_visible) << "switched on again";
    front.game_object().set_active(false);
    s.w.step();
    EXPECT_FALSE(front.is_visible) << "its object switched off";
    front.game_object().set_active(true);
    s.w.step();
    EXPECT_TRUE(front.is_visible) << "its object switched on again";

    back.bounds_center = Vec3(0, 0, 20);
    s.w.step();
    EXPECT_TRUE(back.is_visible) << "its bounds' centre moved in front of the camera";

    // A renderer two levels down, in front until the top of its tree moves.
    GameObject& top = s.w->create("Top");
    GameObject& middle = s.w->create("Middle", &top);
    GameObject& leaf = s.w->create("Leaf", &middle);
    leaf.set_local_position(Vec3(0, 0, 10));
    Renderer& low = leaf.add_component<Renderer>();
    s.w.step(2);
    EXPECT_TRUE(low.is_visible);
    top.set_position(Vec3(0, 0, -20));
    s.w.step();
    EXPECT_FALSE(low.is_visible) << "moved behind the camera with the top of its tree";
    top.set_position(Vec3(0, 0, 0));
    s.w.step();
    EXPECT_TRUE(low.is_visible) << "moved back";
    GameObject& off = s.w->create("SwitchedOff");
    off.set_active(false);
    leaf.set_parent(&off);
    s.w.step();
    EXPECT_FALSE(low.is_visible) << "moved under a switched-off parent";
    off.set_active(true);
    s.w.step();
    EXPECT_TRUE(low.is_visible) << "its new parent switched on";

    // Destroyed by a hook: the hooks after the pass in that frame see it unseen.
    auto& watcher = s.w->create("Watcher").add_component<Watcher>();
    watcher.target = &front;
    s.w.step(2);
    EXPECT_TRUE(watcher.before);
    EXPECT_TRUE(watcher.after);
    watcher.destroy_now = true;
    s.w.step();
    EXPECT_TRUE(watcher.before) << "seen at the last pass";
    EXPECT_FALSE(watcher.after) << "destroyed before this pass";
}

// The cone test by cosines must give the answer the angles give, for every
// sphere: random cameras (narrow, wide, all but flat, on odd screens) and
// spheres anywhere, most of them placed on the widened cone's edge itself,
// a few ulp to a few thousandths of a radian either side of it.
TEST(Visibility, TheCosineTestAgreesWithTheAnglesOnAndAroundTheConesEdge) {
    World w;
    std::mt19937 rng(20261224);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
    const float fovs[] = {0.0f, 1.0f, 5.0f, 60.0f, 90.0f, 120.0f, 170.0f, 179.0f, 200.0f};
    const float aspects[] = {0.0f, 0.5f, 1.0f, 16.0f / 9.0f, 3.0f, 100.0f};
    const float nudges[] = {0.0f, 1e-7f, -1e-7f, 1e-6f, -1e-6f, 3e-5f, -3e-5f, 1e-3f, -1e-3f};
    GameObject* eye = nullptr;
    engine::Camera* camera = nullptr;
    w.build([&](EngineServices& e) {
        eye = &e.create("Camera");
        camera = &eye->add_component<engine::Camera>();
    });
    long long asked = 0, seen = 0;
    auto check = [&](const engine::Camera::View& v, const Vec3& center, float radius) {
        const bool by_angles = v.sees_by_angles(center, radius);
        ASSERT_EQ(v.sees(center, radius), by_angles) << "centre " << center.x << "," << center.y << "," << center.z
                                                     << " radius " << radius << " half angle " << v.half_angle;
        ++asked;
        seen += by_angles;
    };
    for (int round = 0; round < 400; ++round) {
        camera->field_of_view = round < 54 ? fovs[round % 9] : uniform(0.5f, 180.0f);
        camera->far_clip_plane = round % 7 == 0 ? 5.0f : 1000.0f;
        eye->set_position(Vec3(uniform(-100, 100), uniform(-10, 10), uniform(-100, 100)));
        eye->set_euler_angles(Vec3(uniform(-90, 90), uniform(0, 360), uniform(0, 360)));
        const engine::Camera::View v = camera->view(round < 54 ? aspects[(round / 9) % 6] : uniform(0.0f, 4.0f));
        // Two axes across the forward one, to turn a direction off it.
        const Vec3 side =
            glm::normalize(glm::cross(v.forward, std::abs(v.forward.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
        const Vec3 up = glm::cross(v.forward, side);
        for (int k = 0; k < 200; ++k) {
            const float distance = std::exp(uniform(std::log(0.01f), std::log(2000.0f)));
            const float radius = k % 10 == 0 ? 0.0f : distance * uniform(0.0f, 1.2f) * unit(rng) * unit(rng);
            const float turn = uniform(0.0f, 6.2831853f);
            const Vec3 across = side * std::cos(turn) + up * std::sin(turn);
            auto toward = [&](double angle) {
                return v.eye + (v.forward * float(std::cos(angle)) + across * float(std::sin(angle))) * distance;
            };
            // Anywhere at all.
            check(v, toward(uniform(0.0f, 3.1415927f)), radius);
            // On the edge: the centre's angle off the axis is the half angle
            // plus the sphere's own, nudged, and then a float or two either way.
            const double s = std::min(1.0, double(radius) / distance);
            const double edge = double(v.half_angle) + std::asin(s);
            for (float nudge : nudges) {
                const Vec3 c = toward(edge + nudge);
                check(v, c, radius);
                check(v, Vec3(std::nextafter(c.x, 1e9f), c.y, std::nextafter(c.z, -1e9f)), radius);
                check(v, c, std::nextafter(radius, 1e9f));
            }
        }
    }
    // Edge cases of the inputs: a sphere holding the camera, at the eye,
    // undefined numbers, and one on the axis.
    const engine::Camera::View v = camera->view(16.0f / 9.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    check(v, v.eye, 0.0f);
    check(v, v.eye + v.forward, 1.0f);
    check(v, v.eye + v.forward * 10.0f, 0.0f);
    check(v, v.eye - v.forward * 10.0f, 0.0f);
    check(v, Vec3(nan, 0, 0), 1.0f);
    check(v, v.eye + v.forward * 10.0f, nan);
    check(v, v.eye + v.forward * 10.0f, -1.0f);
    check(v, v.eye + v.forward * 10.0f, inf);
    check(v, Vec3(inf, 0, 0), 1.0f);
    check(v, v.eye + v.forward * 1e30f, 1e30f);
    EXPECT_GT(seen, asked / 10) << "the cases reach both sides";
    EXPECT_LT(seen, asked - asked / 10);
}

}  // namespace
