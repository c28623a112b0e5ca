#pragma once

#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Navigation.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"
#include "packages/npc/ThirdPersonCharacter.hpp"

namespace pkg {

// Steers an NPC: walks it toward its target (or round its route, standing
// still with neither) at
// the navigation agent's speed, through the third-person character. A
// collider tagged "Vehicle" whose body hits the NPC faster than
// `run_over_speed` kills it: the NPC's object receives the message "Death"
// (the game's health behaviour answers it).
class AiCharacterControl : public engine::Behaviour {
public:
    engine::Ref<engine::NavMeshAgent> agent{"agent"};
    engine::Ref<ThirdPersonCharacter> character{"character"};
    engine::Ref<engine::GameObject> target{"target"};
    // Without a target, the NPC walks these points in a loop (a sidewalk).
    std::vector<engine::Vec3> route;
    std::size_t next_point = 0;
    float run_over_speed = 10.0f;

    static constexpr const char* kDeathMessage = "Death";

    void update() override;
    void on_collision_enter(const engine::Collision& collision) override;
};

}  // namespace pkg
