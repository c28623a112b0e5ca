#pragma once

namespace engine {
class Engine;
}

namespace scenes {

// A few solid buildings around the start, tagged "Building": scenery to walk
// and drive around until the city's full street plan stands in their place.
void add_city_blocks(engine::Engine& e);

}  // namespace scenes
