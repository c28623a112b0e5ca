#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.hpp"
#include "engine/Ref.hpp"

namespace engine {

class Mixer;

// A sound: mono samples at the mixer's rate. A clip without samples is heard
// as silence for its length, so a source still plays it out and ends.
struct AudioClip {
    AudioClip() = default;
    explicit AudioClip(std::string clip_name, float seconds = 1.0f,
                       std::shared_ptr<const std::vector<float>> clip_samples = nullptr)
        : name(std::move(clip_name)), length(seconds), samples(std::move(clip_samples)) {}
    std::string name;
    float length = 1.0f;  // seconds
    std::shared_ptr<const std::vector<float>> samples;
    bool operator==(const AudioClip&) const = default;
};

// Which settings slider a source answers to. Music also plays on while the
// game is paused (time scale 0): the menu's tune is not part of the game's
// time.
enum class AudioGroup { Sound, Music };

// A voice in the world or in the ear: its clip (played, stopped, looped) and
// any number of one-shots laid over it. The mixer (engine/Mixer.hpp) moves
// the play heads on with every frame.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;  // play speed: 2 is an octave up and half as long
    bool loop = false;
    AudioGroup group = AudioGroup::Sound;
    // A source in the world gets quieter with distance from the listener:
    // full up to `min_distance`, then as min_distance / distance, and silent
    // past `max_distance`. Music is never placed in the world.
    bool spatial = true;
    float min_distance = 5.0f;
    float max_distance = 200.0f;

    // Starts the clip from its beginning.
    void play() {
        playing_ = true;
        head_ = 0.0;
        ++plays;
    }
    // Stops the clip; one-shots already under way play out.
    void stop() { playing_ = false; }
    bool is_playing() const { return playing_; }

    // The most recent one-shots are kept for whoever checks what was heard;
    // older ones drop off so sustained fire does not grow the record.
    static constexpr std::size_t kOneShotsKept = 64;
    // At most this many one-shots sound at once on a source; a new one cuts
    // the oldest, as rapid fire would otherwise pile up without bound.
    static constexpr std::size_t kVoices = 16;
    void play_one_shot(std::shared_ptr<AudioClip> c, float volume_scale = 1.0f) {
        if (one_shots.size() == kOneShotsKept) one_shots.erase(one_shots.begin());
        one_shots.push_back({c, volume_scale});
        ++one_shot_count;
        if (!c) return;
        if (voices_.size() == kVoices) voices_.erase(voices_.begin());
        voices_.push_back({std::move(c), volume_scale, 0.0});
    }
    // One-shots still sounding.
    std::size_t voices_sounding() const { return voices_.size(); }

    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volume;
    };
    std::vector<OneShot> one_shots;
    long long one_shot_count = 0;
    int plays = 0;

    AudioSource() = default;
    // A copy keeps the settings and the clip, not what the original was playing.
    AudioSource(const AudioSource& o)
        : Component(o),
          clip(o.clip),
          volume(o.volume),
          pitch(o.pitch),
          loop(o.loop),
          group(o.group),
          spatial(o.spatial),
          min_distance(o.min_distance),
          max_distance(o.max_distance) {}

private:
    friend class Mixer;
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        float volume;
        double head;  // in samples of the clip
    };
    bool playing_ = false;
    double head_ = 0.0;
    std::vector<Voice> voices_;
};

// The ear of the scene: the master volume of everything heard, and where it
// hears from (this object, else the first switched-on camera, else nowhere in
// particular: nothing is attenuated).
struct AudioListener {
    float volume = 1.0f;  // master volume, 0..1
    Ref<GameObject> object{"listener"};
};

}  // namespace engine
