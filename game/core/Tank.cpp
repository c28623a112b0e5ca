/*
 * Kills what enters the tank's volume, choosing the behaviour whose Death runs by the object's
 * tag; other tags are ignored.
 */
#include "game/core/Tank.hpp"

#include "engine/Physics.hpp"
#include "game/combat/Destroy.hpp"
#include "game/combat/Die.hpp"

namespace game {

void Tank::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& o = other.game_object();
    if (o.compare_tag("Car")) {
        auto* wreck = o.get_component<Destroy>();
        // The behaviour must sit on the tagged collider's own object; without it this throws
        // before any Death call.
        if (!wreck) throw engine::MissingReference("'Car' " + o.name() + " has no Destroy behaviour");
        wreck->Death();
    } else if (o.compare_tag("Human")) {
        auto* person = o.get_component<Die>();
        if (!person) throw engine::MissingReference("'Human' " + o.name() + " has no Die behaviour");
        person->Death();
    }
}

}  // namespace game
