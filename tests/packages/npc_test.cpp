/*
 * Checks how an NPC walks to a target, how it reacts to being hit by a vehicle and how its
 * character component turns a wanted move into motion. AiCharacterControl steers using the agent's
 * speed and destination, and ThirdPersonCharacter does the moving. The walking tests let a world
 * run and read the position, while the collision test hands a made-up collision straight to the
 * control and reads the messages from an Inbox.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "packages/npc/AiCharacterControl.hpp"
#include "packages/npc/ThirdPersonCharacter.hpp"
#include "support/World.hpp"

using engine::Engine;
using engine::EngineServices;
using engine::GameObject;
using testing_support::World;

namespace {

// Notes the messages its object receives.
class Inbox : public engine::Behaviour {
public:
    std::vector<std::string> got;
    // Only the name is kept, in order of arrival, and the optional value is dropped.
    void on_message(std::string_view name, std::optional<float>) override { got.emplace_back(name); }
};

struct Npc {
    GameObject* root = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    pkg::ThirdPersonCharacter* tps = nullptr;
    pkg::AiCharacterControl* control = nullptr;
    Inbox* inbox = nullptr;
};

// The control has to be given its agent and character by hand. The inbox sits on the same object,
// so it sees the messages that object is sent.
Npc make_npc(EngineServices& e) {
    Npc n;
    n.root = &e.create("Npc");
    n.root->set_tag("Human");
    n.agent = &n.root->add_component<engine::NavMeshAgent>();
    n.tps = &n.root->add_component<pkg::ThirdPersonCharacter>();
    n.control = &n.root->add_component<pkg::AiCharacterControl>();
    n.control->agent = *n.agent;
    n.control->character = *n.tps;
    n.inbox = &n.root->add_component<Inbox>();
    return n;
}

TEST(AiCharacterControl, WalksToItsTargetAtTheAgentSpeedTimesTheMultiplier) {
    World w;
    Npc n;
    GameObject* target = nullptr;
    w.build([&](EngineServices& e) {
        n = make_npc(e);
        target = &e.create("Target");
        target->set_position({0, 0, 100});
        n.control->target = *target;
        // The target is 100 units away, so at this speed the NPC cannot arrive during the test and
        // the distance covered shows the speed alone.
        n.agent->speed = 2.0f;
    });
    w.run_for(1.0);
    EXPECT_NEAR(n.root->position().z, 2.0f, 0.1f);

    // The speed becomes 2 * 1.75 = 3.5 units per second, so one more second takes z from 2.0 to
    // 5.5.
    n.tps->move_speed_multiplier = 1.75f;
    w.run_for(1.0);
    EXPECT_NEAR(n.root->position().z, 2.0f + 3.5f, 0.1f);
    EXPECT_FLOAT_EQ(n.agent->destination.z, 100.0f);

    // Stopping the agent is enough to hold the NPC at about 5.5, although its target is still set.
    n.agent->stop();
    w.run_for(1.0);
    EXPECT_NEAR(n.root->position().z, 5.5f, 0.1f);
}

TEST(AiCharacterControl, StopsAtTheMarkInsteadOfCirclingIt) {
    World w;
    Npc n;
    w.build([&](EngineServices& e) {
        n = make_npc(e);
        auto& t = e.create("Target");
        t.set_position({3, 0, 0});
        n.control->target = t;
    });
    w.run_for(5.0);
    // Five seconds leave time to spare after a walk of 3 units. The speed must be exactly 0, since
    // an NPC circling the mark could also pass the distance check.
    EXPECT_NEAR(n.root->position().x, 3.0f, 0.5f);
    EXPECT_FLOAT_EQ(n.tps->current_speed(), 0.0f);
}

// A vehicle hitting the NPC: only a collider tagged "Vehicle" with a body
// faster than 10 units per second kills it.
TEST(AiCharacterControl, RunOverOnlyByAVehicleFasterThanTen) {
    struct Case {
        const char* tag;
        float speed;
        bool body;
        bool dies;
    };
    // The limit itself does not kill: 10.0 is survived and 10.01 is not. The last two cases are
    // fast enough but fail on the tag or on the missing body.
    const Case cases[] = {
        {"Vehicle", 10.0f, true, false}, {"Vehicle", 10.01f, true, true},  {"Vehicle", 25.0f, true, true},
        {"Car", 25.0f, true, false},     {"Vehicle", 25.0f, false, false},
    };
    for (const auto& c : cases) {
        // A new world for each case gives an empty inbox, so a death in one case cannot be counted
        // in the next.
        World w;
        Npc n;
        engine::BoxCollider* hit = nullptr;
        engine::Rigidbody* body = nullptr;
        w.build([&](EngineServices& e) {
            n = make_npc(e);
            auto& car = e.create("Car");
            car.set_tag(c.tag);
            hit = &car.add_component<engine::BoxCollider>();
            if (c.body) body = &car.add_component<engine::Rigidbody>();
        });
        w.step();
        // The collision is filled in by hand, so the speed is exactly the one in the table and not
        // whatever a simulated impact would give. It is read from other_velocity, as the body
        // itself is never set moving.
        engine::Collision collision;
        collision.collider = hit;
        collision.rigidbody = body;
        collision.other_velocity = {0, 0, c.speed};
        n.control->on_collision_enter(collision);
        // The message has to be the first one received, and the empty check keeps front() from
        // being called on an empty list.
        const bool died = !n.inbox->got.empty() && n.inbox->got.front() == "Death";
        EXPECT_EQ(died, c.dies) << c.tag << " at " << c.speed << (c.body ? "" : " without a body");
    }
}

TEST(ThirdPersonCharacter, MovesOnlyWhenAskedAndOnlyWhileSwitchedOn) {
    World w;
    GameObject* npc = nullptr;
    pkg::ThirdPersonCharacter* tps = nullptr;
    engine::Animator* anim = nullptr;
    w.build([&](EngineServices& e) {
        npc = &e.create("Npc");
        anim = &npc->add_component<engine::Animator>();
        tps = &npc->add_component<pkg::ThirdPersonCharacter>();
        tps->animator = *anim;
    });
    w.step();
    tps->move({1, 0, 0});
    w.step();
    // A move of length 1 covers one unit per second, so a single step advances the NPC by exactly
    // one time step.
    EXPECT_NEAR(npc->position().x, w.dt(), 1e-5f);
    EXPECT_TRUE(anim->get_bool("Moving"));
    w.step();  // the wanted move is per frame
    EXPECT_NEAR(npc->position().x, w.dt(), 1e-5f);
    EXPECT_FALSE(anim->get_bool("Moving"));

    tps->set_enabled(false);
    // The request is made while the component is off, and ten steps later the NPC is still where
    // the first move left it.
    tps->move({1, 0, 0});
    w.step(10);
    EXPECT_NEAR(npc->position().x, w.dt(), 1e-5f);
}

}  // namespace
