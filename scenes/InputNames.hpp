#pragma once

#include "engine/InputScript.hpp"

namespace scenes {

// The project's virtual buttons and axes: the names of the touch-input
// controls the game reads, which input scripts may press.
engine::InputNames input_names();

}  // namespace scenes
