/*
 * Returns a fresh value holding six button names and two axis names.
 */
#include "scenes/InputNames.hpp"

namespace scenes {

engine::InputNames input_names() {
    return {{"Fire", "Fire1", "Cancel", "Reload", "Jump", "Descend"}, {"Horizontal", "Vertical"}};
}

}  // namespace scenes
