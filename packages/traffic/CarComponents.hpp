#pragma once

#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "engine/Render.hpp"

namespace pkg {

// The running parts of a vehicle that are not physics: the engine sound and
// the lights. They run while the behaviour is switched on and go quiet and
// dark when it is switched off (a wreck has neither).
class CarComponents : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> engine_sound{"engine_sound"};
    std::vector<engine::Ref<engine::GameObject>> lights;

    void on_enable() override;
    void on_disable() override;
};

class BikeComponents : public CarComponents {};

}  // namespace pkg
