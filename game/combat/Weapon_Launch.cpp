// The projectile shot: copies of the projectile template at the spawn point,
// carrying the warm-up charge, and the AI path's delayed launch.
#include "engine/EngineServices.hpp"
#include "game/combat/Weapon.hpp"

namespace game {

void Weapon::Launch() {
    ShotBookkeeping();
    if (currentAmmo <= 0) {
        DryFire();
        return;
    }
    if (!infiniteAmmo) --currentAmmo;

    auto& e = engine();
    for (int i = 0; i < shotPerRound; ++i) {
        auto* tmpl = projectile.try_get();
        if (!tmpl) {
            e.log().info(
                "Projectile to be instantiated is null.  Make sure to set the Projectile field in the inspector.");
            continue;
        }
        const auto& spot = *projectileSpawnSpot;
        auto& round = e.instantiate(*tmpl, spot.position(), spot.rotation());
        if (warmup) {
            // The whole charge goes to the first projectile of the shot.
            if (multiplyPower) round.send_message("MultiplyDamage", heat * powerMultiplier);
            if (multiplyForce) round.send_message("MultiplyInitialForce", heat * initialForceMultiplier);
            heat = 0.0f;
        }
    }

    ShotEffects();
}

engine::Routine Weapon::DelayLaunch() {
    ShotBookkeeping();
    game_object().send_message_upwards("OnFendrixLaunch");
    co_await engine::wait_seconds(delayBeforeFire);
    Launch();
}

}  // namespace game
