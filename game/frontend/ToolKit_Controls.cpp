/*
 * Treats the stored scheme as an index into the button list: start marks it, and a press stores
 * the new id before marking it.
 */
#include "game/frontend/ToolKit_Controls.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace game {

void ToolKit_Controls::start() {
    ToolKit_Quality_Settings_Menu_Quality_Check(engine().store().get_int(Keys::Controls));
}

void ToolKit_Controls::ToolKit_Quality_Settings_Menu_Quality_Check(int qualityID) {
    // Every mark is set on each pass, which clears the old one; an id outside the list, say 4 with
    // three buttons, clears them all.
    for (std::size_t i = 0; i < ToolKit_Controls_Settings_Menu_Quality.size(); ++i)
        ToolKit_Controls_Settings_Menu_Quality[i]->child(0).set_active(static_cast<int>(i) == qualityID);
}

void ToolKit_Controls::ToolKit_Quality_Settings_Menu_Quality_Set_Btn(int id) {
    engine().store().set_int(Keys::Controls, id);
    ToolKit_Quality_Settings_Menu_Quality_Check(id);
}

}  // namespace game
