/*
 * Resolves the popup at once and leaves the delay to the engine.
 */
#include "game/frontend/ClosePopup.hpp"

#include "engine/EngineServices.hpp"

namespace game {

void ClosePopup::Close_Popup() { engine().destroy(Popup.get(), 0.25); }

}  // namespace game
