/*
 * Moves traffic that already exists onto the city's loops. It needs build_city to have filled
 * objects.city and add_combat_content to have filled combat, with a busier plan's extras at the
 * tail of each list. Those extras are spread over all the loops by round_loop, while the scene's
 * own cars and walkers share the four loops nearest the middle. Templates receive a route and
 * spawn points are moved as well, for traffic made later. The const parameters only hold pointers:
 * the objects behind them are changed in place.
 */
#include "scenes/gameplay/CityTraffic.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/combat/Destroy.hpp"
#include "game/combat/Die.hpp"
#include "packages/npc/AiCharacterControl.hpp"
#include "packages/traffic/TrafficAiController.hpp"
#include "packages/traffic/TrafficAiVehicle.hpp"
#include "packages/vehicles/VehicleCamera.hpp"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Vec3;

// Degrees about the vertical, measured from +z towards +x: from the origin to (10, 0, 0) gives 90,
// to (0, 0, 10) gives 0.
float heading_of(Vec3 from, Vec3 to) { return glm::degrees(std::atan2(to.x - from.x, to.z - from.z)); }

// Starts `drive` on `lane`, a fraction `along` of the way down its first side.
void put_on_lane(pkg::TrafficAiVehicle& drive, const std::vector<Vec3>& lane, float along) {
    GameObject& car = drive.game_object();
    const Vec3 a = lane[0], b = lane[1 % lane.size()];
    Vec3 at = a + (b - a) * along;
    // Lane points lie at y = 0.75, but a bike is made at 0.6, so the vehicle's own height is kept.
    at.y = car.position().y;
    car.set_position(at);
    car.set_euler_angles(Vec3(0.0f, heading_of(a, b), 0.0f));
    drive.route = lane;
    drive.next_point = 1 % lane.size();
}

// Where a fraction `along` of the way round a closed loop lies, and the index
// of the loop point that comes next from there.
std::pair<Vec3, std::size_t> round_loop(const std::vector<Vec3>& loop, float along) {
    float total = 0.0f;
    for (std::size_t i = 0; i < loop.size(); ++i) total += glm::distance(loop[i], loop[(i + 1) % loop.size()]);
    // On a square loop with 10 m sides, `along` 0.375 gives 15 m: the first side uses up 10, the
    // remaining 5 ends halfway down the second side, and the next point is 2.
    float left = total * along;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vec3 a = loop[i], b = loop[(i + 1) % loop.size()];
        const float side = glm::distance(a, b);
        // A side of zero length is passed over, which also keeps the division below from dividing
        // by zero.
        if (left <= side && side > 0.0f) return {a + (b - a) * (left / side), (i + 1) % loop.size()};
        left -= side;
    }
    // Reached when rounding leaves a little distance after the last side, or when the loop has no
    // length at all.
    return {loop[0], 1 % loop.size()};
}

// The corner of a sidewalk loop nearest the middle of the city.
Vec3 nearest_corner(const std::vector<Vec3>& loop) {
    Vec3 best = loop[0];
    for (const Vec3& v : loop)
        if (glm::length(v) < glm::length(best)) best = v;
    return best;
}

}  // namespace

