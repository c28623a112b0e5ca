#include "packages/vehicles/VehicleCamera.hpp"

#include <glm/geometric.hpp>

#include "engine/Physics.hpp"

namespace pkg {

const VehicleCamera::View& VehicleCamera::current_view() const {
    if (view_index >= 1 && static_cast<std::size_t>(view_index) <= extra_views.size())
        return extra_views[static_cast<std::size_t>(view_index - 1)];
    return chase;
}

void VehicleCamera::update() {
    engine::GameObject* t = target.try_get();
    if (!t) return;
    engine::GameObject& self = game_object();
    const View& view = current_view();
    self.set_position(t->transform_point(view.offset));
    self.look_at(t->transform_point(view.look));
}

void VehicleCamera::read_out(std::vector<engine::Readout>& out) const {
    const engine::GameObject* t = target.try_get();
    if (!t) return;
    // The target may be a mark on the vehicle: the body moving it is on it or above it.
    if (const auto* body = t->get_component_in_parent<engine::Rigidbody>())
        out.push_back({"speed", glm::length(body->velocity)});
}

}  // namespace pkg
