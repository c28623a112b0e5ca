/*
 * Takes each hit off the health and, at zero or below, shuts down the bike or car parts before
 * handing removal to `destroy`.
 */
#include "game/combat/Destroy.hpp"

namespace game {

void Destroy::start() { currentHealth = maxHealth; }

void Destroy::DecreaseHealth(float amount) {
    currentHealth -= amount;
    // Health starts at maxHealth, so a first hit of 10 (100 to 90) already slows it.
    if (currentHealth <= maxHealth) vehichal->forward_speed = 3.0f;
    if (currentHealth <= 0.0f) Death();
}

void Destroy::Death() {
    if (isBike) {
        bikeControler->set_enabled(false);
        bikeComponents->set_enabled(false);
    } else {
        control->set_enabled(false);
        carcomp->set_enabled(false);
    }
    for (auto& e : Explosion) e->play();
    for (auto& d : Doors) d->set_active(false);
    blast->play();
    vehichal->set_enabled(false);
    colider->set_enabled(false);
    rdg->freeze_all = true;
    destroy->Die();
}

}  // namespace game
