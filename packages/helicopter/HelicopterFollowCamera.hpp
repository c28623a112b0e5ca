#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

#include <vector>

namespace pkg {

// The helicopter's chase camera: every frame it sits `distance` behind and
// `height` above its target, looking at it. Without a target it stays put.
class HelicopterFollowCamera : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target{"target"};
    float distance = 12.0f;
    float height = 5.0f;

    void on_enable() override;
    void update() override;
    // The speed of what it follows, in metres a second: the driver's speedometer.
    void read_out(std::vector<engine::Readout>& out) const override;

private:
    // Flight moves the helicopter itself rather than through its body's
    // velocity (the body is kinematic), so the speed is how far the target
    // went in the last frame. Only compared, never followed.
    const engine::GameObject* last_target_ = nullptr;
    engine::Vec3 last_at_{0.0f};
    float speed_ = 0.0f;
};

}  // namespace pkg
