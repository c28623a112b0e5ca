#pragma once

#include "engine/Object.hpp"

namespace game {

// What the death of a person needs from the tutorial controller: its fade
// overlay, switched on at the death, and its second task, run once the body
// has lain for a while. The tutorial controller implements this and sets
// `instance` when it is created; the base clears it again when it goes.
class LearningModeHooks {
public:
    static LearningModeHooks* instance;

    virtual ~LearningModeHooks() {
        if (instance == this) instance = nullptr;
    }

    // The tutorial's fade overlay.
    virtual engine::GameObject& TutorialFade() = 0;
    // Advances the tutorial to its second task.
    virtual void Task2() = 0;

protected:
    LearningModeHooks() = default;
    LearningModeHooks(const LearningModeHooks&) = default;
    LearningModeHooks& operator=(const LearningModeHooks&) = default;
};

inline LearningModeHooks* LearningModeHooks::instance = nullptr;

}  // namespace game
