#include "game/frontend/Ondisable.hpp"

#include "engine/Engine.hpp"

namespace game {

void Ondisable::on_enable() {
    engine::Engine& e = engine();
    OnEnableEvent.invoke_guarded([&](auto&& call) { e.guarded("OnEnableEvent", this, call); });
}

void Ondisable::on_disable() {
    engine::Engine& e = engine();
    OnDisableEvent.invoke_guarded([&](auto&& call) { e.guarded("OnDisableEvent", this, call); });
}

}  // namespace game
