/*
 * Gives the target material a random, fully opaque colour at start and again whenever
 * ChangeRandomColor is called.
 */
#include "game/frontend/ChangeMaterialColor.hpp"

#include "engine/EngineServices.hpp"

namespace game {

void ChangeMaterialColor::start() {
    // A missing material is only logged here, while calling ChangeRandomColor directly without one
    // throws.
    if (!targetMaterial) {
        engine().log().error("Please assign a material to the script.");
        return;
    }
    ChangeRandomColor();
}

void ChangeMaterialColor::ChangeRandomColor() {
    if (!targetMaterial) throw engine::MissingReference("missing scene reference 'targetMaterial' (Material)");
    auto& random = engine().random();
    const float r = random.range(0.0f, 1.0f);
    const float g = random.range(0.0f, 1.0f);
    const float b = random.range(0.0f, 1.0f);
    targetMaterial->color = engine::Color{r, g, b, 1.0f};
}

}  // namespace game
