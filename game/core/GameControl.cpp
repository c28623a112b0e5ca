#include "game/core/GameControl.hpp"

namespace game {

GameControl* GameControl::manager = nullptr;
float GameControl::accelFwd = 0.0f;
float GameControl::accelBack = 0.0f;
float GameControl::steerAmount = 0.0f;
bool GameControl::shift = false;
bool GameControl::brake = false;
bool GameControl::driving = false;
bool GameControl::jump = false;

GameControl::~GameControl() {
    if (manager == this) manager = nullptr;
}

void GameControl::awake() { manager = this; }

void GameControl::on_destroy() {
    if (manager == this) manager = nullptr;
}

void GameControl::Restart() {
    shift = false;
    brake = false;
    driving = false;
    jump = false;
}

}  // namespace game
