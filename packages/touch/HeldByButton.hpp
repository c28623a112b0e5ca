#pragma once

#include <string>

#include "engine/Behaviour.hpp"

namespace pkg {

// Holds the on-screen control on its object (its TouchButton) down while the
// virtual button `button` is held, so a key or a mouse button works a control
// meant for a finger: at a desktop the mouse fires the tank's gun through the
// tank's own fire control. It only presses a control that is showing, lets go
// of what it pressed when the button is released or the control is hidden,
// and never lets go of a press that was a finger's.
class HeldByButton : public engine::Behaviour {
public:
    std::string button = "Fire";

    void update() override;
    void on_disable() override;

private:
    void let_go();
    bool pressed_ = false;  // the hold is this behaviour's
};

}  // namespace pkg
