#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"

namespace pkg {

// A blast: on its first frame everything with a collider whose middle lies
// within `radius` takes damage by "ChangeHealth" and through its damage
// receiver, and every rigid body there gets an impulse away from the centre,
// all falling off linearly to nothing at the edge. An object with several
// colliders is hit once, by its nearest, and so is a receiver that several
// hit objects share (a person's limbs).
// The blast then removes itself after `linger` seconds (its flash and smoke).
// An audio source on the blast's object is its bang, started with it.
class Explosion : public engine::Behaviour {
public:
    float radius = 5.0f;
    float damage = 50.0f;
    float impulse = 10.0f;
    float linger = 1.0f;
    engine::LayerMask layers = engine::kDefaultRaycastLayers;

    void start() override;

    int damaged() const { return damaged_; }
    int pushed() const { return pushed_; }

private:
    int damaged_ = 0;
    int pushed_ = 0;
};

}  // namespace pkg
