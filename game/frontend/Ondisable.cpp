/*
 * Both hooks wrap each call of their event in the engine's guard, labelled with the event's name
 * and this behaviour.
 */
#include "game/frontend/Ondisable.hpp"

#include "engine/EngineServices.hpp"

namespace game {

void Ondisable::on_enable() {
    engine::EngineServices& e = engine();
    OnEnableEvent.invoke_guarded([&](auto&& call) { e.guarded("OnEnableEvent", this, call); });
}

void Ondisable::on_disable() {
    engine::EngineServices& e = engine();
    OnDisableEvent.invoke_guarded([&](auto&& call) { e.guarded("OnDisableEvent", this, call); });
}

}  // namespace game
