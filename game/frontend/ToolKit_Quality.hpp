#pragma once

#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace game {

// The graphics quality options: one button per level, in level order, whose
// first child is its chosen mark. Opens on the stored level.
class ToolKit_Quality : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> toolKit_Quality_Settings_Menu_Quality;

    void start() override;
    // Stores, applies and marks level `id`.
    void ToolKit_Quality_Settings_Menu_Quality_Set_Btn(int id);
    // Applies and marks level `qualityID` without storing it.
    void ToolKit_Quality_Settings_Menu_Quality_Check(int qualityID);

private:
    void Mark(int id);
};

}  // namespace game
