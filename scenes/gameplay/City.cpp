#include "scenes/gameplay/City.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "engine/EngineServices.hpp"
#include "engine/Physics.hpp"
#include "engine/Random.hpp"
#include "engine/Renderer.hpp"
#include "packages/vehicles/WaterVolume.hpp"

namespace scenes {

namespace {

using engine::EngineServices;
using engine::GameObject;
using engine::Vec3;

GameObject& slab(EngineServices& e, GameObject& parent, const std::string& name, Vec3 centre, Vec3 size, bool solid) {
    GameObject& o = e.create(name, &parent);
    o.set_position(centre);
    o.add_component<engine::Renderer>().bounds_size = size;
    if (solid) o.add_component<engine::BoxCollider>().size = size;
    return o;
}

void add_ground(EngineServices& e, City& city) {
    const CityPlan& p = city.plan;
    const float side = 2.0f * p.extent() + 2.0f * p.pitch() + 200.0f;
    GameObject& ground = slab(e, *city.root, "Ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(side, 1.0f, side), true);
    ground.set_tag("Ground");
}

// Streets are painted on the ground: objects for the map and the renderer,
// nothing a car would bump into.
void add_streets(EngineServices& e, City& city) {
    const CityPlan& p = city.plan;
    const float length = 2.0f * p.extent() + p.street_width;
    for (int i = 0; i < p.streets; ++i) {
        const float line = p.street_line(i);
        slab(e, *city.root, "StreetX" + std::to_string(i), Vec3(0.0f, 0.0f, line), Vec3(length, 0.0f, p.street_width),
             false)
            .set_tag("Street");
        slab(e, *city.root, "StreetZ" + std::to_string(i), Vec3(line, 0.0f, 0.0f), Vec3(p.street_width, 0.0f, length),
             false)
            .set_tag("Street");
        for (int j = 0; j < p.streets; ++j) city.crossings.push_back(Vec3(line, 0.0f, p.street_line(j)));
    }
}

// Each street carries one lane each way, and a car keeps to the right of its
// street's middle. A lane loop goes clockwise round one block (east on its
// north street, south on its east street, west, north), each time on the
// right-hand lane, which is the half of the street next to the block; the
// loops of neighbouring blocks share a street in opposite directions. The
// loops nearest the middle of the city come first.
void add_lanes(City& city) {
    const CityPlan& p = city.plan;
    const float off = p.lane_offset();
    for (int i = 0; i + 1 < p.streets; ++i) {
        for (int j = 0; j + 1 < p.streets; ++j) {
            const float xa = p.street_line(i), xb = p.street_line(i + 1);
            const float za = p.street_line(j), zb = p.street_line(j + 1);
            city.lanes.push_back({Vec3(xa + off, 0.75f, zb - off), Vec3(xb - off, 0.75f, zb - off),
                                  Vec3(xb - off, 0.75f, za + off), Vec3(xa + off, 0.75f, za + off)});
        }
    }
    auto centre = [](const std::vector<Vec3>& loop) {
        Vec3 c(0.0f);
        for (const Vec3& v : loop) c += v;
        return glm::length(c / static_cast<float>(loop.size()));
    };
    std::stable_sort(city.lanes.begin(), city.lanes.end(),
                     [&](const auto& l, const auto& r) { return centre(l) < centre(r); });
    // The long straight lanes for courses: eastward on the second street row,
    // northward on the second street column, from edge to edge.
    const float lo = p.street_line(0), hi = p.extent();
    city.runs.push_back({Vec3(lo, 0.0f, p.street_line(1) - off), Vec3(1, 0, 0), hi - lo});
    city.runs.push_back({Vec3(p.street_line(1) + off, 0.0f, lo), Vec3(0, 0, 1), hi - lo});
}

bool special_block(const City& city, Vec3 centre) {
    for (const Vec3& s : {city.helicopter_pad, city.tank_yard, city.park})
        if (glm::length(Vec3(s.x - centre.x, 0.0f, s.z - centre.z)) < 1.0f) return true;
    return false;
}

// A block: its sidewalk loop, and a ring of buildings of seeded size along
// its edges with a yard in the middle.
void add_block(EngineServices& e, City& city, int i, int j, engine::Random& rng) {
    const CityPlan& p = city.plan;
    const Vec3 c = p.block_centre(i, j);
    const float half = p.block * 0.5f;
    const float walk = half - p.sidewalk_width * 0.5f;
    city.sidewalks.push_back(
        {c + Vec3(-walk, 0, -walk), c + Vec3(walk, 0, -walk), c + Vec3(walk, 0, walk), c + Vec3(-walk, 0, walk)});
    GameObject& sidewalk = slab(e, *city.root, "Sidewalk", c, Vec3(p.block, 0.0f, p.block), false);
    sidewalk.set_tag("Sidewalk");
    if (special_block(city, c)) return;

    const float inner = half - p.sidewalk_width;  // buildable half side
    const int per_side = 3;
    const float lot = 2.0f * inner / per_side;
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k < per_side; ++k) {
            const float along = -inner + lot * (static_cast<float>(k) + 0.5f);
            const float depth = rng.range(9.0f, 13.0f);
            const float width = lot - 1.5f;
            const float height = rng.range(8.0f, 40.0f);
            const float out = inner - depth * 0.5f;
            Vec3 at, size;
            switch (side) {
                case 0:
                    at = {along, 0, -out};
                    size = {width, height, depth};
                    break;
                case 1:
                    at = {out, 0, along};
                    size = {depth, height, width};
                    break;
                case 2:
                    at = {-along, 0, out};
                    size = {width, height, depth};
                    break;
                default:
                    at = {-out, 0, -along};
                    size = {depth, height, width};
                    break;
            }
            // Skip the lots where two sides' buildings would meet at a corner.
            if ((side == 1 || side == 3) && (k == 0 || k == per_side - 1)) continue;
            at += c;
            at.y = height * 0.5f;
            GameObject& b = slab(e, *city.root, "Building", at, size, true);
            b.set_tag("Building");
            city.buildings.push_back(&b);
        }
    }
}

void add_water(EngineServices& e, City& city) {
    const CityPlan& p = city.plan;
    const float width = 30.0f;
    const float z = p.street_line(0) - p.street_width * 0.5f - p.sidewalk_width - width * 0.5f - 6.0f;
    const float length = 2.0f * p.extent() + p.pitch();
    GameObject& water = e.create("Water", city.root);
    water.set_tag("Water");
    water.set_position(Vec3(0.0f, 0.0f, z));
    water.set_layer(engine::kIgnoreRaycastLayer);
    auto& volume = water.add_component<engine::BoxCollider>();
    volume.is_trigger = true;
    volume.size = Vec3(length, 2.0f, width);
    water.add_component<engine::Renderer>();
    water.add_component<pkg::WaterVolume>();
    city.water = &water;
}

// The edge of the play area: the water along the south, and a wall round the
// whole, clear of the outer streets' sidewalks, so no car, bike or walker
// leaves the city for the bare ground (and, past that, nothing) beyond.
void add_edge(EngineServices& e, City& city) {
    const CityPlan& p = city.plan;
    const float height = 6.0f, thick = 2.0f;
    const float edge = p.extent() + p.street_width * 0.5f + p.sidewalk_width + 2.0f + thick * 0.5f;
    // The south wall stands behind the water, so the water stays the edge a
    // driver meets first there.
    float south = -edge;
    if (city.water)
        if (auto* box = city.water->get_component<engine::BoxCollider>())
            south = std::min(south, city.water->position().z - box->size.get().z * 0.5f - thick * 0.5f);
    const float mid_z = (edge + south) * 0.5f, span_z = edge - south + thick;
    GameObject& walls = e.create("CityEdge", city.root);
    struct Side {
        const char* name;
        Vec3 at, size;
    };
    const Side sides[] = {
        {"NorthWall", {0.0f, height * 0.5f, edge}, {2.0f * edge + thick, height, thick}},
        {"SouthWall", {0.0f, height * 0.5f, south}, {2.0f * edge + thick, height, thick}},
        {"EastWall", {edge, height * 0.5f, mid_z}, {thick, height, span_z}},
        {"WestWall", {-edge, height * 0.5f, mid_z}, {thick, height, span_z}},
    };
    for (const Side& side : sides) slab(e, walls, side.name, side.at, side.size, true).set_tag("Wall");
    city.play_area_min = Vec3(-edge + thick * 0.5f, 0.0f, south + thick * 0.5f);
    city.play_area_max = Vec3(edge - thick * 0.5f, 0.0f, edge - thick * 0.5f);
}

}  // namespace

