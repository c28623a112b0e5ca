#pragma once

#include <string_view>

#include "desktop/Layout.hpp"

struct ImDrawList;

namespace desktop {

// A named picture drawn as a simple icon of what its name says, in `ink`
// over whatever the rect already shows: "icon_..." a gun, "nav_..." an arrow
// that points the way, "smile_N" a face (0 happy, 1 plain, 2 sad), "unlock_..."
// a padlock. A bar ("progress...") and a backdrop ("splash") are their colour
// and fill alone; any other name gets a small picture mark. A name is never
// drawn as text: a player would read it as a fault.
void draw_sprite(ImDrawList& list, std::string_view name, const PixelRect& rect, unsigned int ink);

}  // namespace desktop
