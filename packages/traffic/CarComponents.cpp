/*
 * Switches a vehicle's sound and lights with the behaviour, and on each update matches the sound
 * to the driver and the body's speed.
 */
#include "packages/traffic/CarComponents.hpp"

#include <algorithm>
#include <cmath>

#include "packages/traffic/CarController.hpp"

namespace pkg {

bool CarComponents::engine_running() const {
    if (!driven_by.raw()) return true;
    const CarController* c = driven_by.try_get();
    // A reference that is set but yields no controller counts as not running, unlike one left
    // unset.
    return c && c->driven;
}

void CarComponents::on_enable() {
    if (auto* s = engine_sound.try_get(); s && engine_running()) {
        s->loop = true;
        s->play();
    }
    for (auto& l : lights)
        if (auto* o = l.try_get()) o->set_active(true);
}

void CarComponents::on_disable() {
    if (auto* s = engine_sound.try_get()) s->stop();
    for (auto& l : lights)
        if (auto* o = l.try_get()) o->set_active(false);
}

float CarComponents::engine_pitch(float speed) {
    if (!std::isfinite(speed)) return 1.0f;
    // 12 m/s gives 1.5; 24 m/s and above give 2.
    return 1.0f + std::clamp(std::fabs(speed) / 24.0f, 0.0f, 1.0f);
}

void CarComponents::update() {
    auto* s = engine_sound.try_get();
    if (!s) return;
    // The driver can change while the behaviour stays enabled, so on_enable alone cannot keep the
    // sound right.
    if (driven_by.raw()) {
        const bool running = engine_running();
        if (running && !s->is_playing()) {
            s->loop = true;
            s->play();
        } else if (!running && s->is_playing()) {
            s->stop();
        }
    }
    if (const auto* b = body.try_get()) s->pitch = engine_pitch(glm::length(b->velocity));
}

}  // namespace pkg
