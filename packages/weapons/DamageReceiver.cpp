/*
 * Climbs from the given object through its parents, so a receiver on the object itself wins over
 * one higher up.
 */
#include "packages/weapons/DamageReceiver.hpp"

#include "engine/Object.hpp"

namespace pkg {

DamageReceiver* find_damage_receiver(engine::GameObject& object) {
    for (engine::GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* receiver = dynamic_cast<DamageReceiver*>(c.get())) return receiver;
    return nullptr;
}

}  // namespace pkg
