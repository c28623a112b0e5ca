#pragma once

#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace pkg {

class VehicleCamera;

// The traffic system's controller: knows the player and how many traffic NPCs
// and vehicles are alive, and tops the city up from its templates while
// fewer than the wanted number are alive. Whoever removes a traffic NPC or
// vehicle lowers the matching count.
class TrafficAiController : public engine::Behaviour {
public:
    static TrafficAiController* instance;

    engine::Ref<engine::GameObject> player{"player"};
    // The chase camera of whatever vehicle the player drives.
    engine::Ref<VehicleCamera> vehicle_camera{"vehicle_camera"};
    int live_npcs = 0;
    int live_vehicles = 0;

    // Top-up settings; with no templates or spawn points nothing is spawned.
    int max_npcs = 0;
    int max_vehicles = 0;
    float spawn_interval = 1.0f;
    std::vector<engine::Ref<engine::GameObject>> npc_templates;
    std::vector<engine::Ref<engine::GameObject>> vehicle_templates;
    std::vector<engine::Ref<engine::GameObject>> spawn_points;

    TrafficAiController() = default;
    TrafficAiController(const TrafficAiController&) = default;
    ~TrafficAiController() override;

    void awake() override;
    void on_destroy() override;
    void update() override;

private:
    engine::GameObject* spawn_from(const std::vector<engine::Ref<engine::GameObject>>& templates);
    float timer_ = 0.0f;
    std::size_t next_point_ = 0;
    std::size_t next_template_ = 0;
};

}  // namespace pkg
