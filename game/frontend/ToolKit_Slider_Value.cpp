#include "game/frontend/ToolKit_Slider_Value.hpp"

#include <cstdio>

#include "engine/Audio.hpp"
#include "engine/EngineServices.hpp"
#include "engine/Mixer.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace game {

namespace {
// General floating-point format, up to 7 significant digits: 0.5, 0.3333333.
std::string general(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}
}  // namespace

void ToolKit_Slider_Value::start() {
    // Set without the slider's event: the event stores the value, and a slider
    // for both music and sound would overwrite the stored sound with the music
    // before reading it.
    auto& store = engine().store();
    auto& slider = toolKit_Slider_Value_Slider.get();
    if (isMusic) slider.set_value_without_notify(store.get_float(Keys::Music));
    if (isSound) slider.set_value_without_notify(store.get_float(Keys::Sound));
    if (auto* text = toolKit_Slider_Value_Text.try_get()) text->text = general(slider.value());
}

void ToolKit_Slider_Value::ToolKit_Slider_Value_Change_Value() {
    const float v = toolKit_Slider_Value_Slider->value();
    if (isMusic) engine().store().set_float(Keys::Music, v);
    if (isSound) engine().store().set_float(Keys::Sound, v);
    // Heard at once, as the master volume is.
    if (isMusic) engine().mixer().set_group_volume(engine::AudioGroup::Music, v);
    if (isSound) engine().mixer().set_group_volume(engine::AudioGroup::Sound, v);
    toolKit_Slider_Value_Text->text = general(v);
}

}  // namespace game
