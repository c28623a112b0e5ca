#pragma once

namespace engine {
class EngineServices;
}

namespace game {

// Puts the stored sound settings into the engine: the master volume
// ("Game Volume") on the listener, the music and sound sliders ("Music",
// "Sound") on their groups of the mixer. Run as every scene is built, so a
// launch that goes from boot straight into the city is as loud as the menu
// left it. A setting never stored plays at full: a first launch has not yet
// reached the menu that writes the first volume.
void ApplyStoredSoundSettings(engine::EngineServices& e);

}  // namespace game
