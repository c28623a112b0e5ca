#include "packages/traffic/CarComponents.hpp"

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

}  // namespace pkg
