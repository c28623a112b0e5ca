/*
 * Turns slider and drop-down changes and button presses into events. The new value is clamped and
 * stored before any listener runs, so a listener that reads value() sees it.
 */
#include "engine/Ui.hpp"

#include <algorithm>

#include "engine/EngineServices.hpp"

namespace engine {

// min_value must not exceed max_value, or std::clamp has no defined result.
void Slider::set_value_without_notify(float v) { value_ = std::clamp(v, min_value, max_value); }

void Slider::set_value(float v) {
    const float before = value_;
    set_value_without_notify(v);
    // Compared after clamping: with a maximum of 1, a slider at 1 that is set to 5 stays at 1 and
    // fires nothing.
    if (value_ == before) return;
    EngineServices& e = engine();
    on_value_changed.invoke_guarded([&](auto&& call) { e.guarded("slider value changed", this, call); }, value_);
}

void Dropdown::set_value(int v) {
    // Without options the upper bound below would be -1, under the lower bound of 0.
    if (options.empty()) return;
    v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (v == value_) return;
    value_ = v;
    EngineServices& e = engine();
    on_value_changed.invoke_guarded([&](auto&& call) { e.guarded("drop-down value changed", this, call); }, value_);
}

void Button::click() {
    if (!interactable || !enabled() || !game_object().active_in_hierarchy()) return;
    EngineServices& e = engine();
    on_click.invoke_guarded([&](auto&& call) { e.guarded("button click", this, call); });
}

}  // namespace engine
