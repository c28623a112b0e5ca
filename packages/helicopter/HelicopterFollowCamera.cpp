/*
 * Follows the target each frame and derives its speed from the change in position since the last
 * update, which read_out then reports. Re-enabling or changing the target restarts that
 * measurement at 0.
 */
#include "packages/helicopter/HelicopterFollowCamera.hpp"

#include <glm/geometric.hpp>

#include "engine/EngineServices.hpp"
#include "engine/Time.hpp"

namespace pkg {

void HelicopterFollowCamera::on_enable() {
    // Switched back on (the player boards again): the last place seen is stale.
    last_target_ = nullptr;
    speed_ = 0.0f;
}

void HelicopterFollowCamera::update() {
    engine::GameObject* t = target.try_get();
    if (!t) return;
    const float dt = engine().time().delta_time();
    // A new target has no earlier position to compare with, so its first frame reads 0.
    if (t != last_target_) {
        speed_ = 0.0f;
    } else if (dt > 0.0f) {  // a paused frame keeps the last reading
        // Moving 0.5 units in a 0.02 s frame gives 25. This must run before last_at_ is
        // overwritten below.
        speed_ = glm::length(t->position() - last_at_) / dt;
    }
    last_target_ = t;
    last_at_ = t->position();
    engine::Vec3 back = t->forward();
    back.y = 0.0f;
    // A target facing straight up or down has almost no flat direction, and normalizing a zero
    // vector would divide by zero.
    if (glm::length(back) > 1e-6f) back = glm::normalize(back);
    engine::GameObject& self = game_object();
    self.set_position(t->position() - back * distance + engine::Vec3(0.0f, height, 0.0f));
    self.look_at(t->position());
}

void HelicopterFollowCamera::read_out(std::vector<engine::Readout>& out) const {
    const engine::GameObject* t = target.try_get();
    if (!t) return;
    out.push_back({"speed", t == last_target_ ? speed_ : 0.0f});
}

}  // namespace pkg
