#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace scenes {

// The ad facade and the ad mediation manager. The boot scene makes them once;
// they survive every later scene load.
void build_ad_objects(engine::Engine& e);

// The consent screens (age and region form, its drop-downs and tick boxes)
// under `privacy_policy`, the object the splash shows while consent is
// missing. Returns the form's root.
engine::GameObject& build_consent_screens(engine::Engine& e, engine::GameObject& privacy_policy);

}  // namespace scenes