void adopt_city_traffic(engine::EngineServices& /*e*/, const GameplayObjects& objects, const CombatObjects& combat) {
    const City& city = *objects.city;
    if (combat.traffic) combat.traffic->vehicle_camera = objects.vehicle_camera;
    // The index arithmetic below takes remainders by these sizes, so both must be non-zero; the
    // camera has been handed over by then.
    if (city.lanes.empty() || city.sidewalks.empty()) return;

    // The scene's own come first; a busier plan's extras follow, spread
    // evenly round every loop.
    const std::size_t own_cars = combat.vehicles.size() - static_cast<std::size_t>(city.plan.more_cars);
    // These unsigned subtractions hold because add_combat_content appends exactly more_cars and
    // more_people entries after the scene's own.
    const std::size_t own_people = combat.npcs.size() - static_cast<std::size_t>(city.plan.more_people);
    auto spread = [](std::size_t extra, std::size_t count, std::size_t loops) {
        // Rounded up, so a partly filled last round still has its slot. With 10 extras on 4 loops
        // there are 3 slots per loop, and extra 5 is in round 1, at (1 + 0.5) / 3 = 0.5 of the way
        // round.
        const std::size_t per_loop = (count + loops - 1) / loops;
        return (static_cast<float>(extra / loops) + 0.5f) / static_cast<float>(per_loop);
    };
    for (std::size_t i = own_cars; i < combat.vehicles.size(); ++i) {
        auto* drive = combat.vehicles[i]->vehichal.try_get();
        if (!drive) continue;
        const std::size_t extra = i - own_cars;
        const auto& lane = city.lanes[extra % city.lanes.size()];
        const auto [at, next] = round_loop(lane, spread(extra, combat.vehicles.size() - own_cars, city.lanes.size()));
        GameObject& car = drive->game_object();
        // The start of the side the car stands on; adding the size first lets next = 0 wrap back
        // to the last point.
        const Vec3 before = lane[(next + lane.size() - 1) % lane.size()];
        car.set_position(Vec3(at.x, car.position().y, at.z));
        car.set_euler_angles(Vec3(0.0f, heading_of(before, lane[next]), 0.0f));
        drive->route = lane;
        drive->next_point = next;
    }
    for (std::size_t i = 0; i < own_cars; ++i) {
        auto* drive = combat.vehicles[i]->vehichal.try_get();
        if (!drive) continue;
        // The four loops round the middle crossing, where the player starts:
        // traffic far from the player and out of sight is taken away.
        const auto& lane = city.lanes[i % std::min<std::size_t>(4, city.lanes.size())];
        // Cars 0 to 3 start at 0.2 of the first side, 4 to 7 at 0.5 and 8 to 11 at 0.8; car 5 is
        // thus on loop 1 at 0.5.
        put_on_lane(*drive, lane, 0.2f + 0.3f * static_cast<float>(i / 4 % 3));
    }
    if (combat.traffic) {
        for (auto& tmpl : combat.traffic->vehicle_templates)
            if (auto* drive = tmpl ? tmpl->get_component<pkg::TrafficAiVehicle>() : nullptr)
                drive->route = city.lanes[0];
        // Newcomers appear at the sidewalk corners round the middle crossing.
        for (std::size_t i = 0; i < combat.traffic->spawn_points.size(); ++i)
            if (auto* mark = combat.traffic->spawn_points[i].try_get())
                mark->set_position(nearest_corner(city.sidewalks[i % std::min<std::size_t>(4, city.sidewalks.size())]));
        for (auto& tmpl : combat.traffic->npc_templates)
            if (auto* walk = tmpl ? tmpl->get_component<pkg::AiCharacterControl>() : nullptr) {
                // Drops the waypoint that make_person set, leaving the sidewalk loop as the
                // destination.
                walk->target = nullptr;
                walk->route = city.sidewalks[0];
            }
    }
    for (std::size_t i = own_people; i < combat.npcs.size(); ++i) {
        auto* walk = combat.npcs[i]->game_object().get_component<pkg::AiCharacterControl>();
        if (!walk) continue;
        const std::size_t extra = i - own_people;
        const auto& loop = city.sidewalks[extra % city.sidewalks.size()];
        const auto [at, next] = round_loop(loop, spread(extra, combat.npcs.size() - own_people, city.sidewalks.size()));
        walk->game_object().set_position(at);
        walk->target = nullptr;
        walk->route = loop;
        walk->next_point = next;
    }
    for (std::size_t i = 0; i < own_people; ++i) {
        auto* walk = combat.npcs[i]->game_object().get_component<pkg::AiCharacterControl>();
        if (!walk) continue;
        const auto& loop = city.sidewalks[i % std::min<std::size_t>(4, city.sidewalks.size())];
        walk->game_object().set_position(loop[i % loop.size()]);
        walk->target = nullptr;
        walk->route = loop;
        // Walker 5 stands on corner 1 of loop 1 and heads for corner 2.
        walk->next_point = (i + 1) % loop.size();
    }
}

}  // namespace scenes
