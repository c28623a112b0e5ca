/*
 * Runs the traffic package in small simulated worlds: a spawner that tops up people and vehicles,
 * a car that drives itself, and the sound and lights of a car. Each test builds its scene inside a
 * World callback, keeps raw pointers to the components made there, lets time pass with step or
 * run_for, and then reads the state back through those pointers. A pointer is read only while the
 * scene it came from still stands.
 */
#include <gtest/gtest.h>

#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "packages/traffic/CarComponents.hpp"
#include "packages/traffic/CarController.hpp"
#include "packages/traffic/TrafficAiController.hpp"
#include "packages/traffic/TrafficAiVehicle.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using testing_support::World;

namespace {

TEST(TrafficAiController, IsTheInstanceWhileItLivesAndTopsTheCityUpToItsCaps) {
    World w;
    pkg::TrafficAiController* traffic = nullptr;
    w.build([&](EngineServices& e) {
        auto& npc = e.create_template("Walker");
        npc.set_tag("Human");
        auto& car = e.create_template("Sedan");
        car.set_tag("Car");
        auto& point = e.create("SpawnPoint");
        point.set_position({10, 0, 5});
        traffic = &e.create("Traffic").add_component<pkg::TrafficAiController>();
        traffic->max_npcs = 2;
        traffic->max_vehicles = 1;
        // The first spawn comes one full interval after the start, not at once: nothing at 0.45 s,
        // one of each kind at 0.55 s.
        traffic->spawn_interval = 0.5f;
        traffic->npc_templates = {npc};
        traffic->vehicle_templates = {car};
        traffic->spawn_points = {point};
    });
    EXPECT_EQ(pkg::TrafficAiController::instance, traffic);

    w.run_for(0.45);
    // The "Walker" template carries the tag too, so an empty result also shows that templates are
    // not found as scene objects.
    EXPECT_TRUE(w->find_all_with_tag("Human").empty());
    w.run_for(0.1);
    EXPECT_EQ(w->find_all_with_tag("Human").size(), 1u);
    EXPECT_EQ(w->find_all_with_tag("Car").size(), 1u);
    // With a single spawn point the position is certain, so it can be compared exactly.
    EXPECT_EQ(w->find_all_with_tag("Human").front()->position(), engine::Vec3(10, 0, 5));

    // Six more intervals pass here, enough for six more of each kind, so it is the caps of 2 and 1
    // that end the spawning.
    w.run_for(3.0);
    EXPECT_EQ(traffic->live_npcs, 2);
    EXPECT_EQ(traffic->live_vehicles, 1);
    EXPECT_EQ(w->find_all_with_tag("Human").size(), 2u);
    EXPECT_EQ(w->find_all_with_tag("Car").size(), 1u);

    // Someone removed a vehicle and lowered the count: a new one follows.
    w->destroy(*w->find_all_with_tag("Car").front());
    // With max_vehicles at 1 the count has to drop to 0 before there is room for another car. The
    // 0.6 s that follow hold at least one whole interval of 0.5 s, wherever the timer stands.
    --traffic->live_vehicles;
    w.run_for(0.6);
    EXPECT_EQ(traffic->live_vehicles, 1);
    EXPECT_EQ(w->find_all_with_tag("Car").size(), 1u);

    // Building another scene does away with the first one's controller, and the static pointer has
    // to be cleared with it or it would point at a dead component.
    w.build([](EngineServices&) {}, "Other");
    EXPECT_EQ(pkg::TrafficAiController::instance, nullptr);
}

TEST(TrafficAiController, WithoutTemplatesOrSpawnPointsSpawnsNothingAndLeavesTheCounts) {
    World w;
    pkg::TrafficAiController* traffic = nullptr;
    w.build([&](EngineServices& e) {
        traffic = &e.create("Traffic").add_component<pkg::TrafficAiController>();
        traffic->max_npcs = 5;
        traffic->max_vehicles = 5;
        // People have a template but no spawn point, while vehicles have neither, so both gaps are
        // covered. The 3 s are long enough for spawns to show if either gap were let through.
        traffic->npc_templates = {e.create_template("Walker")};
    });
    w.run_for(3.0);
    EXPECT_EQ(traffic->live_npcs, 0);
    EXPECT_EQ(traffic->live_vehicles, 0);
}

TEST(TrafficAiVehicle, DrivesAlongItsForwardAxisUntilSwitchedOff) {
    World w;
    GameObject* car = nullptr;
    pkg::TrafficAiVehicle* ai = nullptr;
    w.build([&](EngineServices& e) {
        car = &e.create("Car");
        // At no rotation forward is +z; a yaw of 90 degrees turns it to +x, so the distance should
        // show up in x and z should stay at 0.
        car->set_euler_angles({0, 90, 0});  // facing +x
        ai = &car->add_component<pkg::TrafficAiVehicle>();
        ai->forward_speed = 4.0f;
    });
    w.run_for(1.0);
    EXPECT_NEAR(car->position().x, 4.0f, 0.1f);
    EXPECT_NEAR(car->position().z, 0.0f, 1e-3f);

    // The new speed counts from the next step on: 4 units from the first second plus 3 from this
    // one make 7.
    ai->forward_speed = 3.0f;
    w.run_for(1.0);
    EXPECT_NEAR(car->position().x, 7.0f, 0.1f);

    ai->set_enabled(false);
    w.run_for(1.0);
    EXPECT_NEAR(car->position().x, 7.0f, 0.1f);
}

TEST(TrafficAiVehicle, WithABodySetsItsHorizontalVelocityAndKeepsTheFall) {
    World w;
    engine::Rigidbody* body = nullptr;
    w.build([&](EngineServices& e) {
        auto& car = e.create("Car");
        body = &car.add_component<engine::Rigidbody>();
        // Without gravity the downward speed has no reason to change, so a y still at -2
        // afterwards shows that the component writes only the horizontal part.
        body->use_gravity = false;
        body->velocity = {0, -2, 0};
        auto& ai = car.add_component<pkg::TrafficAiVehicle>();
        ai.body = *body;
        ai.forward_speed = 6.0f;
    });
    w.step(2);  // at least one physics step
    // The car was never turned, so its forward speed lies wholly along +z.
    EXPECT_NEAR(body->velocity.z, 6.0f, 1e-4f);
    EXPECT_NEAR(body->velocity.y, -2.0f, 1e-4f);
}

TEST(CarComponents, EngineSoundAndLightsRunOnlyWhileSwitchedOn) {
    for (bool bike : {false, true}) {
        World w;
        engine::AudioSource* sound = nullptr;
        GameObject* light = nullptr;
        pkg::CarComponents* parts = nullptr;
        w.build([&](EngineServices& e) {
            auto& car = e.create("Car");
            sound = &car.add_component<engine::AudioSource>();
            light = &e.create("Headlight", &car);
            // The cast gives both branches of the conditional one type, and the rest of the test
            // then works on a car or a bike through the base pointer.
            parts = bike ? static_cast<pkg::CarComponents*>(&car.add_component<pkg::BikeComponents>())
                         : &car.add_component<pkg::CarComponents>();
            parts->engine_sound = *sound;
            parts->lights = {*light};
        });
        w.step();
        EXPECT_TRUE(sound->is_playing());
        EXPECT_TRUE(light->active_self());
        // No step follows, so sound and light must go off within this call and not at the next
        // update.
        parts->set_enabled(false);
        EXPECT_FALSE(sound->is_playing()) << (bike ? "bike" : "car");
        EXPECT_FALSE(light->active_self());
    }
}

TEST(CarComponents, TheEngineNoteRisesWithSpeed) {
    World w;
    engine::AudioSource* sound = nullptr;
    engine::Rigidbody* body = nullptr;
    w.build([&](EngineServices& e) {
        auto& car = e.create("Car");
        sound = &car.add_component<engine::AudioSource>();
        body = &car.add_component<engine::Rigidbody>();
        body->use_gravity = false;
        auto& parts = car.add_component<pkg::CarComponents>();
        parts.engine_sound = *sound;
        parts.body = *body;
    });
    // Starting from 0 lets the first pass succeed at rest, where the pitch is 1. Each later speed
    // must beat the one before, so the pitch may not reach its ceiling by 12.
    float last = 0.0f;
    for (float speed : {0.0f, 5.0f, 12.0f, 24.0f}) {
        body->velocity = {0.0f, 0.0f, speed};
        w.step();
        EXPECT_GT(sound->pitch, last) << speed;
        last = sound->pitch;
    }
    EXPECT_EQ(pkg::CarComponents::engine_pitch(0.0f), 1.0f);
    EXPECT_EQ(pkg::CarComponents::engine_pitch(100.0f), 2.0f) << "no higher than an octave up";
}

TEST(CarComponents, APlayersCarRunsItsEngineOnlyWhileDriven) {
    World w;
    engine::AudioSource* sound = nullptr;
    pkg::CarController* drive = nullptr;
    w.build([&](EngineServices& e) {
        auto& car = e.create("Car");
        sound = &car.add_component<engine::AudioSource>();
        drive = &car.add_component<pkg::CarController>();
        auto& parts = car.add_component<pkg::CarComponents>();
        parts.engine_sound = *sound;
        // Once tied to a controller, the sound follows its driven flag. The tests above leave this
        // unset, and there the engine runs whenever the component is enabled.
        parts.driven_by = *drive;
    });
    w.step();
    EXPECT_FALSE(sound->is_playing()) << "parked";
    drive->driven = true;
    w.step();
    EXPECT_TRUE(sound->is_playing());
    EXPECT_TRUE(sound->loop);
    drive->driven = false;
    w.step();
    EXPECT_FALSE(sound->is_playing()) << "left";
}

}  // namespace
