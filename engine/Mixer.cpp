#include "engine/Mixer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // NaN reads as 0
// A source's own volume may be above 1 (a loud sound made quiet), never negative or endless.
float level(float v) { return v > 0.0f && std::isfinite(v) ? v : 0.0f; }

std::size_t length_in_samples(const AudioClip& clip) {
    if (clip.samples) return clip.samples->size();
    const double n = std::round(static_cast<double>(clip.length) * Mixer::kSampleRate);
    return n > 0.0 ? static_cast<std::size_t>(n) : 0;
}

// Plays `n` samples of `clip` from `head` (in samples of the clip, moved on
// by `step` per output sample) into `out`. False once a clip that does not
// loop has ended.
bool play(const AudioClip& clip, double& head, double step, float gain, bool loop, float* out, std::size_t n) {
    const std::size_t len = length_in_samples(clip);
    if (len == 0) return false;
    const double end = static_cast<double>(len);
    const float* data = clip.samples ? clip.samples->data() : nullptr;
    if (!data || gain == 0.0f) {
        // Unheard, it still moves on, so it ends when it would have.
        head += step * static_cast<double>(n);
        if (head < end) return true;
        if (!loop) return false;
        head = std::fmod(head, end);
        return true;
    }
    std::size_t i = 0;
    while (i < n) {
        // The stretch in which the next sample is still inside the clip needs
        // no checks: by far the most of every frame.
        const double room = (end - 1.0 - head) / step;
        const std::size_t m = room > 1.0 ? std::min(n - i, static_cast<std::size_t>(room)) : 0;
        float* o = out + i;
        if (step == 1.0 && head == std::floor(head)) {
            const float* d = data + static_cast<std::size_t>(head);
            for (std::size_t j = 0; j < m; ++j) o[j] += gain * d[j];
        } else {
            for (std::size_t j = 0; j < m; ++j) {
                const double p = head + static_cast<double>(j) * step;
                const auto k = static_cast<std::size_t>(p);
                const float frac = static_cast<float>(p - static_cast<double>(k));
                o[j] += gain * (data[k] + (data[k + 1] - data[k]) * frac);
            }
        }
        head += static_cast<double>(m) * step;
        i += m;
        if (i >= n) break;
        // One sample at a time across the clip's end.
        const auto k = std::min(static_cast<std::size_t>(head), len - 1);
        const float frac = static_cast<float>(head - static_cast<double>(k));
        const float a = data[k];
        const float b = k + 1 < len ? data[k + 1] : (loop ? data[0] : 0.0f);
        out[i] += gain * (a + (b - a) * frac);
        head += step;
        ++i;
        if (head >= end) {
            if (!loop) return false;
            head = std::fmod(head, end);
        }
    }
    return true;
}

}  // namespace

int Mixer::add_output(Output out) {
    outputs_.emplace_back(next_token_, std::move(out));
    return next_token_++;
}

void Mixer::remove_output(int token) {
    std::erase_if(outputs_, [token](const auto& o) { return o.first == token; });
}

void Mixer::set_group_volume(AudioGroup group, float volume) {
    group_volume_[static_cast<int>(group)] = clamp01(volume);
}

float Mixer::attenuation(const AudioSource& source, float distance) {
    if (!(distance >= 0.0f)) return 0.0f;
    if (distance > source.max_distance) return 0.0f;
    const float near = std::max(source.min_distance, 0.001f);
    return distance <= near ? 1.0f : near / distance;
}

void Mixer::mix(const Frame& frame) {
    if (frame.seconds > 0.0) time_ += frame.seconds;
    const auto target = static_cast<long long>(std::llround(time_ * kSampleRate));
    const std::size_t n = target > produced_ ? static_cast<std::size_t>(target - produced_) : 0;
    produced_ += static_cast<long long>(n);
    // A frame's count of samples goes up and down by one with rounding:
    // room to spare, so the odd longer frame does not allocate.
    if (block_.capacity() < n) block_.reserve(n + n / 4);
    block_.assign(n, 0.0f);

    heard_.clear();
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        AudioSource& s = *sources_[i];
        if (!s.enabled() || !s.game_object().active_in_hierarchy()) continue;
        if (s.group == AudioGroup::Sound && frame.paused) continue;
        if (!s.playing_ && s.voices_.empty()) continue;
        float gain = clamp01(frame.volume) * group_volume(s.group) * level(s.volume);
        if (s.spatial && s.group == AudioGroup::Sound && frame.ear)
            gain *= attenuation(s, glm::length(s.game_object().position() - *frame.ear));
        // Below the last bit of a 16-bit sample it is not heard: it only moves on.
        // (A distance that is not a number is not heard either.)
        heard_.push_back({gain >= kInaudible ? gain : 0.0f, static_cast<std::uint32_t>(i)});
    }
    // A busy street has more voices than an ear picks out: the loudest are
    // mixed and the rest move on unheard, so a crowd costs no more than a few.
    if (heard_.size() > kMostHeard) {
        auto louder = [](const Heard& a, const Heard& b) {
            return a.gain != b.gain ? a.gain > b.gain : a.index < b.index;
        };
        std::nth_element(heard_.begin(), heard_.begin() + kMostHeard, heard_.end(), louder);
        for (std::size_t i = kMostHeard; i < heard_.size(); ++i) heard_[i].gain = 0.0f;
        // Summed in the order the sources were made, whichever were picked.
        std::sort(heard_.begin(), heard_.end(), [](const Heard& a, const Heard& b) { return a.index < b.index; });
    }
    for (const Heard& h : heard_) mix_source(*sources_[h.index], h.gain, n);
    if (n == 0) return;
    for (auto& [token, out] : outputs_) out(block_.data(), n);
}

void Mixer::mix_source(AudioSource& s, float gain, std::size_t n) {
    const double step = std::clamp(std::isfinite(s.pitch) ? static_cast<double>(s.pitch) : 1.0, 0.01, 8.0);
    float* out = block_.data();
    // A source given no clip has nothing to end: it stays playing until stopped.
    if (s.playing_ && s.clip && !play(*s.clip, s.head_, step, gain, s.loop, out, n)) s.playing_ = false;
    std::erase_if(s.voices_, [&](AudioSource::Voice& v) {
        return !play(*v.clip, v.head, step, gain * level(v.volume), false, out, n);
    });
}

}  // namespace engine
