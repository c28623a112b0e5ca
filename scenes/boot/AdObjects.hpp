#pragma once

namespace engine {
class EngineServices;
class GameObject;
}  // namespace engine

namespace sdk {
class Services;
}

namespace game {
class AdManager;
class BriskoAdManager;
class BriskoAnalytics;
class Ids;
class ToolKit_Consent_Form;
}  // namespace game

namespace scenes {

// The run's ad object and what is on it.
struct AdObjects {
    engine::GameObject* object = nullptr;
    game::AdManager* facade = nullptr;
    game::BriskoAdManager* manager = nullptr;
    game::BriskoAnalytics* analytics = nullptr;
    game::Ids* ids = nullptr;
    sdk::Services* sdk = nullptr;
};

// The ad object: the simulated SDKs, the unit ids, the ad facade, the ad
// mediation manager and the analytics behaviour, wired together and marked
// to survive every scene load. Made once per run: when a facade already
// exists, its object is returned as it is. The SDKs start on the object's
// first frame, so a test may script them after this returns.
AdObjects build_ad_objects(engine::EngineServices& e);

// The consent screen (progress bar, age and region tick boxes with their
// drop-downs) under `privacy_policy`, the object the splash shows while
// consent is missing, wired to the ad mediation manager. Returns the form's root.
engine::GameObject& build_consent_screens(engine::EngineServices& e, engine::GameObject& privacy_policy);

}  // namespace scenes
