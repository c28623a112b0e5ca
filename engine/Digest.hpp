#pragma once

// A digest of the game's state, to tell whether two runs ended the same.
//
// It covers the progress store (every key and value, keys in byte order) and
// every live scene object (depth in the hierarchy, name, active flag and world
// position rounded to whole millimetres), walked from the roots in creation
// order and each object's children in child order: the same run always walks
// the same way. Rounding keeps float noise below half a millimetre out of it;
// a move of a millimetre or more shows.
//
// The digest is FNV-1a (64 bit) over the state's text form, one line per entry
// and per object, which state_text returns so two runs can be compared line by line.

#include <cstdint>
#include <string>

namespace engine {

class Engine;

std::uint64_t state_digest(Engine& engine);
// The digest as 16 lower-case hex digits.
std::string state_digest_text(Engine& engine);
// The text the digest is taken over.
std::string state_text(Engine& engine);

}  // namespace engine
