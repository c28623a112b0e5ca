#pragma once

#include <optional>
#include <string_view>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// Hit points of anything a weapon can break: crates, barrels, turrets. It
// answers the message "ChangeHealth" (a float; negative damages, positive
// heals up to the maximum). At zero it dies once: an optional replacement
// (wreck, debris, explosion) appears where it stood, and the object is
// destroyed or, with `destroy_on_death` clear, switched off.
class Health : public engine::Behaviour {
public:
    static constexpr const char* kChangeHealthMessage = "ChangeHealth";

    float max_health = 100.0f;
    float current_health = 100.0f;
    // Start at `max_health` on creation; clear it to keep a scene-set value.
    bool start_full = true;
    bool destroy_on_death = true;
    engine::Ref<engine::GameObject> dead_replacement{"dead_replacement"};

    void awake() override;
    void on_message(std::string_view name, std::optional<float> arg) override;

    void change_health(float amount);
    bool dead() const { return dead_; }
    void read_out(std::vector<engine::Readout>& out) const override {
        out.push_back({"health", current_health});
        out.push_back({"maxHealth", max_health});
    }

private:
    void die();
    bool dead_ = false;
};

}  // namespace pkg
