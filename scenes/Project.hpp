#pragma once

namespace engine {
class Engine;
}

namespace scenes {

// Everything the project settings hold: named layers, the built-in resource
// table and the scene build table. Called once on a fresh engine.
void configure(engine::Engine& engine);

}  // namespace scenes
