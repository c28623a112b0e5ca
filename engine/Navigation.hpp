#pragma once

#include "engine/Object.hpp"

namespace engine {

// A navigation agent: the headless runtime only holds its settings.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    bool is_stopped = false;
    Vec3 destination{0.0f};
    void stop() { is_stopped = true; }
    void resume() { is_stopped = false; }
};

}  // namespace engine
