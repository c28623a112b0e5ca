#pragma once

#include <glm/vec3.hpp>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// The on-foot follow camera: every frame it looks at the target's position
// plus `target_offset` (world axes) from `distance` behind the target and
// `height` above that point. Lowering the offset's y lowers the view, as the
// game does when the player falls dead. Without a target it stays put.
class FollowCamera : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target{"target"};
    glm::vec3 target_offset{0.0f, 1.6f, 0.0f};
    float distance = 4.0f;
    float height = 0.5f;

    void update() override;
};

}  // namespace pkg
