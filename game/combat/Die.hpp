#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/Animator.hpp"
#include "engine/Audio.hpp"
#include "engine/Behaviour.hpp"
#include "engine/Navigation.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"
#include "game/combat/DestroyGameObject.hpp"
#include "packages/weapons/DamageReceiver.hpp"
#include "packages/npc/AiCharacterControl.hpp"
#include "packages/npc/ThirdPersonCharacter.hpp"

namespace game {

// Health and death of a walking NPC (tagged "Human"): hits slow it to a fixed
// pace, at zero health it falls, blood and cash appear and the body is removed.
class Die : public engine::Behaviour, public pkg::DamageReceiver {
public:
    engine::Ref<engine::Rigidbody> rgbd{"rgbd"};
    engine::Ref<engine::Animator> anim{"anim"};
    engine::Ref<engine::CapsuleCollider> colider{"colider"};
    engine::Ref<engine::NavMeshAgent> nav{"nav"};
    engine::Ref<pkg::AiCharacterControl> controller{"controller"};
    engine::Ref<pkg::ThirdPersonCharacter> tps{"tps"};
    engine::Ref<DestroyGameObject> destroy{"destroy"};
    engine::Ref<engine::AudioSource> sound{"sound"};
    engine::Ref<engine::GameObject> Blood{"Blood"};
    bool isdie = false;
    bool cutScen = false;
    bool taskpersons = false;
    engine::Ref<engine::GameObject> task2{"task2"};
    float maxHealth = 100.0f;
    float currentHealth = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> Money;
    static Die* instance;

    Die() = default;
    Die(const Die&) = default;
    ~Die() override;

    void awake() override;
    void start() override;
    void on_destroy() override;
    // The character controller's run-over ("Death") reaches the NPC as a message.
    void on_message(std::string_view name, std::optional<float> arg) override;

    void DecreaseHealth(float amount);
    // A rocket or a blast of the weapons package: its points come off the
    // health as a hit's do.
    void take_damage(float amount) override { DecreaseHealth(amount); }
    void read_out(std::vector<engine::Readout>& out) const override {
        out.push_back({"health", currentHealth});
        out.push_back({"maxHealth", maxHealth});
    }
    void Death();

private:
    engine::Routine DeathRoutine();
};

}  // namespace game
