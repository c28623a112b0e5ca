#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace game {

// One car or character of the template garage.
struct ToolKit_Characters {
    std::string ToolKit_Character_Name;
    engine::Ref<engine::GameObject> ToolKit_Character_Object{"ToolKit_Character_Object"};
    int ToolKit_Character_Price = 0;
};

// The garage screen at the end of the template menu's chain. It holds its
// list for the scene; nothing reads it, and Next does nothing yet.
class ToolKit_Garage : public engine::Behaviour {
public:
    int ToolKit_Gararge_Characters_Index = 0;
    std::vector<ToolKit_Characters> ToolKit_Gararge_Characters;

    void ToolKit_Garage_Next_Btn() {}
};

}  // namespace game
