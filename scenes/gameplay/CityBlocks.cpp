#include "scenes/gameplay/CityBlocks.hpp"

#include <string>

#include "engine/Engine.hpp"
#include "engine/Physics.hpp"

namespace scenes {

void add_city_blocks(engine::Engine& e) {
    struct Block {
        engine::Vec3 at;
        engine::Vec3 size;
        float heading;  // degrees about the vertical
    };
    // Clear of the traffic loop (the square at 25 m), the vehicles' starts,
    // the helicopters, the tank, the tutorial marks and the gun pickups.
    static constexpr Block kBlocks[] = {
        {{0.0f, 6.0f, 13.0f}, {8.0f, 12.0f, 7.0f}, 0.0f},     {{40.0f, 7.0f, 12.0f}, {12.0f, 14.0f, 14.0f}, 0.0f},
        {{-42.0f, 5.0f, 2.0f}, {10.0f, 10.0f, 18.0f}, 0.0f},  {{5.0f, 8.0f, -38.0f}, {20.0f, 16.0f, 10.0f}, 0.0f},
        {{-8.0f, 6.0f, 40.0f}, {14.0f, 12.0f, 10.0f}, 15.0f}, {{38.0f, 5.0f, -36.0f}, {12.0f, 10.0f, 12.0f}, 30.0f},
    };
    int n = 0;
    for (const Block& b : kBlocks) {
        engine::GameObject& o = e.create("Building" + std::to_string(n++));
        o.set_tag("Building");
        o.set_position(b.at);
        o.set_euler_angles(engine::Vec3(0.0f, b.heading, 0.0f));
        o.add_component<engine::BoxCollider>().size = b.size;
    }
}

}  // namespace scenes
