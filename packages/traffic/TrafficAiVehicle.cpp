#include "packages/traffic/TrafficAiVehicle.hpp"

#include "engine/Engine.hpp"

namespace pkg {

void TrafficAiVehicle::fixed_update() {
    const engine::Vec3 forward = game_object().forward();
    if (auto* b = body.try_get()) {
        // Keep whatever the body does vertically (falling, bumps); drive the rest.
        const float vertical = b->velocity.y;
        b->velocity = forward * forward_speed;
        b->velocity.y += vertical;
        return;
    }
    game_object().translate_world(forward * forward_speed * engine().time().delta_time());
}

}  // namespace pkg
