/*
 * Passes three stored volumes through one fallback rule to the listener and the mixer, without
 * writing to the store.
 */
#include "game/frontend/SoundSettings.hpp"

#include <string_view>

#include "engine/Audio.hpp"
#include "engine/EngineServices.hpp"
#include "engine/Mixer.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace game {

void ApplyStoredSoundSettings(engine::EngineServices& e) {
    const auto& store = e.store();
    // Asking has_float first tells a stored 0, which stays silent, from a missing value, which
    // becomes 1.0.
    auto stored = [&](std::string_view key) { return store.has_float(key) ? store.get_float(key) : 1.0f; };
    e.audio_listener().volume = stored(Keys::GameVolume);
    e.mixer().set_group_volume(engine::AudioGroup::Music, stored(Keys::Music));
    e.mixer().set_group_volume(engine::AudioGroup::Sound, stored(Keys::Sound));
}

}  // namespace game
