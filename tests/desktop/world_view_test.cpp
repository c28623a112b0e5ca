/*
 * Builds a small scene of tagged and untagged colliders, asks the map view for its shapes seen
 * from above, and checks their category, pixel position, size and order. Nothing is rendered: the
 * checks work on the returned list, where a shape is found by the address of its palette category.
 * The zoom has to be set before the shapes are asked for, since positions and sizes come back
 * already scaled to pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/WorldView.hpp"
#include "engine/Engine.hpp"
#include "engine/Physics.hpp"
#include "support/World.hpp"

namespace {

using desktop::MapShape;
using engine::GameObject;
using engine::Vec3;
namespace palette = desktop::palette;

// Compares addresses, so c must be the palette's own object; an equal copy would not match. The
// result points into the vector and is valid only as long as that is, and null means no such
// shape.
const MapShape* of(const std::vector<MapShape>& shapes, const desktop::Category& c) {
    auto it = std::find_if(shapes.begin(), shapes.end(), [&](const MapShape& s) { return s.category == &c; });
    return it == shapes.end() ? nullptr : &*it;
}

TEST(WorldView, CollidersAreDrawnByShapeAndTagFromAbove) {
    testing_support::World w;
    w.build([](engine::EngineServices& e) {
        GameObject& player = e.create("Hero");
        player.set_tag("Player");
        player.set_position(Vec3(0, 0, 0));
        player.add_component<engine::CapsuleCollider>().radius = 1.0f;
        // 10 m long north-south, turned a quarter round: from above it runs east-west.
        GameObject& block = e.create("Block");
        block.set_tag("Building");
        block.set_position(Vec3(20, 5, 0));
        block.set_euler_angles(Vec3(0, 90, 0));
        block.add_component<engine::BoxCollider>().size = Vec3(4, 10, 10);
        GameObject& car = e.create("Car");
        car.set_tag("Car");
        car.set_position(Vec3(0, 0, 10));
        car.add_component<engine::BoxCollider>().size = Vec3(2, 1, 4);
        car.add_component<engine::Rigidbody>();
        GameObject& door = e.create("Door", &car);  // untagged part of a tagged car
        door.set_local_position(Vec3(1, 0, 0));
        door.add_component<engine::SphereCollider>().radius = 0.3f;
        GameObject& parked = e.create("Parked");
        parked.set_tag("Vehicle");
        parked.add_component<engine::BoxCollider>();
        parked.set_active(false);
        e.create("Coin").add_component<engine::SphereCollider>().is_trigger = true;
    });
    desktop::WorldView view;
    // Ten pixels to the metre around the origin, which falls at the middle of the 800 by 600 map,
    // (400, 300). The block at x = 20 is then at 400 + 200 = 600, and the car at z = 10 is at 300
    // - 100 = 200.
    view.zoom = 10.0f;
    const auto shapes = view.shapes(w.engine(), Vec3(0, 0, 0), 800, 600);

    EXPECT_EQ(of(shapes, palette::kVehicle), nullptr) << "a switched-off object is not drawn";
    const MapShape* player = of(shapes, palette::kPlayer);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->kind, MapShape::Kind::Circle);
    EXPECT_FLOAT_EQ(player->center.x, 400);
    EXPECT_FLOAT_EQ(player->center.y, 300);
    EXPECT_FLOAT_EQ(player->radius, 10);

    const MapShape* block = of(shapes, palette::kBuilding);
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->center.x, 600) << "east is right";
    // Starts beyond any corner, so the first one sets all four limits.
    float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
    for (const auto& p : block->corners) {
        min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
    }
    EXPECT_NEAR(max_x - min_x, 100, 0.01) << "turned: its 10 m length runs east-west";
    EXPECT_NEAR(max_y - min_y, 40, 0.01);

    // The car's body comes before its smaller door, because larger shapes are listed first.
    const MapShape* car = of(shapes, palette::kCar);
    ASSERT_NE(car, nullptr);
    EXPECT_FLOAT_EQ(car->center.y, 200) << "north is up";
    ASSERT_TRUE(car->has_heading);
    EXPECT_LT(car->heading.y, car->center.y) << "facing north, its arrow points up";
    EXPECT_EQ(
        std::count_if(shapes.begin(), shapes.end(), [](const MapShape& s) { return s.category == &palette::kCar; }), 2)
        << "the car's door is drawn as the car's";

    const MapShape* coin = of(shapes, palette::kOther);
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->outline_only) << "an untagged trigger volume is only outlined";
    EXPECT_GE(shapes.front().area, shapes.back().area) << "large first";

    // Far beyond the limit, so the zoom must stop exactly at its maximum.
    view.zoom_by(1000);
    EXPECT_EQ(view.zoom, desktop::WorldView::kMaxZoom);
}

}  // namespace
