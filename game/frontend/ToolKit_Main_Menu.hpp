#pragma once

#include <string>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace game {

// The template menu's navigator. Choices walk the chain Main, Mode, Weather,
// Environment, Difficulty, Garage, storing each; back buttons walk it
// backwards; Settings and Exit branch off Main. Which screen shows lives only
// in the screens' active flags. The link buttons hand their address, as it
// is, to the device's opener.
class ToolKit_Main_Menu : public engine::Behaviour {
public:
    std::string toolKit_Main_Menu_Privacy_Policy_URL;
    std::string toolKit_Main_Menu_More_Games_URL;
    std::string toolKit_Main_Menu_Rate_Us_URL;

    engine::Ref<engine::GameObject> toolKit_Main_Menu_Main_Menu_Screen{"toolKit_Main_Menu_Main_Menu_Screen"};
    engine::Ref<engine::GameObject> toolKit_Main_Menu_Settings_Menu_Screen{"toolKit_Main_Menu_Settings_Menu_Screen"};
    engine::Ref<engine::GameObject> toolKit_Main_Menu_Exit_Menu_Screen{"toolKit_Main_Menu_Exit_Menu_Screen"};
    engine::Ref<engine::GameObject> toolKit_Main_Menu_Mode_Menu_Screen{"toolKit_Main_Menu_Mode_Menu_Screen"};
    engine::Ref<engine::GameObject> toolKit_Main_Menu_Weather_Menu_Screen{"toolKit_Main_Menu_Weather_Menu_Screen"};
    engine::Ref<engine::GameObject> toolKit_Main_Menu_Enviorment_Menu_Screen{
        "toolKit_Main_Menu_Enviorment_Menu_Screen"};
    engine::Ref<engine::GameObject> toolKit_Main_Menu_Difficulity_Menu_Screen{
        "toolKit_Main_Menu_Difficulity_Menu_Screen"};
    engine::Ref<engine::GameObject> toolKit_Main_Menu_Garge_Menu_Screen{"toolKit_Main_Menu_Garge_Menu_Screen"};
    // No operation touches these four.
    engine::Ref<engine::GameObject> toolKit_Main_Menu_Levels_Menu_Screen{"toolKit_Main_Menu_Levels_Menu_Screen"};
    engine::Ref<engine::GameObject> toolKit_Main_Menu_Store_Menu_Screen{"toolKit_Main_Menu_Store_Menu_Screen"};
    engine::Ref<engine::GameObject> toolKit_Main_Menu_CoinShop_Menu_Screen{"toolKit_Main_Menu_CoinShop_Menu_Screen"};
    engine::Ref<engine::GameObject> toolKit_Main_Menu_Loading_Menu_Screen{"toolKit_Main_Menu_Loading_Menu_Screen"};

    void ToolKit_Main_Menu_Play_Btn();
    void ToolKit_Main_Menu_Settings_Btn();
    void ToolKit_Main_Menu_Settings_Back_Btn();
    void ToolKit_Main_Menu_Exit_Btn();
    void ToolKit_Main_Menu_Exit_Back_Btn();
    void ToolKit_Main_Menu_Exit_Yes_Btn();
    void ToolKit_Main_Menu_Rate_Us_Btn();
    void ToolKit_Main_Menu_More_Games_Btn();
    void ToolKit_Main_Menu_Privacy_Policy_Btn();
    void ToolKit_Main_Menu_Mode_Btn(int id);
    void ToolKit_Main_Menu_Mode_Back_Btn();
    void ToolKit_Main_Menu_Weather_Btn(int id);
    void ToolKit_Main_Menu_Weather_Back_Btn();
    void ToolKit_Main_Menu_Enviorment_Btn(int id);
    void ToolKit_Main_Menu_Enviorment_Back_Btn();
    void ToolKit_Main_Menu_Difficulity_Btn(int id);
    void ToolKit_Main_Menu_Difficulity_Back_Btn();

private:
    // Switches `from` off and `to` on.
    static void Go(engine::Ref<engine::GameObject>& from, engine::Ref<engine::GameObject>& to);
};

}  // namespace game
