/*
 * Builds small hand-wired scenes for combat tests: a silent game manager, a traffic controller
 * with a player, a walking NPC and a car or bike. Each builder creates objects in the given
 * engine, adds their components, links the references between them and returns a struct of raw
 * pointers. The scene owns what those pointers name, so a struct is only usable while its objects
 * live. The parts come first and the Die or Destroy component last, since it refers to nearly all
 * of them.
 */
#pragma once

#include <vector>

#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "game/combat/Destroy.hpp"
#include "game/combat/DestroyGameObject.hpp"
#include "game/combat/Die.hpp"
#include "game/core/GameManager.hpp"
#include "packages/npc/AiCharacterControl.hpp"
#include "packages/npc/ThirdPersonCharacter.hpp"
#include "packages/traffic/CarComponents.hpp"
#include "packages/traffic/CarController.hpp"
#include "packages/traffic/TrafficAiController.hpp"
#include "packages/traffic/TrafficAiVehicle.hpp"

namespace combat_fixtures {

// A gameplay manager that only carries fields: its object stays switched off,
// so none of its scene start runs, and it is made the instance by hand.
inline game::GameManager& quiet_manager(engine::EngineServices& e) {
    auto& o = e.create("GameManager");
    // Switched off before the component is added; in the other order the manager would join a live
    // object and its start could run.
    o.set_active(false);
    auto& gm = o.add_component<game::GameManager>();
    // A global pointer to an object the scene owns, so code that reads it depends on this scene
    // staying loaded.
    game::GameManager::Instance = &gm;
    return gm;
}

// The traffic controller with the player standing at `player_at`.
struct Traffic {
    // Both stay null until make_traffic fills them.
    pkg::TrafficAiController* controller = nullptr;
    engine::GameObject* player = nullptr;
};

inline Traffic make_traffic(engine::EngineServices& e, engine::Vec3 player_at = {0, 0, 0}) {
    Traffic t;
    t.player = &e.create("Player");
    t.player->set_tag("Player");
    t.player->set_position(player_at);
    t.controller = &e.create("TrafficController").add_component<pkg::TrafficAiController>();
    // The player is made and tagged first so that this reference can be linked before a frame
    // runs.
    t.controller->player = *t.player;
    return t;
}

// A walking NPC as the city places them: tagged "Human", with its body,
// animator, collider, agent, AI control, character, sound, blood, two cash
// pickups and the delayed removal counting it as live traffic.
struct Npc {
    // Plain handles into the scene: copying the struct copies no object, and a pointer dangles
    // once its object is removed.
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::Animator* anim = nullptr;
    engine::CapsuleCollider* collider = nullptr;
    engine::NavMeshAgent* nav = nullptr;
    pkg::AiCharacterControl* control = nullptr;
    pkg::ThirdPersonCharacter* tps = nullptr;
    engine::AudioSource* sound = nullptr;
    engine::Renderer* renderer = nullptr;
    engine::GameObject* blood = nullptr;
    std::vector<engine::GameObject*> money;
    game::DestroyGameObject* remover = nullptr;
    game::Die* die = nullptr;
};

inline Npc make_npc(engine::EngineServices& e, engine::Vec3 at = {0, 0, 0}) {
    Npc n;
    n.root = &e.create("Npc");
    n.root->set_tag("Human");
    n.root->set_position(at);
    n.body = &n.root->add_component<engine::Rigidbody>();
    // No ground is made here, so with gravity on the body would drop away from `at` as frames run.
    n.body->use_gravity = false;
    n.anim = &n.root->add_component<engine::Animator>();
    n.collider = &n.root->add_component<engine::CapsuleCollider>();
    n.nav = &n.root->add_component<engine::NavMeshAgent>();
    n.tps = &n.root->add_component<pkg::ThirdPersonCharacter>();
    n.control = &n.root->add_component<pkg::AiCharacterControl>();
    // The control steers through the agent and moves the character, so both must already be on the
    // object when they are linked.
    n.control->agent = *n.nav;
    n.control->character = *n.tps;
    n.sound = &n.root->add_component<engine::AudioSource>();
    auto& mesh = e.create("Body", n.root);
    n.renderer = &mesh.add_component<engine::Renderer>();
    n.blood = &e.create("Blood", n.root);
    // Blood and cash start hidden, so a test can notice when a death reveals them.
    n.blood->set_active(false);
    for (int i = 0; i < 2; ++i) {
        auto& cash = e.create("Money", n.root);
        cash.set_tag("Money");
        cash.set_active(false);
        n.money.push_back(&cash);
    }
    n.remover = &n.root->add_component<game::DestroyGameObject>();
    // The removal acts on the whole NPC through myRoot, while myBody is the renderer on the child
    // object. The human flag makes it count as a person; vehicles set the other flag.
    n.remover->myRoot = *n.root;
    n.remover->myBody = *n.renderer;
    n.remover->human = true;
    n.die = &n.root->add_component<game::Die>();
    n.die->rgbd = *n.body;
    n.die->anim = *n.anim;
    n.die->colider = *n.collider;
    n.die->nav = *n.nav;
    n.die->controller = *n.control;
    n.die->tps = *n.tps;
    n.die->destroy = *n.remover;
    n.die->sound = *n.sound;
    n.die->Blood = *n.blood;
    // Keeps the order of n.money, so index i means the same pickup in both lists.
    for (auto* m : n.money) n.die->Money.emplace_back(*m);
    return n;
}

// A traffic car or bike tagged "Car" with its controls, explosions and doors.
struct Vehicle {
    // Only one pair of controls is set, car_* or bike_*, depending on how the vehicle was made.
    // The other pair stays null, so check before using either.
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    pkg::CarController* car_control = nullptr;
    pkg::CarComponents* car_parts = nullptr;
    pkg::BikeController* bike_control = nullptr;
    pkg::BikeComponents* bike_parts = nullptr;
    pkg::TrafficAiVehicle* ai = nullptr;
    engine::BoxCollider* collider = nullptr;
    engine::AudioSource* blast = nullptr;
    std::vector<engine::ParticleSystem*> explosions;
    std::vector<engine::GameObject*> doors;
    engine::Renderer* renderer = nullptr;
    game::DestroyGameObject* remover = nullptr;
    game::Destroy* destroy = nullptr;
};

inline Vehicle make_vehicle(engine::EngineServices& e, bool bike, engine::Vec3 at = {0, 0, 0}) {
    Vehicle v;
    v.root = &e.create(bike ? "Bike" : "Car");
    // Bikes carry the "Car" tag too; only the object's name and its controls tell the two apart.
    v.root->set_tag("Car");
    v.root->set_position(at);
    v.body = &v.root->add_component<engine::Rigidbody>();
    v.body->use_gravity = false;
    if (bike) {
        v.bike_control = &v.root->add_component<pkg::BikeController>();
        v.bike_parts = &v.root->add_component<pkg::BikeComponents>();
    } else {
        v.car_control = &v.root->add_component<pkg::CarController>();
        v.car_parts = &v.root->add_component<pkg::CarComponents>();
    }
    v.ai = &v.root->add_component<pkg::TrafficAiVehicle>();
    // The AI drives the same rigidbody that Destroy gets below as rdg, so both act on one body.
    v.ai->body = *v.body;
    v.collider = &v.root->add_component<engine::BoxCollider>();
    v.blast = &v.root->add_component<engine::AudioSource>();
    v.renderer = &v.root->add_component<engine::Renderer>();
    for (int i = 0; i < 2; ++i)
        v.explosions.push_back(&e.create("Explosion", v.root).add_component<engine::ParticleSystem>());
    for (int i = 0; i < 2; ++i) v.doors.push_back(&e.create("Door", v.root));
    v.remover = &v.root->add_component<game::DestroyGameObject>();
    v.remover->myRoot = *v.root;
    v.remover->myBody = *v.renderer;
    v.remover->vehicle = true;
    v.destroy = &v.root->add_component<game::Destroy>();
    auto& d = *v.destroy;
    d.rdg = *v.body;
    // Must agree with the branch above: the pointers of the other kind are null here and would be
    // dereferenced. A car leaves isBike at its default.
    if (bike) {
        d.isBike = true;
        d.bikeControler = *v.bike_control;
        d.bikeComponents = *v.bike_parts;
    } else {
        d.control = *v.car_control;
        d.carcomp = *v.car_parts;
    }
    d.vehichal = *v.ai;
    d.destroy = *v.remover;
    d.colider = *v.collider;
    d.blast = *v.blast;
    // Explosions and doors are copied in creation order, so a test can compare an entry of the
    // struct with the same index in Destroy.
    for (auto* p : v.explosions) d.Explosion.emplace_back(*p);
    for (auto* o : v.doors) d.Doors.emplace_back(*o);
    return v;
}

}  // namespace combat_fixtures
