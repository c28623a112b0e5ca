/*
 * Navigation buttons switch one fixed screen off and another on through Go, and the choice buttons
 * store their id first. Nothing here checks which screen is showing, so each handler relies on
 * being pressed from the screen it names as its start. Going back leaves the stored ids in place
 * until a later choice overwrites them. The quit and link buttons bypass Go and call the device.
 */
#include "game/frontend/ToolKit_Main_Menu.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace game {

void ToolKit_Main_Menu::Go(engine::Ref<engine::GameObject>& from, engine::Ref<engine::GameObject>& to) {
    // Both ends are checked before either moves, so bad wiring leaves the screens as they were.
    engine::GameObject& off = from.get();
    engine::GameObject& on = to.get();
    // Off comes before on, so if both references name the same object it ends up on.
    off.set_active(false);
    on.set_active(true);
}

// Play stores nothing; the first stored choice is made on the mode screen it opens.
void ToolKit_Main_Menu::ToolKit_Main_Menu_Play_Btn() {
    Go(toolKit_Main_Menu_Main_Menu_Screen, toolKit_Main_Menu_Mode_Menu_Screen);
}
void ToolKit_Main_Menu::ToolKit_Main_Menu_Settings_Btn() {
    Go(toolKit_Main_Menu_Main_Menu_Screen, toolKit_Main_Menu_Settings_Menu_Screen);
}
void ToolKit_Main_Menu::ToolKit_Main_Menu_Settings_Back_Btn() {
    Go(toolKit_Main_Menu_Settings_Menu_Screen, toolKit_Main_Menu_Main_Menu_Screen);
}
void ToolKit_Main_Menu::ToolKit_Main_Menu_Exit_Btn() {
    Go(toolKit_Main_Menu_Main_Menu_Screen, toolKit_Main_Menu_Exit_Menu_Screen);
}
void ToolKit_Main_Menu::ToolKit_Main_Menu_Exit_Back_Btn() {
    Go(toolKit_Main_Menu_Exit_Menu_Screen, toolKit_Main_Menu_Main_Menu_Screen);
}
// The exit screen is itself the confirmation, so this quits without asking again.
void ToolKit_Main_Menu::ToolKit_Main_Menu_Exit_Yes_Btn() { engine().device().quit(); }

// The device opener hands the address to the system as one argument, never
// through a shell, and only web addresses at all.
void ToolKit_Main_Menu::ToolKit_Main_Menu_Rate_Us_Btn() { engine().device().open_url(toolKit_Main_Menu_Rate_Us_URL); }
void ToolKit_Main_Menu::ToolKit_Main_Menu_More_Games_Btn() {
    engine().device().open_url(toolKit_Main_Menu_More_Games_URL);
}
void ToolKit_Main_Menu::ToolKit_Main_Menu_Privacy_Policy_Btn() {
    engine().device().open_url(toolKit_Main_Menu_Privacy_Policy_URL);
}

// The id is written before Go looks at the screens, so the choice stays stored even when bad
// wiring stops the move.
void ToolKit_Main_Menu::ToolKit_Main_Menu_Mode_Btn(int id) {
    engine().store().set_int(Keys::Mode, id);
    Go(toolKit_Main_Menu_Mode_Menu_Screen, toolKit_Main_Menu_Weather_Menu_Screen);
}
void ToolKit_Main_Menu::ToolKit_Main_Menu_Mode_Back_Btn() {
    Go(toolKit_Main_Menu_Mode_Menu_Screen, toolKit_Main_Menu_Main_Menu_Screen);
}
void ToolKit_Main_Menu::ToolKit_Main_Menu_Weather_Btn(int id) {
    engine().store().set_int(Keys::Weather, id);
    Go(toolKit_Main_Menu_Weather_Menu_Screen, toolKit_Main_Menu_Enviorment_Menu_Screen);
}
// Back moves one screen, not to the start: from weather to mode, where a new press replaces the
// stored mode.
void ToolKit_Main_Menu::ToolKit_Main_Menu_Weather_Back_Btn() {
    Go(toolKit_Main_Menu_Weather_Menu_Screen, toolKit_Main_Menu_Mode_Menu_Screen);
}
void ToolKit_Main_Menu::ToolKit_Main_Menu_Enviorment_Btn(int id) {
    engine().store().set_int(Keys::Enviorment, id);
    Go(toolKit_Main_Menu_Enviorment_Menu_Screen, toolKit_Main_Menu_Difficulity_Menu_Screen);
}
void ToolKit_Main_Menu::ToolKit_Main_Menu_Enviorment_Back_Btn() {
    Go(toolKit_Main_Menu_Enviorment_Menu_Screen, toolKit_Main_Menu_Weather_Menu_Screen);
}
// The garage screen opened here ends the chain: no handler in this class starts from it.
void ToolKit_Main_Menu::ToolKit_Main_Menu_Difficulity_Btn(int id) {
    engine().store().set_int(Keys::Difficulity, id);
    Go(toolKit_Main_Menu_Difficulity_Menu_Screen, toolKit_Main_Menu_Garge_Menu_Screen);
}
void ToolKit_Main_Menu::ToolKit_Main_Menu_Difficulity_Back_Btn() {
    Go(toolKit_Main_Menu_Difficulity_Menu_Screen, toolKit_Main_Menu_Enviorment_Menu_Screen);
}

}  // namespace game
