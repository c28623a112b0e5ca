/*
 * Records whether an effect is playing and how many times it was started.
 */
#pragma once

#include "engine/Object.hpp"

namespace engine {

class ParticleSystem : public Component {
public:
    void play() {
        ++plays;
        playing = true;
    }
    void stop() { playing = false; }
    bool playing = false;
    int plays = 0;
};

}  // namespace engine
