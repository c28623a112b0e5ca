/*
 * Sets the camera behind and above its target on each update, facing the offset focus point.
 */
#include "packages/vehicles/FollowCamera.hpp"

namespace pkg {

void FollowCamera::update() {
    engine::GameObject* t = target.try_get();
    if (!t) return;
    const engine::Vec3 focus = t->position() + target_offset;
    engine::Vec3 back = t->forward();
    back.y = 0.0f;
    // A target pointing straight up or down has no horizontal heading to normalize.
    if (glm::length(back) > 1e-6f) back = glm::normalize(back);
    engine::GameObject& self = game_object();
    self.set_position(focus - back * distance + engine::Vec3(0.0f, height, 0.0f));
    self.look_at(focus);
}

}  // namespace pkg
