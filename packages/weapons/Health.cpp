#include "packages/weapons/Health.hpp"

#include <algorithm>

#include "engine/EngineServices.hpp"

namespace pkg {

void Health::awake() {
    if (start_full) current_health = max_health;
}

void Health::on_message(std::string_view name, std::optional<float> arg) {
    if (name == kChangeHealthMessage && arg) change_health(*arg);
}

void Health::change_health(float amount) {
    // A dead object may still be hit during the frame it goes; it dies once.
    if (dead_) return;
    current_health = std::min(current_health + amount, max_health);
    if (current_health <= 0.0f) die();
}

void Health::die() {
    dead_ = true;
    auto& self = game_object();
    if (auto* replacement = dead_replacement.try_get())
        engine().instantiate(*replacement, self.position(), self.rotation());
    if (destroy_on_death)
        engine().destroy(self);
    else
        self.set_active(false);
}

}  // namespace pkg