City build_city(EngineServices& e, const CityPlan& plan) {
    City city;
    city.plan = plan;
    city.plan.streets = std::max(2, plan.streets);
    city.root = &e.create("City");
    const CityPlan& p = city.plan;
    // The blocks around the middle crossing: the pad to the north-east, the
    // tank's yard to the south-west, the tutorial's park to the north-west.
    const int mid = (p.streets - 1) / 2;
    city.helicopter_pad = p.block_centre(mid, mid);
    city.tank_yard = p.block_centre(std::max(0, mid - 1), std::max(0, mid - 1));
    city.park = p.block_centre(std::max(0, mid - 1), mid);

    add_ground(e, city);
    add_streets(e, city);
    add_lanes(city);
    engine::Random rng(p.seed);
    for (int i = 0; i + 1 < p.streets; ++i)
        for (int j = 0; j + 1 < p.streets; ++j) add_block(e, city, i, j, rng);
    add_water(e, city);
    add_edge(e, city);
    // Sidewalk loops nearest the middle first, as with the lanes.
    std::stable_sort(city.sidewalks.begin(), city.sidewalks.end(),
                     [](const auto& l, const auto& r) { return glm::length(l[0] + l[2]) < glm::length(r[0] + r[2]); });
    return city;
}

namespace {
bool under(const GameObject& o, const GameObject& root) {
    for (const GameObject* q = &o; q; q = q->parent())
        if (q == &root) return true;
    return false;
}
}  // namespace

