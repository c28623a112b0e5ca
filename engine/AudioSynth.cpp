/*
 * Computes short mono clips sample by sample at the mixer's rate. Each generator turns its
 * duration into a sample count, fills a buffer with filtered noise, sines or a sawtooth, usually
 * under a volume envelope, and lets `normalise` scale the result to the requested peak. The mix
 * constants inside a generator therefore set only the balance between its parts, not its loudness.
 * No state outlives a call, so noise depends on the arguments and seed alone.
 */
#include "engine/AudioSynth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Mixer.hpp"

namespace engine::synth {

namespace {

constexpr double kRate = Mixer::kSampleRate;
constexpr double kTau = 2.0 * std::numbers::pi;

// Rounds to the nearest sample; a negative duration gives 0, so the cast to an unsigned size never
// sees a negative number.
std::size_t samples_for(float seconds) {
    const double n = std::round(std::max(0.0f, seconds) * kRate);
    return static_cast<std::size_t>(n);
}

// A small generator of its own: the game's random stream must not move
// because a sound was made.
class Noise {
public:
    // A xorshift state of 0 would stay 0 forever, so seed 0 is swapped for a fixed non-zero one.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Dividing by 2^31 maps the 32-bit state onto 0..2, and the subtraction centres it on
        // zero: -1..1.
        return static_cast<float>(state_ / 2147483648.0 - 1.0);
    }

private:
    std::uint32_t state_;
};

void normalise(std::vector<float>& s, float level) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // An empty or silent buffer has no peak to divide by and stays as it is.
    if (peak <= 0.0f) return;
    const float k = level / peak;
    for (float& v : s) v *= k;
}

}  // namespace

std::vector<float> noise_burst(float seconds, float decay, float brightness, float level, std::uint32_t seed) {
    std::vector<float> s(samples_for(seconds));
    Noise noise(seed);
    const float a = std::clamp(brightness, 0.01f, 1.0f);
    float low = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // One-pole low-pass: `low` moves the fraction `a` towards each new noise value. At 1 the
        // noise passes unchanged; at 0 it would never leave silence, hence the lower clamp of
        // 0.01.
        low += a * (noise.next() - low);
        s[i] = static_cast<float>(low * std::exp(-decay * t));
    }
    normalise(s, level);
    return s;
}

std::vector<float> clicks(int count, float gap, float seconds, float level) {
    std::vector<float> s(samples_for(seconds));
    const std::size_t tick = samples_for(0.008f);
    for (int c = 0; c < count; ++c) {
        const std::size_t start = samples_for(gap * static_cast<float>(c));
        for (std::size_t i = 0; i < tick && start + i < s.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // Added rather than assigned, so ticks closer together than 8 ms overlap instead of
            // cutting each other off. By the end of a tick the decay has reached exp(-8 / 1.5),
            // about 0.5%.
            s[start + i] += static_cast<float>(std::sin(kTau * 2800.0 * t) * std::exp(-t / 0.0015));
        }
    }
    normalise(s, level);
    return s;
}

std::vector<float> chop(float beats, float seconds, float level, std::uint32_t seed) {
    // The beat count is made whole and the beat length then bent to fit: 3 beats a second over 0.9
    // s is 2.7, so 3 thumps of 0.3 s each.
    const int count = std::max(1, static_cast<int>(std::lround(beats * seconds)));
    const std::size_t beat = std::max<std::size_t>(1, samples_for(seconds / static_cast<float>(count)));
    std::vector<float> s(beat * static_cast<std::size_t>(count));
    Noise noise(seed);
    float low = 0.0f;
    // Each thump fades to about 2% by the end of its beat.
    const double fade = 4.0 * kRate / static_cast<double>(beat);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i % beat) / kRate;
        low += 0.08f * (noise.next() - low);
        s[i] = static_cast<float>(low * std::exp(-fade * t));
    }
    normalise(s, level);
    return s;
}

std::vector<float> rumble(float seconds, float level, std::uint32_t seed) {
    std::vector<float> s(samples_for(seconds));
    Noise noise(seed);
    float low1 = 0.0f, low2 = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        low1 += 0.02f * (noise.next() - low1);
        // A second pass through the same filter takes off more of the hiss than one pass could.
        low2 += 0.02f * (low1 - low2);
        const double onset = std::min(1.0, t / 0.01);
        const double release = std::min(1.0, (static_cast<double>(seconds) - t) / 0.15);  // no click at the end
        const double tone = 0.05 * std::sin(kTau * 45.0 * t);
        s[i] = static_cast<float>((low2 + tone) * onset * release * std::exp(-1.6 * t));
    }
    normalise(s, level);
    return s;
}

std::vector<float> hum(float hertz, float seconds, float level) {
    const double period = kRate / std::max(1.0f, hertz);
    // The duration gives way to whole cycles: 100 Hz for 0.256 s is 25.6 cycles, so 26 are made
    // and the clip lasts 0.26 s.
    const double cycles = std::max(1.0, std::round(static_cast<double>(seconds) * hertz));
    std::vector<float> s(static_cast<std::size_t>(std::round(cycles * period)));
    // Two passes through the softening filter: the second starts where the
    // first ended, so the end of the clip meets its beginning.
    float low = 0.0f;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double phase = std::fmod(static_cast<double>(i), period) / period;
            const double saw = 2.0 * phase - 1.0;
            const double second = std::sin(kTau * 2.0 * phase);
            low += 0.08f * (static_cast<float>(saw + 0.4 * second) - low);
            s[i] = low;
        }
    normalise(s, level);
    return s;
}

std::vector<float> cry(float from_hz, float to_hz, float seconds, float level) {
    std::vector<float> s(samples_for(seconds));
    double phase = 0.0;
    const double len = std::max(1e-3f, seconds);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = from_hz + (to_hz - from_hz) * (t / len);
        // Phase is summed step by step because the frequency changes with every sample; computing
        // sin(kTau * f * t) from the current `f` would bend the glide. The waver swings the pitch
        // 3% either way, six times a second.
        phase += kTau * f * (1.0 + 0.03 * std::sin(kTau * 6.0 * t)) / kRate;
        const double env = std::min(1.0, t / 0.02) * (1.0 - t / len);
        s[i] = static_cast<float>(std::sin(phase) * env);
    }
    normalise(s, level);
    return s;
}

std::vector<float> tune(std::initializer_list<int> notes, float note, float level) {
    const std::size_t per_note = samples_for(note);
    std::vector<float> s(per_note * notes.size());
    std::size_t at = 0;
    for (int midi : notes) {
        if (midi > 0) {
            // Twelve semitones double the frequency: note 81 gives 440 * 2^(12/12) = 880 Hz.
            const double f = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
            for (std::size_t i = 0; i < per_note; ++i) {
                const double t = static_cast<double>(i) / kRate;
                // Each note rises over 5 ms and falls over its last 5 ms, so neighbouring notes,
                // and the loop back to the start, join near silence without a click.
                const double env = std::min(1.0, t / 0.005) * std::exp(-4.0 * t) *
                                   std::min(1.0, static_cast<double>(per_note - i) / (0.005 * kRate));
                s[at + i] = static_cast<float>((std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2.0 * f * t)) * env);
            }
        }
        // Rests advance too, leaving their stretch of the zero-filled buffer silent.
        at += per_note;
    }
    normalise(s, level);
    return s;
}

}  // namespace engine::synth
