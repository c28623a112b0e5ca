/*
 * Start reads the stored level, then applies and marks it; a button press stores its level first
 * and takes the same two steps. The level is passed on without a range check.
 */
#include "game/frontend/ToolKit_Quality.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace game {

void ToolKit_Quality::start() { ToolKit_Quality_Settings_Menu_Quality_Check(engine().store().get_int(Keys::Quality)); }

void ToolKit_Quality::ToolKit_Quality_Settings_Menu_Quality_Check(int qualityID) {
    engine().device().set_quality_level(qualityID, true);
    Mark(qualityID);
}

void ToolKit_Quality::ToolKit_Quality_Settings_Menu_Quality_Set_Btn(int id) {
    engine().store().set_int(Keys::Quality, id);
    engine().device().set_quality_level(id, true);
    Mark(id);
}

void ToolKit_Quality::Mark(int id) {
    // At most one mark is on: with four buttons, id 2 marks the third and id 4 clears them all.
    for (std::size_t i = 0; i < toolKit_Quality_Settings_Menu_Quality.size(); ++i)
        toolKit_Quality_Settings_Menu_Quality[i]->child(0).set_active(static_cast<int>(i) == id);
}

}  // namespace game
