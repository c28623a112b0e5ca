// The busy city the city and physics benchmarks measure: the gameplay scene
// with 1,000 walkers and 300 traffic cars per times of the city, grown so the
// people per block stay about the same, run for a second so it has settled.
#pragma once

#include <string>

#include "app/Launch.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "game/combat/DestroyGameObject.hpp"
#include "scenes/Project.hpp"
#include "scenes/gameplay/GameplayScene.hpp"

namespace city {

constexpr float kStep = 1.0f / 60.0f;

struct Scale {
    int times;
    int streets;  // 8 x 8, 12 x 12 and 16 x 16 blocks: about 1, 2 and 4 times the ground
};
constexpr Scale kScales[] = {{1, 9}, {2, 13}, {4, 17}};
constexpr int kPeople = 1000;
constexpr int kCars = 300;

inline void load(engine::Engine& e, const Scale& s) {
    e.log().set_echo(false);
    app::launch(e, {});
    e.store().set_int("Tatorial", 1);  // normal play: the traffic is about
    scenes::CityPlan plan;
    plan.streets = s.streets;
    // The scene's own four walkers and three vehicles count toward the totals.
    plan.more_people = kPeople * s.times - 4;
    plan.more_cars = kCars * s.times - 3;
    e.load_scene_now("Gameplay", [plan](engine::EngineServices& en) { scenes::build_gameplay_scene(en, plan); });
    // Traffic far from the player and out of sight is taken away; here it
    // stays, so every frame measured carries the whole crowd.
    for (const auto& o : e.objects())
        if (auto* remover = o->get_component<game::DestroyGameObject>()) remover->clearDistance = 1e9f;
    e.run_for(1.0, kStep);
}

inline std::string name(const char* what, const Scale& s) {
    return std::string(what) + "_" + std::to_string(s.times) + "x";
}

}  // namespace city
