#pragma once

#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace game {

// The control-scheme options: one button per scheme whose first child is its
// chosen mark. Opens on the stored scheme. (Its operations carry the quality
// screen's names, as the scene's bindings do.)
class ToolKit_Controls : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> ToolKit_Controls_Settings_Menu_Quality;

    void start() override;
    // Stores and marks scheme `id`.
    void ToolKit_Quality_Settings_Menu_Quality_Set_Btn(int id);
    // Marks scheme `qualityID`.
    void ToolKit_Quality_Settings_Menu_Quality_Check(int qualityID);
};

}  // namespace game
