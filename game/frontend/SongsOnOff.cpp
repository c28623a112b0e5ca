/*
 * Looks up the audio source on its own object at start; playing and stopping both go through that
 * reference and leave the sound alone when it is empty.
 */
#include "game/frontend/SongsOnOff.hpp"

#include "engine/Audio.hpp"
#include "engine/EngineServices.hpp"

namespace game {

void SongsOnOff::start() { audioSource = game_object().get_component<engine::AudioSource>(); }

void SongsOnOff::PlayRandomSong() {
    engine::AudioSource* source = audioSource.try_get();
    // Without a source or songs the current clip stays and nothing is logged.
    if (!source || audioClips.empty()) return;
    const int index = engine().random().range(0, static_cast<int>(audioClips.size()));
    source->clip = audioClips[static_cast<std::size_t>(index)];
    source->stop();
    source->play();
    engine().log().info("played");
}

void SongsOnOff::StopSong() {
    if (engine::AudioSource* source = audioSource.try_get()) source->stop();
    engine().log().info("stoped");
}

}  // namespace game
