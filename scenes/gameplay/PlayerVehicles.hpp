#pragma once

#include "engine/Object.hpp"
#include "scenes/gameplay/GameplayScene.hpp"

namespace engine {
class EngineServices;
class GameObject;
}  // namespace engine

namespace game {
class GameControl;
class GameManager;
}  // namespace game

namespace pkg {
class HelicopterController;
class VehicleCamera;
}  // namespace pkg

namespace scenes {

// The size of a vehicle's get-in area for a body of size `body`: about 2 m
// beyond either side, so the prompt shows as soon as a player stands beside it.
engine::Vec3 get_in_area(engine::Vec3 body);

// The volume around a vehicle where the player can get in; its tag says
// whether it is open ("HandleTrigger") or needs an unlock ("RewardedLock").
engine::GameObject& handle_volume(engine::EngineServices& e, engine::GameObject& vehicle, const char* name,
                                  const char* tag, engine::Vec3 size);

// A car or bike of the player's, tagged "Vehicle", with its handle volume.
engine::GameObject& player_vehicle(engine::EngineServices& e, const char* name, engine::Vec3 at, float heading,
                                   bool bike);

// A car that opens only once the flag under `key` is stored; `handle` gets its lock volume.
engine::GameObject& locked_vehicle(engine::EngineServices& e, const char* name, engine::Vec3 at, float heading,
                                   const char* key, engine::GameObject*& handle);

// The tank with its lock, seat volume, crush volume and gun, wired into the manager.
engine::GameObject& tank(engine::EngineServices& e, engine::Vec3 at, game::GameManager& gm,
                         engine::GameObject*& handle);

// The driving controls, the get-in, get-out and unlock buttons, the tank's
// fire button and its offer, all wired to the driving input bridge; their
// objects go into `out`.
void driving_hud(engine::EngineServices& e, engine::GameObject& canvas, game::GameControl& gc, game::GameManager& gm,
                 GameplayObjects& out);

// The chase camera of the vehicle the player drives: behind, on the bonnet, high behind.
pkg::VehicleCamera& chase_camera(engine::EngineServices& e);

// The helicopter's own volume: standing in it makes the get-in button mean the helicopter.
void helicopter_seat(engine::EngineServices& e, pkg::HelicopterController& heli);

}  // namespace scenes
