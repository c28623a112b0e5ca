#pragma once

#include <optional>
#include <string_view>

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// A fired round, rocket or grenade. On its first frame it sets off along its
// forward axis with `initial_force`: as an impulse on its rigid body when it
// has one, else as its own speed (a 1 kg round), and then flies each physics
// step. A ray cast along the step's path finds what it hits; a solid
// collision does too. On a hit it damages the hit object by "ChangeHealth"
// and through its damage receiver, if it has one, leaves its explosion there
// and removes itself. A launcher's warm-up charge
// arrives as "MultiplyDamage" and "MultiplyInitialForce" before the launch.
class Projectile : public engine::Behaviour {
public:
    static constexpr const char* kMultiplyDamageMessage = "MultiplyDamage";
    static constexpr const char* kMultiplyInitialForceMessage = "MultiplyInitialForce";

    float damage = 100.0f;
    float initial_force = 40.0f;
    // Pull of gravity on a projectile without a rigid body (a body has its own setting).
    float gravity_scale = 0.0f;
    // Seconds of scaled time before an unspent projectile goes off by itself.
    float life_time = 8.0f;
    bool explode_on_timeout = true;
    engine::LayerMask hit_layers = engine::kDefaultRaycastLayers;
    engine::Ref<engine::GameObject> explosion{"explosion"};

    void start() override;
    void fixed_update() override;
    void on_collision_enter(const engine::Collision& collision) override;
    void on_message(std::string_view name, std::optional<float> arg) override;

    engine::Vec3 velocity() const;
    bool launched() const { return launched_; }
    bool exploded() const { return exploded_; }

private:
    void explode(const engine::Vec3& point, engine::GameObject* target);

    engine::Vec3 velocity_{0.0f};
    float age_ = 0.0f;
    bool launched_ = false;
    bool exploded_ = false;
};

}  // namespace pkg
