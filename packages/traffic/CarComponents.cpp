#include "packages/traffic/CarComponents.hpp"

#include <algorithm>
#include <cmath>

namespace pkg {

void CarComponents::on_enable() {
    if (auto* s = engine_sound.try_get()) {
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
    return 1.0f + std::clamp(std::fabs(speed) / 24.0f, 0.0f, 1.0f);
}

void CarComponents::update() {
    auto* s = engine_sound.try_get();
    const auto* b = body.try_get();
    if (s && b) s->pitch = engine_pitch(glm::length(b->velocity));
}

}  // namespace pkg
