#include "packages/helicopter/HelicopterFollowCamera.hpp"

namespace pkg {

void HelicopterFollowCamera::update() {
    engine::GameObject* t = target.try_get();
    if (!t) return;
    engine::Vec3 back = t->forward();
    back.y = 0.0f;
    if (glm::length(back) > 1e-6f) back = glm::normalize(back);
    engine::GameObject& self = game_object();
    self.set_position(t->position() - back * distance + engine::Vec3(0.0f, height, 0.0f));
    self.look_at(t->position());
}

}  // namespace pkg
