#pragma once

#include <memory>
#include <vector>

#include "engine/Audio.hpp"
#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace game {

// A music player: a random song from its list on the audio source of its own object.
class SongsOnOff : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> audioSource{"audioSource"};  // replaced on the first frame
    std::vector<std::shared_ptr<engine::AudioClip>> audioClips;

    void start() override;
    void PlayRandomSong();
    void StopSong();
};

}  // namespace game
