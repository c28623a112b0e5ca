#pragma once

#include <vector>

#include "engine/Audio.hpp"
#include "engine/Behaviour.hpp"
#include "engine/Particles.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"
#include "game/combat/DestroyGameObject.hpp"
#include "packages/weapons/DamageReceiver.hpp"
#include "packages/traffic/CarComponents.hpp"
#include "packages/traffic/CarController.hpp"
#include "packages/traffic/TrafficAiVehicle.hpp"

namespace game {

// Health and destruction of a traffic car or bike (tagged "Car"): hits slow its
// traffic driving, at zero health its controls stop, its explosions play, its
// doors fall away and the wreck is removed.
class Destroy : public engine::Behaviour, public pkg::DamageReceiver {
public:
    engine::Ref<engine::Rigidbody> rdg{"rdg"};
    engine::Ref<pkg::CarController> control{"control"};
    engine::Ref<pkg::TrafficAiVehicle> vehichal{"vehichal"};
    engine::Ref<pkg::CarComponents> carcomp{"carcomp"};
    engine::Ref<DestroyGameObject> destroy{"destroy"};
    engine::Ref<engine::BoxCollider> colider{"colider"};
    engine::Ref<engine::AudioSource> blast{"blast"};
    std::vector<engine::Ref<engine::ParticleSystem>> Explosion;
    std::vector<engine::Ref<engine::GameObject>> Doors;
    float maxHealth = 100.0f;
    float currentHealth = 0.0f;
    engine::Ref<pkg::BikeController> bikeControler{"bikeControler"};
    engine::Ref<pkg::BikeComponents> bikeComponents{"bikeComponents"};
    bool isBike = false;

    void start() override;

    void DecreaseHealth(float amount);
    // A rocket or a blast of the weapons package: its points come off the
    // health as a hit's do.
    void take_damage(float amount) override { DecreaseHealth(amount); }
    void read_out(std::vector<engine::Readout>& out) const override {
        out.push_back({"health", currentHealth});
        out.push_back({"maxHealth", maxHealth});
    }
    void Death();
};

}  // namespace game
