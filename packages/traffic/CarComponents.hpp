#pragma once

#include <vector>

#include "engine/Audio.hpp"
#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"

namespace pkg {

class CarController;

// The running parts of a vehicle that are not physics: the engine sound and
// the lights. They run while the behaviour is switched on and go quiet and
// dark when it is switched off (a wreck has neither). The engine's note
// rises with the vehicle's speed. On a vehicle the player drives
// (`driven_by` set) the engine runs only while someone sits at the wheel.
class CarComponents : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> engine_sound{"engine_sound"};
    engine::Ref<engine::Rigidbody> body{"body"};        // none: the note stays at idle
    engine::Ref<CarController> driven_by{"driven_by"};  // none: the engine always runs
    std::vector<engine::Ref<engine::GameObject>> lights;

    void on_enable() override;
    void on_disable() override;
    void update() override;

    // The engine note's pitch at a speed in metres a second: idle at rest,
    // an octave up at 24 m/s and no higher.
    static float engine_pitch(float speed);

private:
    bool engine_running() const;
};

class BikeComponents : public CarComponents {};

}  // namespace pkg
