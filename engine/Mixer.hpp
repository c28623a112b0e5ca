#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Audio.hpp"
#include "engine/Object.hpp"

namespace engine {

// Mixes every playing audio source into one mono stream at a fixed rate,
// advanced by the frame step like the rest of the runtime: the same run gives
// the same samples, with or without anyone listening. What it plays never
// feeds back into the game, so a run's state is the same heard or not.
class Mixer {
public:
    static constexpr int kSampleRate = 48000;

    // Receives each frame's samples, in order.
    using Output = std::function<void(const float* samples, std::size_t count)>;
    int add_output(Output out);
    void remove_output(int token);

    // The settings sliders' scale of a group, 0..1.
    void set_group_volume(AudioGroup group, float volume);
    float group_volume(AudioGroup group) const { return group_volume_[static_cast<int>(group)]; }

    // What the frame hands over.
    struct Frame {
        double seconds = 0.0;       // unscaled time of the frame
        float volume = 1.0f;        // the listener's master volume
        const Vec3* ear = nullptr;  // where the listener hears from; nullptr: attenuate nothing
        bool paused = false;        // time scale 0: the sound group holds still
    };
    // Mixes the next stretch of the stream, as many samples as the frame's
    // time brings the stream up to, and hands them to every output.
    void mix(const Frame& frame);
    // The last frame's samples.
    const std::vector<float>& block() const { return block_; }
    long long samples_mixed() const { return produced_; }

    // The sources it plays, in the order they were made.
    // The frame's list of those heard grows with them, not in a later frame
    // when more of them play at once than ever before.
    void add(AudioSource& source) {
        sources_.push_back(&source);
        if (heard_.capacity() < sources_.capacity()) heard_.reserve(sources_.capacity());
    }
    template <class Pred>
    void forget_if(Pred dead) {
        std::erase_if(sources_, dead);
    }
    std::size_t source_count() const { return sources_.size(); }

    // How loud a world source is at `distance` from the ear.
    static float attenuation(const AudioSource& source, float distance);

    // At most this many sources are mixed in a frame, the loudest.
    static constexpr std::size_t kMostHeard = 32;
    static constexpr float kInaudible = 1.0f / 32768.0f;

private:
    struct Heard {
        float gain;
        std::uint32_t index;
    };
    void mix_source(AudioSource& s, float gain, std::size_t n);

    std::vector<AudioSource*> sources_;
    std::vector<std::pair<int, Output>> outputs_;
    int next_token_ = 0;
    float group_volume_[2] = {1.0f, 1.0f};
    double time_ = 0.0;
    long long produced_ = 0;
    std::vector<float> block_;
    std::vector<Heard> heard_;  // this frame's playing sources, kept to allocate nothing per frame
};

}  // namespace engine
