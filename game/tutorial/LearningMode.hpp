#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace game {

// The first-run tutorial's screens. Task 1 (shoot the person) hides most of
// the play screen and shows its panel; the death of a person during the
// tutorial brings task 2 (take the car to the mark) 4 s later, with the
// driving controls and guide arrows. The drive's end is `TotTrigger`'s, the
// flight that closes the tutorial is the gameplay manager's.
class LearningMode : public engine::Behaviour {
public:
    LearningMode() = default;
    LearningMode(const LearningMode&) = default;
    ~LearningMode() override;

    // Set when the behaviour is created; cleared when it goes.
    static LearningMode* Instance;

    engine::Ref<engine::GameObject> Car{"Car"};
    engine::Ref<engine::GameObject> Person{"Person"};
    engine::Ref<engine::GameObject> pause{"pause"};
    engine::Ref<engine::GameObject> jump{"jump"};
    engine::Ref<engine::GameObject> map{"map"};
    engine::Ref<engine::GameObject> wapom{"wapom"};
    engine::Ref<engine::GameObject> map2{"map2"};
    engine::Ref<engine::GameObject> HudNev{"HudNev"};
    // The fire button; its animation runs during task 1.
    engine::Ref<engine::GameObject> fire{"fire"};
    engine::Ref<engine::GameObject> gamepad{"gamepad"};
    engine::Ref<engine::GameObject> aerrows{"aerrows"};
    // Switched on by a person's death during the tutorial.
    engine::Ref<engine::GameObject> fade{"fade"};
    engine::Ref<engine::GameObject> getout{"getout"};
    engine::Ref<engine::GameObject> helegetout{"helegetout"};
    engine::Ref<engine::GameObject> TaskPanal1{"TaskPanal1"};
    engine::Ref<engine::GameObject> taskpanal2{"taskpanal2"};

    void awake() override;
    void start() override;
    void on_destroy() override;

    // Shoot the person. Runs only while the tutorial has not been completed.
    void Task1();
    // Take the car to the mark.
    void Task2();

private:
    void SetFireAnimation(bool on);
};

}  // namespace game
