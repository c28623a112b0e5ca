#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Event.hpp"

namespace game {

// Runs scene-wired calls when its object is switched on (the scene loading
// with it on included) and when it is switched off (its scene unloading
// included), each list in order; one failing call does not stop the rest.
class Ondisable : public engine::Behaviour {
public:
    engine::Event<> OnEnableEvent;
    engine::Event<> OnDisableEvent;

    void on_enable() override;
    void on_disable() override;
};

}  // namespace game
