#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// Helicopter flight. `start_engine` subscribes the helicopter to its flight
// controls (the touch-input axes "Vertical" for forward flight, "Horizontal"
// for turning, the "Jump" button for climbing) and marks the player inside;
// the engine then spools up to full force, and flight moves the helicopter in
// proportion to the force. `stop_engine` cuts the force to 0 and lets go of
// the controls. While the player is inside, the configured player object is
// kept at the helicopter's position and rotation every frame, so it stands in
// the right place whenever it is switched back on.
class HelicopterController : public engine::Behaviour {
public:
    bool player_inside = false;
    // Where the player is put on getting out.
    engine::Ref<engine::GameObject> exit_point{"exit_point"};
    // The player character that rides along while inside.
    engine::Ref<engine::GameObject> player{"player"};

    float engine_force = 0.0f;
    float max_engine_force = 10.0f;
    float spool_rate = 5.0f;     // engine force gained per second of scaled time
    float forward_speed = 20.0f;  // world units per second at full force and full stick
    float climb_speed = 6.0f;
    float turn_rate = 60.0f;      // degrees per second at full force and full stick

    void start_engine();
    void stop_engine();
    bool subscribed() const { return subscribed_; }

    void update() override;

private:
    bool subscribed_ = false;
    bool warned_ = false;
};

}  // namespace pkg
