#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"

namespace game {

class CheckPointTask;

// On the object that drives a mission's course (the mission vehicle): turns
// the course volumes it passes into mission events, by the volume's tag:
// "CheckPoint" (passed: it goes off, an emoji shows), "Finish", "Limit" and
// "Cash" (10 coins, once: the cash goes off).
class OnTriggerCheckpoints : public engine::Behaviour {
public:
    OnTriggerCheckpoints() = default;
    OnTriggerCheckpoints(const OnTriggerCheckpoints&) = default;

    // The scene object carrying the mission's CheckPointTask.
    engine::Ref<engine::GameObject> Task{"Task"};

    void on_trigger_enter(engine::Collider& other) override;

private:
    CheckPointTask& MissionTask() const;
};

}  // namespace game
