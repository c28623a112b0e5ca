#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "engine/Ui.hpp"

namespace game {

// A music and/or sound slider that remembers its value and shows it.
class ToolKit_Slider_Value : public engine::Behaviour {
public:
    bool isMusic = false;
    bool isSound = false;
    engine::Ref<engine::Slider> toolKit_Slider_Value_Slider{"toolKit_Slider_Value_Slider"};
    engine::Ref<engine::Text> toolKit_Slider_Value_Text{"toolKit_Slider_Value_Text"};

    void start() override;
    // Bound to the slider's value change: stores and shows its value.
    void ToolKit_Slider_Value_Change_Value();
};

}  // namespace game
