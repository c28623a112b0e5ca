#include "packages/helicopter/HelicopterFollowCamera.hpp"

#include <glm/geometric.hpp>

#include "engine/Physics.hpp"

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

void HelicopterFollowCamera::read_out(std::vector<engine::Readout>& out) const {
    const engine::GameObject* t = target.try_get();
    if (!t) return;
    // The target may be a mark on the vehicle: the body moving it is on it or above it.
    if (const auto* body = t->get_component_in_parent<engine::Rigidbody>())
        out.push_back({"speed", glm::length(body->velocity)});
}

}  // namespace pkg
