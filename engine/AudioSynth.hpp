#pragma once

// Sounds made from a few numbers instead of asset files: each returns mono
// samples at the mixer's rate (engine/Mixer.hpp), the same every time, and
// peaking at `level`. The game's own table says which clip is made how.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine::synth {

// White noise falling away by e every 1/`decay` seconds; `brightness` 0..1
// runs from a dull thump to a hiss.
std::vector<float> noise_burst(float seconds, float decay, float brightness, float level, std::uint32_t seed);
// `count` short ticks, `gap` seconds apart, in a clip of `seconds`.
std::vector<float> clicks(int count, float gap, float seconds, float level);
// A low roll of filtered noise under a deep tone, with a quick onset and a long tail.
std::vector<float> rumble(float seconds, float level, std::uint32_t seed);
// A buzzing tone at `hertz`, softened; a whole number of its cycles, so it
// loops without a seam (the rate should be a whole multiple of `hertz`).
std::vector<float> hum(float hertz, float seconds, float level);
// Dull thumps of filtered noise, `beats` a second, each dying away before
// the next: a whole number of them, so it loops without a seam.
std::vector<float> chop(float beats, float seconds, float level, std::uint32_t seed);
// A tone gliding from `from_hz` to `to_hz` with a waver, fading out.
std::vector<float> cry(float from_hz, float to_hz, float seconds, float level);
// A melody of notes (MIDI numbers, 69 = A 440 Hz; 0 a rest), each `note`
// seconds long, played on a soft bell; loops back to its first note.
std::vector<float> tune(std::initializer_list<int> notes, float note, float level);

}  // namespace engine::synth
