#pragma once

#include <vector>

#include "scenes/gameplay/GameplayScene.hpp"

namespace engine {
class Button;
class EngineServices;
class GameObject;
class Text;
}  // namespace engine

namespace pkg {
class CheckpointCourse;
}  // namespace pkg

namespace game {
class Checkpoint;
class CheckPointTask;
class CollisionHandler;
class GameManager;
class TriggerSetActive;
}  // namespace game

namespace scenes {

// One checkpoint mission: its start volume with the task, its course and marks.
struct MissionCourse {
    game::CheckPointTask* task = nullptr;
    engine::GameObject* start = nullptr;  // the start volume, on the sidewalk beside the course
    engine::GameObject* tasks = nullptr;  // holder of the course objects
    std::vector<engine::GameObject*> checkpoints;
    std::vector<engine::GameObject*> cash;
    std::vector<engine::GameObject*> limits;
    engine::GameObject* finish = nullptr;
    engine::GameObject* pos_player = nullptr;
    engine::GameObject* pos_car = nullptr;
    engine::GameObject* return_player = nullptr;
    engine::GameObject* return_car = nullptr;
    int vehicle = 0;  // index into the manager's vehicle list
};

// What the mission content added to the gameplay scene.
struct MissionObjects {
    // The shared mission prompt and its buttons.
    engine::GameObject* prompt = nullptr;
    engine::Button* yes = nullptr;
    engine::Button* no = nullptr;
    // The clock and the result panels, shared by every mission.
    engine::GameObject* time_panel = nullptr;
    engine::Text* clock = nullptr;
    engine::GameObject* complete_panel = nullptr;
    engine::GameObject* fail_panel = nullptr;
    engine::Button* complete_close = nullptr;
    engine::Button* fail_close = nullptr;
    std::vector<MissionCourse> missions;

    std::vector<engine::GameObject*> money;  // money pickups in the streets
    std::vector<game::CollisionHandler*> gun_pickups;

    // The scripted spot and the scene it hands the player to.
    game::TriggerSetActive* scripted_spot = nullptr;
    engine::GameObject* scripted_scene = nullptr;
    engine::Button* scripted_scene_done = nullptr;  // ends the scripted scene

    // The helicopter's flight course over the pad and its gates, in order.
    pkg::CheckpointCourse* flight_course = nullptr;
    std::vector<game::Checkpoint*> gates;
};

// Adds two checkpoint missions laid on the city's straight runs (a car on
// the first, the bike on the second), the money pickups and the player's
// cash pickup, the gun pickups' prompts, a scripted spot and the
// helicopter's flight course to a gameplay
// scene built by `build_gameplay`, after the combat content.
MissionObjects add_mission_content(engine::EngineServices& e, GameplayObjects& objects);

// Wires a mission's task to its course and marks, the screens it shows (the
// prompt, the clock and the result panels of `screens`), the manager's fade
// and the get-out button it hides while the clock runs. The scene and the
// mission tests' smaller worlds both wire their tasks here.
void wire_mission_task(game::CheckPointTask& t, const MissionCourse& c, const MissionObjects& screens,
                       game::GameManager& gm, engine::GameObject* getout_button, float total_time);

}  // namespace scenes
