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

    void update() override;
    // The speed of what it follows, in metres a second: the driver's speedometer.
    void read_out(std::vector<engine::Readout>& out) const override;
};

}  // namespace pkg
