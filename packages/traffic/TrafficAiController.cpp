/*
 * Spawns traffic on a timer, walking through templates and spawn points in turn, and publishes the
 * latest awakened controller as the shared instance.
 */
#include "packages/traffic/TrafficAiController.hpp"

#include "engine/EngineServices.hpp"

namespace pkg {

TrafficAiController* TrafficAiController::instance = nullptr;

TrafficAiController::~TrafficAiController() {
    // Another controller may have taken over the instance since; only its current holder clears
    // it.
    if (instance == this) instance = nullptr;
}

void TrafficAiController::awake() { instance = this; }

void TrafficAiController::on_destroy() {
    if (instance == this) instance = nullptr;
}

engine::GameObject* TrafficAiController::spawn_from(const std::vector<engine::Ref<engine::GameObject>>& templates) {
    if (templates.empty() || spawn_points.empty()) return nullptr;
    const auto* tmpl = templates[next_template_ % templates.size()].try_get();
    const auto* point = spawn_points[next_point_ % spawn_points.size()].try_get();
    // Both counters advance before the null check, so an entry that yields nothing does not hold
    // up the one after it.
    ++next_template_;
    ++next_point_;
    if (!tmpl || !point) return nullptr;
    return &engine().instantiate(*tmpl, point->position(), point->rotation());
}

void TrafficAiController::update() {
    timer_ += engine().time().delta_time();
    if (timer_ < spawn_interval) return;
    timer_ = 0.0f;
    // One of each per interval at most, so a freed slot fills gradually.
    if (live_npcs < max_npcs && spawn_from(npc_templates)) ++live_npcs;
    if (live_vehicles < max_vehicles && spawn_from(vehicle_templates)) ++live_vehicles;
}

}  // namespace pkg
