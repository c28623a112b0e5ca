#pragma once

namespace engine {
class GameObject;
}

namespace pkg {

// Something whose own health a projectile or an explosion of this package
// reaches directly, beside the "ChangeHealth" message that the package's
// health component answers: people and vehicles that keep their health in a
// behaviour of their own. `take_damage` gets the same points the message
// carries, as a positive amount.
class DamageReceiver {
public:
    virtual ~DamageReceiver() = default;
    virtual void take_damage(float amount) = 0;

protected:
    DamageReceiver() = default;
    DamageReceiver(const DamageReceiver&) = default;
    DamageReceiver& operator=(const DamageReceiver&) = default;
};

// The first receiver on `object` or one of its parents, as "ChangeHealth"
// travels upwards from a hit; nullptr when there is none.
DamageReceiver* find_damage_receiver(engine::GameObject& object);

}  // namespace pkg
