/*
 * Publishes the latest handler to awake, and withdraws it only while no newer one has replaced it.
 */
#include "game/missions/ButtonHandler.hpp"

namespace game {

ButtonHandler* ButtonHandler::instance = nullptr;

ButtonHandler::~ButtonHandler() {
    if (instance == this) instance = nullptr;
}

void ButtonHandler::awake() { instance = this; }

void ButtonHandler::on_destroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace game
