#pragma once

#include "scenes/gameplay/GameplayScene.hpp"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {
class Die;
class LearningMode;
class TotTrigger;
}  // namespace game

namespace scenes {

// What the tutorial content added to the gameplay scene.
struct TutorialObjects {
    game::LearningMode* mode = nullptr;
    game::Die* person = nullptr;                // the person to shoot, off until task 1
    engine::GameObject* car = nullptr;          // the tutorial car: vehicle 1, put at the car mark
    game::TotTrigger* drive_end = nullptr;      // the mark the car is driven to
    engine::GameObject* after_drive = nullptr;  // where the player stands after the drive
    engine::GameObject* task_panel1 = nullptr;
    engine::GameObject* task_panel2 = nullptr;
    engine::GameObject* arrows = nullptr;
    engine::GameObject* fade = nullptr;  // the flash at the person's death
};

// Adds the first-run tutorial to a gameplay scene built by `build_gameplay`,
// after the combat content: the tutorial controller with its task panels,
// the person in front of the player's tutorial mark, the drive's end mark
// ahead of the car mark, and the spot the player walks on to the tutorial
// helicopter from.
TutorialObjects add_tutorial_content(engine::EngineServices& e, GameplayObjects& objects);

}  // namespace scenes
