/*
 * Tracks one hold and passes its start, end and drag values to listeners, each call going through
 * the engine's guard.
 */
#include "packages/touch/TouchButton.hpp"

#include "engine/EngineServices.hpp"

namespace pkg {

bool TouchButton::usable() const { return enabled() && game_object().active_in_hierarchy(); }

void TouchButton::press() {
    if (!usable() || held_) return;
    // Set before the listeners run, so one that calls press() again returns at once and on_down
    // fires once per hold.
    held_ = true;
    engine::EngineServices& e = engine();
    on_down.invoke_guarded([&](auto&& call) { e.guarded("touch down", this, call); });
}

void TouchButton::release() {
    // A finger lifted from a control that was hidden meanwhile still ends the hold.
    if (!held_) return;
    held_ = false;
    engine::EngineServices& e = engine();
    on_up.invoke_guarded([&](auto&& call) { e.guarded("touch up", this, call); });
}

void TouchButton::drag(float value) {
    if (!usable()) return;
    engine::EngineServices& e = engine();
    on_drag.invoke_guarded([&](auto&& call) { e.guarded("touch drag", this, call); }, value);
}

}  // namespace pkg