void clear_building_sites(EngineServices& e, City& city, const std::vector<const GameObject*>& on_routes) {
    constexpr float margin = 2.5f;
    const int ui = e.layers().index("UI");
    const std::unordered_set<const GameObject*> passed_over(on_routes.begin(), on_routes.end());
    auto on_a_route = [&](const GameObject& o) {
        if (passed_over.empty()) return false;
        for (const GameObject* q = &o; q; q = q->parent())
            if (passed_over.count(q) != 0) return true;
        return false;
    };
    std::vector<std::pair<Vec3, Vec3>> sites;  // centre, half extent
    for (const auto& o : e.objects()) {
        if (o->destroyed() || o->is_template() || o->layer() == ui || under(*o, *city.root) || on_a_route(*o)) continue;
        if (o->position().y > 6.0f) continue;
        Vec3 half(margin);
        if (auto* box = o->get_component<engine::BoxCollider>(); box && !box->is_trigger)
            half = box->size.get() * 0.5f + Vec3(margin);
        else if (auto* volume = o->get_component<engine::BoxCollider>())
            half = volume->size.get() * 0.5f + Vec3(margin);
        sites.emplace_back(o->position(), half);
    }
    std::erase_if(city.buildings, [&](GameObject* b) {
        const Vec3 c = b->position();
        const Vec3 h = b->get_component<engine::BoxCollider>()->size.get() * 0.5f;
        for (const auto& [at, half] : sites) {
            if (std::abs(at.x - c.x) < h.x + half.x && std::abs(at.z - c.z) < h.z + half.z) {
                e.destroy(*b);
                return true;
            }
        }
        return false;
    });
}

}  // namespace scenes
