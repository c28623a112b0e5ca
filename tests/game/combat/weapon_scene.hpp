/*
 * Builds a small shooting scene and gives tests the means to drive it and read the result.
 * make_scene creates the effect templates first, then the handler and the gun that refer to them,
 * and returns plain pointers to the pieces, so a Scene is of use only while the world that made it
 * lives. TriggerFinger feeds input to the weapon frame by frame, while MessageRecorder keeps what
 * an object was told. The pool and sound helpers only count or switch off what the weapon has
 * already produced.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.hpp"
#include "game/combat/Weapon.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "game/core/GameManager.hpp"
#include "support/World.hpp"
#include "CombatFixtures.hpp"

namespace weapon_scene {

// Remembers every message its object hears.
class MessageRecorder : public engine::Component {
public:
    struct Heard {
        std::string name;
        std::optional<float> arg;
    };
    std::vector<Heard> heard;

    void on_message(std::string_view name, std::optional<float> arg) override {
        heard.push_back({std::string(name), arg});
    }
    // Keeps the order of arrival. A message without an argument still takes its place, as -12345:
    // one sent bare and then one sent with 2 give {-12345, 2}.
    std::vector<float> args_of(std::string_view name) const {
        std::vector<float> out;
        for (const auto& h : heard)
            if (h.name == name) out.push_back(h.arg.value_or(-12345.0f));
        return out;
    }
    int count(std::string_view name) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& h : heard) n += h.name == name;
        return n;
    }
};

// Stands in for the player character: calls the held weapon's button
// handling every frame, after the weapon's own per-frame update.
class TriggerFinger : public engine::Behaviour {
public:
    engine::Ref<game::Weapon> weapon{"weapon"};
    // Clearing this stops the input check alone; the weapon's own update goes on.
    bool holding = true;
    void update() override {
        // The reference is used without a check, so it must be set before the first frame with
        // holding on, as make_scene does.
        if (holding) weapon->CheckForUserInput();
    }
};

// The gameplay pieces a weapon reaches: a manager (fields only) holding the
// weapon inventory with its three pre-filled effect pools, and one gun at the
// origin looking along +z.
struct Scene {
    game::GameManager* gm = nullptr;
    game::WeaponHandler* handler = nullptr;
    engine::GameObject* rig = nullptr;  // the gun's parent, hears what goes upwards
    MessageRecorder* rig_ears = nullptr;
    engine::GameObject* gun = nullptr;
    game::Weapon* weapon = nullptr;
    // Stays null when make_scene is called with with_finger false; the test then has to fire the
    // weapon itself, for example through Launch().
    TriggerFinger* finger = nullptr;
    engine::GameObject* shell = nullptr;
    engine::GameObject* muzzle = nullptr;
    engine::GameObject* hit = nullptr;
};

inline Scene make_scene(engine::EngineServices& e, game::WeaponType type, bool with_finger = true) {
    Scene s;
    s.gm = &combat_fixtures::quiet_manager(e);

    s.shell = &e.create_template("Shell");
    auto& shell_body = s.shell->add_component<engine::Rigidbody>();
    shell_body.use_gravity = false;
    s.muzzle = &e.create_template("MuzzleFlash");
    s.hit = &e.create_template("HitEffect");

    auto& inventory = e.create("WeaponHandler");
    s.handler = &inventory.add_component<game::WeaponHandler>();
    s.handler->ParnetForShooting = e.create("Effects");
    // The handler and the weapon below are given the same three templates. A test that swaps one
    // for another has to do so on both sides to keep them matched.
    s.handler->weapon_Shell = *s.shell;
    s.handler->muzzleEffects = *s.muzzle;
    s.handler->hitEffects = *s.hit;
    s.gm->gameManager_Weapon_Handler = *s.handler;

    s.rig = &e.create("Rig");
    s.rig_ears = &s.rig->add_component<MessageRecorder>();
    s.gun = &e.create("Gun", s.rig);
    s.weapon = &s.gun->add_component<game::Weapon>();
    s.weapon->type = type;
    s.weapon->shell = *s.shell;
    s.weapon->muzzleEffects = {*s.muzzle};
    s.weapon->hitEffects = {*s.hit};
    if (with_finger) {
        s.finger = &e.create("Finger").add_component<TriggerFinger>();
        s.finger->weapon = *s.weapon;
    }
    return s;
}

// A solid box with ears.
struct Wall {
    engine::GameObject* object = nullptr;
    engine::BoxCollider* collider = nullptr;
    MessageRecorder* ears = nullptr;
};

inline Wall make_wall(engine::EngineServices& e, engine::Vec3 at, engine::Vec3 size = {20, 20, 1},
                      std::string_view tag = "Untagged", std::string name = "Wall") {
    Wall w;
    w.object = &e.create(std::move(name));
    w.object->set_position(at);
    w.object->set_tag(std::string(tag));
    w.collider = &w.object->add_component<engine::BoxCollider>();
    // The size goes to the collider, not to the object's scale.
    w.collider->size = size;
    w.ears = &w.object->add_component<MessageRecorder>();
    return w;
}

// Pooled objects switched on right now.
inline int in_use(const std::vector<engine::Ref<engine::GameObject>>& pool) {
    // An entry whose object can't be resolved is skipped. An object that is itself on but sits
    // under a switched-off parent doesn't count either.
    int n = 0;
    for (const auto& r : pool)
        if (auto* o = r.try_get(); o && o->active_in_hierarchy()) ++n;
    return n;
}

// Hands every pooled effect back, as their lifetimes would.
inline void return_all(const std::vector<engine::Ref<engine::GameObject>>& pool) {
    // The objects stay in the pool and only their own active flag is cleared, so in_use gives 0
    // afterwards.
    for (const auto& r : pool)
        if (auto* o = r.try_get()) o->set_active(false);
}

inline std::shared_ptr<engine::Material> named_material(std::string name) {
    auto m = std::make_shared<engine::Material>();
    m->name = std::move(name);
    return m;
}

inline int one_shots_of(const engine::AudioSource& a, const std::shared_ptr<engine::AudioClip>& clip) {
    int n = 0;
    // Compares the clip pointers, not their names: two separate clips both called "bang" are
    // counted apart, so pass the very clip given to the weapon.
    for (const auto& s : a.one_shots) n += s.clip == clip;
    return n;
}

}  // namespace weapon_scene
