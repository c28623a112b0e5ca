#pragma once

#include "engine/Event.hpp"
#include "engine/Object.hpp"

namespace pkg {

// An on-screen control that is held: it reports the finger going down and
// coming up (the accelerator, the brake, the tank's trigger), and a value
// while it is dragged (the steering wheel, from -1 to 1). A control that is
// switched off ignores touches, as a hidden widget would.
class TouchButton : public engine::Component {
public:
    engine::Event<> on_down;
    engine::Event<> on_up;
    engine::Event<float> on_drag;

    bool held() const { return held_; }

    void press();
    void release();
    void drag(float value);

    bool takes_pointer() const override { return true; }
    void pointer_down() override { press(); }
    void pointer_up() override { release(); }

private:
    bool usable() const;
    bool held_ = false;
};

}  // namespace pkg
