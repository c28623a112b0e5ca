#pragma once

namespace engine {
class EngineServices;
}

namespace scenes {

// Scene 0, where every launch starts: the optimizer, the privacy-policy
// panel, the consent screens or the splash with its bar, and the ad objects
// that live on for the whole run.
void build_boot(engine::EngineServices& e);

}  // namespace scenes
