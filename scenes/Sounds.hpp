#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/Audio.hpp"

namespace scenes {

// The clip of that name, made by its recipe the first time it is asked for
// and shared after. A name with no recipe is a silent second (a scene that
// names a sound it lacks is still playable).
std::shared_ptr<engine::AudioClip> sound(std::string_view name);

// Every clip name with a recipe, for the README and the tests.
std::vector<std::string_view> sound_names();

}  // namespace scenes
