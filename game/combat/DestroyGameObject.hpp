#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "engine/Renderer.hpp"

namespace game {

// Removes a dead NPC or wreck some seconds after its death, or at once when it
// is far from the player and no camera sees it, and keeps the traffic
// controller's counts of live NPCs and vehicles right so new traffic can appear.
class DestroyGameObject : public engine::Behaviour {
public:
    bool isPlayerVehicals = false;
    float clearDistance = 150.0f;
    engine::Ref<engine::GameObject> myRoot{"myRoot"};
    engine::Ref<engine::Renderer> myBody{"myBody"};
    bool human = false;
    bool vehicle = false;

    void update() override;

    // Schedules the removal 5 seconds of scaled time from now.
    void Die();

private:
    engine::Routine DelayedRemoval();
    void Remove();
    // Set once the object has been handed to the engine for destruction, so
    // the traffic counts drop once however many removals were asked for.
    bool removed_ = false;
};

}  // namespace game
