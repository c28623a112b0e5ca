/*
 * Mirrors a virtual button onto the TouchButton of the same object, remembering whether the
 * current hold is its own.
 */
#include "packages/touch/HeldByButton.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Input.hpp"
#include "packages/touch/TouchButton.hpp"

namespace pkg {

void HeldByButton::update() {
    auto* control = game_object().get_component<TouchButton>();
    if (!control) return;
    const bool held = engine().input().get_button(button);
    if (held && !control->held()) {
        control->press();
        // press() does nothing on an unusable control, so ownership is read back from held().
        pressed_ = control->held();
    } else if (!held && pressed_) {
        let_go();
    }
}

void HeldByButton::on_disable() {
    if (pressed_) let_go();
}

void HeldByButton::let_go() {
    pressed_ = false;
    if (auto* control = game_object().get_component<TouchButton>()) control->release();
}

}  // namespace pkg
