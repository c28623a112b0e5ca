// A random tree of widgets with arbitrary rects (any float bits: NaN, infinite,
// negative, huge) in a window of any size, a zero-sized one included: laying
// it out and asking what lies under the pointer must never crash, and must give
// a tree whose parents come before their children.

#include "desktop/Layout.hpp"
#include "engine/Engine.hpp"
#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Reinterpreting a raw 32-bit integer reaches NaN and the infinities, which a number drawn from a
// range would not.
float any_float(FuzzedDataProvider& in) { return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Once the bytes run out, the provider returns the lower bound of a range, so even an empty
    // input builds one widget and runs the checks.
    FuzzedDataProvider in(data, size);
    const int width = in.ConsumeIntegralInRange(0, 8000);
    const int height = in.ConsumeIntegralInRange(0, 8000);

    engine::Engine engine;
    engine.log().set_echo(false);
    std::vector<engine::GameObject*> objects;
    engine.load_scene_now("Fuzz", [&](engine::EngineServices& e) {
        const int count = in.ConsumeIntegralInRange(1, 40);
        for (int i = 0; i < count; ++i) {
            // A parent is picked only from widgets already created, so the tree has no cycles.
            // Testing for an empty list first also keeps size() - 1 from wrapping around.
            engine::GameObject* parent = objects.empty() || in.ConsumeBool()
                                             ? nullptr
                                             : objects[in.ConsumeIntegralInRange<std::size_t>(0, objects.size() - 1)];
            engine::GameObject& o = e.create("W" + std::to_string(i), parent);
            switch (in.ConsumeIntegralInRange(0, 5)) {
                case 0: o.add_component<engine::Image>(); break;
                case 1: o.add_component<engine::Button>(); break;
                case 2: o.add_component<engine::Text>(); break;
                case 3: o.add_component<engine::Slider>(); break;
                case 4: o.add_component<engine::Dropdown>(); break;
                default: break;  // a container
            }
            if (in.ConsumeBool()) {
                // The range 0 to 8 covers the nine Anchor values and has to grow with the enum.
                const auto anchor = static_cast<engine::Anchor>(in.ConsumeIntegralInRange(0, 8));
                o.add_component<engine::UiRect>(anchor, any_float(in), any_float(in), any_float(in), any_float(in));
            }
            // One value in eight, so inactive widgets turn up without emptying most trees.
            if (in.ConsumeIntegralInRange(0, 7) == 0) o.set_active(false);
            objects.push_back(&o);
        }
    });

    desktop::Layout layout;
    layout.compute(engine, width, height);
    const auto& nodes = layout.nodes();
    const int n = static_cast<int>(nodes.size());
    for (int i = 0; i < n; ++i) {
        // A parent of -1 marks a root. Requiring parent < i means one forward pass meets each
        // parent before its children; node 0 can only be a root.
        if (nodes[static_cast<std::size_t>(i)].parent < -1 || nodes[static_cast<std::size_t>(i)].parent >= i)
            std::abort();
        if (layout.rect_of(*nodes[static_cast<std::size_t>(i)].object) == nullptr) std::abort();
    }
    // Inactive widgets are asked for too. They may have no rect, so here only the call itself is
    // tested, not its result.
    for (const engine::GameObject* o : objects) (void)layout.rect_of(*o);
    // A full probe takes four floats, 16 bytes, so at most 128 bytes go to pointer positions.
    for (int probe = 0; probe < 8 && in.remaining_bytes() > 0; ++probe) {
        const int hit = layout.hit(any_float(in), any_float(in));
        // -1 means nothing was hit; any other answer must be an index into nodes.
        if (hit < -1 || hit >= n) std::abort();
        const int target = layout.target(any_float(in), any_float(in));
        if (target < -1 || target >= n) std::abort();
    }
    return 0;
}
