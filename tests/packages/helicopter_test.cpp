// The helicopter stand-in: climbing and descending on its flight controls,
// and a helicopter without its engine coming down onto what lies below.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/Audio.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Physics.hpp"
#include "packages/helicopter/HelicopterController.hpp"
#include "packages/helicopter/HelicopterFollowCamera.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using engine::Vec3;
using testing_support::World;

namespace {

// A ground whose top is at height 0 and a helicopter whose 3-unit-high box
// rests on it when its origin is at 1.5.
struct Field {
    World w;
    pkg::HelicopterController* heli = nullptr;
    GameObject* ground = nullptr;

    explicit Field(float height, void (*more)(EngineServices&) = nullptr) {
        w.build([&](EngineServices& e) {
            ground = &e.create("Ground");
            ground->set_position({0, -0.5f, 0});
            ground->add_component<engine::BoxCollider>().size = {200, 1, 200};
            auto& h = e.create("Helicopter");
            h.set_position({0, height, 0});
            h.add_component<engine::BoxCollider>().size = {4, 3, 10};
            heli = &h.add_component<pkg::HelicopterController>();
            if (more) more(e);
        });
    }
    float y() const { return heli->game_object().position().y; }
};

TEST(HelicopterFlight, JumpClimbsDescendLosesHeightAndTheGroundStopsIt) {
    Field f(1.5f);
    f.heli->start_engine();
    f.w.run_for(2.5);  // spooled up to full force, on the ground
    ASSERT_FLOAT_EQ(f.heli->engine_force, f.heli->max_engine_force);
    EXPECT_NEAR(f.y(), 1.5f, 1e-5f);

    f.w.press("Jump");
    f.w.run_for(1.0);
    EXPECT_NEAR(f.y(), 7.5f, 0.11f);
    f.w.press("Descend");  // both held: they cancel out
    const float hover = f.y();
    f.w.run_for(0.5);
    EXPECT_NEAR(f.y(), hover, 1e-5f);
    f.w.release("Jump");
    f.w.run_for(0.5);
    EXPECT_NEAR(f.y(), hover - 3.0f, 0.11f);
    f.w.run_for(3.0);
    EXPECT_NEAR(f.y(), 1.5f, 1e-4f) << "down onto the ground, not into it";
}

TEST(HelicopterFlight, TheRotorIsHeardWhileTheEngineHasForceAndQuickensAsItSpoolsUp) {
    Field f(1.5f);
    auto& rotor = f.heli->game_object().add_component<engine::AudioSource>();
    f.heli->rotor_sound = rotor;
    f.w.run_for(0.5);
    EXPECT_FALSE(rotor.is_playing()) << "parked, engine off";

    f.heli->start_engine();
    f.w.run_for(1.0);  // half the force: 5 a second of 10
    EXPECT_TRUE(rotor.is_playing());
    EXPECT_TRUE(rotor.loop);
    EXPECT_NEAR(rotor.pitch, 0.75f, 0.01f);
    f.w.run_for(2.0);
    EXPECT_FLOAT_EQ(rotor.pitch, 1.0f) << "full force";
    EXPECT_EQ(rotor.plays, 1) << "one loop from the start, not restarted every frame";

    f.heli->stop_engine();
    f.w.step();
    EXPECT_FALSE(rotor.is_playing());
    EXPECT_FLOAT_EQ(rotor.pitch, 0.5f);
}

TEST(HelicopterFlight, WithItsEngineOffItFallsOntoWhatIsBelowAndRestsThere) {
    Field f(30.0f, [](EngineServices& e) {
        auto& roof = e.create("Roof");
        roof.set_position({0, 9.5f, 0});
        roof.add_component<engine::BoxCollider>().size = {20, 1, 20};
        // A checkpoint in the way is no place to land.
        auto& gate = e.create("Checkpoint");
        gate.set_position({0, 20, 0});
        auto& volume = gate.add_component<engine::BoxCollider>();
        volume.size = {20, 1, 20};
        volume.is_trigger = true;
    });
    f.w.run_for(1.0);
    EXPECT_NEAR(30.0f - f.y(), 9.81f / 2.0f, 0.15f) << "falls under gravity";
    f.w.run_for(2.0);
    EXPECT_NEAR(f.y(), 11.5f, 1e-4f) << "rests on the roof";
    f.w.run_for(1.0);
    EXPECT_NEAR(f.y(), 11.5f, 1e-4f);

    // A flight that ends in the air ends the same way.
    f.heli->start_engine();
    f.w.press("Jump");
    f.w.run_for(3.0);
    f.w.release("Jump");
    f.heli->stop_engine();
    f.w->destroy(*f.w->find("Roof"));
    f.w.run_for(4.0);
    EXPECT_NEAR(f.y(), 1.5f, 1e-4f) << "down to the ground once the roof is gone";
}

float speed_of(const pkg::HelicopterFollowCamera& cam) {
    std::vector<engine::Readout> out;
    cam.read_out(out);
    for (const engine::Readout& r : out)
        if (std::string_view(r.name) == "speed") return r.value;
    return -1.0f;
}

// Flight moves the helicopter itself, not through its body's velocity, so the
// speedometer in its camera must go by how far it actually moves.
TEST(HelicopterFlight, ItsCameraReadsTheSpeedItFliesAtAndNoneWhenItHovers) {
    Field f(1.5f, [](EngineServices& e) {
        auto& h = *e.find("Helicopter");
        auto& body = h.add_component<engine::Rigidbody>();  // as the city's: kinematic, scripted flight
        body.is_kinematic = true;
        body.use_gravity = false;
        auto& mark = e.create("CameraTarget", &h);
        mark.set_local_position({0, 1, 0});
        auto& c = e.create("HelicopterCamera");
        c.add_component<engine::Camera>();
        c.add_component<pkg::HelicopterFollowCamera>().target = &mark;
    });
    auto* cam = f.w->find("HelicopterCamera")->get_component<pkg::HelicopterFollowCamera>();
    ASSERT_TRUE(cam);
    f.heli->start_engine();
    f.w.run_for(2.5);  // full force, still on the ground
    EXPECT_NEAR(speed_of(*cam), 0.0f, 1e-3f);
    f.w->input().set_axis("Vertical", 1.0f);
    f.w.run_for(1.0);
    EXPECT_NEAR(speed_of(*cam), f.heli->forward_speed, 0.1f) << "full stick at full force";
    f.w->input().set_axis("Vertical", 0.5f);
    f.w.run_for(0.5);
    EXPECT_NEAR(speed_of(*cam), f.heli->forward_speed * 0.5f, 0.1f);
    f.w->input().set_axis("Vertical", 0.0f);
    f.w.press("Jump");
    f.w.run_for(0.5);
    EXPECT_NEAR(speed_of(*cam), f.heli->climb_speed, 0.1f) << "climbing straight up";
    f.w.release("Jump");
    f.w.run_for(0.5);
    EXPECT_NEAR(speed_of(*cam), 0.0f, 1e-3f) << "hovering";
}

}  // namespace
