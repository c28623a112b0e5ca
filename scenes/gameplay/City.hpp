#pragma once

#include <cstdint>
#include <vector>

#include "engine/Object.hpp"

namespace engine {
class EngineServices;
class GameObject;
}  // namespace engine

namespace scenes {

// The size and make of the gameplay city. Streets run along x and z every
// `pitch()` metres, with a crossing at the origin; between them lie square
// blocks of buildings ringed by sidewalks.
struct CityPlan {
    int streets = 5;             // streets each way; odd keeps the origin a crossing
    float block = 48.0f;         // side of a block, sidewalks included
    float street_width = 14.0f;  // two lanes, one each way
    float sidewalk_width = 4.0f;
    std::uint32_t seed = 20261223u;
    // Walkers and traffic cars beyond the scene's own, spread over every
    // sidewalk and lane loop: a busier city, for measuring what one costs.
    int more_people = 0;
    int more_cars = 0;

    float pitch() const { return block + street_width; }
    float lane_offset() const { return street_width * 0.25f; }  // lane centre from the street's middle
    // The centre line of street i (0 .. streets-1), on either axis.
    float street_line(int i) const {
        return (static_cast<float>(i) - static_cast<float>(streets - 1) * 0.5f) * pitch();
    }
    // The centre of the block whose lower corner is at streets (i, j).
    engine::Vec3 block_centre(int i, int j) const {
        return {street_line(i) + pitch() * 0.5f, 0.0f, street_line(j) + pitch() * 0.5f};
    }
    // The city's edge (outer street lines) and the water beyond its south edge.
    float extent() const { return street_line(streets - 1); }
};

// A straight stretch of lane with nothing built on it.
struct StreetRun {
    engine::Vec3 start{0.0f};
    engine::Vec3 direction{1.0f, 0.0f, 0.0f};
    float length = 0.0f;
};

// What the city builders made, for the rest of the scene.
struct City {
    CityPlan plan;
    engine::GameObject* root = nullptr;   // parent of streets, sidewalks, buildings and water
    std::vector<engine::Vec3> crossings;  // street crossings, on the road (y = 0)
    // Closed loops traffic drives on the right (one clockwise round each block)
    // and loops people walk round each block's sidewalk; both nearest the middle first.
    std::vector<std::vector<engine::Vec3>> lanes;
    std::vector<std::vector<engine::Vec3>> sidewalks;
    std::vector<StreetRun> runs;  // long straight lanes for courses
    std::vector<engine::GameObject*> buildings;
    engine::GameObject* water = nullptr;
    // Inside the walls round the city, on the ground (x and z).
    engine::Vec3 play_area_min{0.0f};
    engine::Vec3 play_area_max{0.0f};
    engine::Vec3 helicopter_pad{0.0f};
    engine::Vec3 tank_yard{0.0f};
    engine::Vec3 park{0.0f};  // an open block for the tutorial
};

// Builds the city's ground, streets, sidewalks, buildings and water from the
// plan; the same plan (seed included) always gives the same city.
City build_city(engine::EngineServices& e, const CityPlan& plan);

// Takes away every building standing where something else of the scene was
// put (a pickup, a mark, a vehicle, a person), so nothing starts walled in.
// What stands in `on_routes` (and everything under it) is passed over: a
// busier plan's extra walkers and cars, spread round the sidewalk and lane
// loops, which run beside the lots, never across them.
void clear_building_sites(engine::EngineServices& e, City& city,
                          const std::vector<const engine::GameObject*>& on_routes = {});

}  // namespace scenes
