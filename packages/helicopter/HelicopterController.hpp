#pragma once

#include "engine/Audio.hpp"
#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// Helicopter flight. `start_engine` subscribes the helicopter to its flight
// controls and marks the player inside; the engine then spools up to full
// force, and flight moves the helicopter in proportion to the force. The
// controls are the touch-input package's: the axis "Vertical" for forward
// and backward flight, the axis "Horizontal" for turning, the button "Jump"
// for climbing and the button "Descend" for losing height (both held: they
// cancel out). `stop_engine` cuts the force to 0 and lets go of the controls;
// a helicopter whose engine is off falls under gravity until it rests on a
// solid collider below it (the ground, a roof). Neither descending nor falling
// takes it into what lies below. While the player is inside, the configured
// player object is kept at the helicopter's position and rotation every
// frame, so it stands in the right place whenever it is switched back on.
// The rotor is heard while the engine has force: its beat quickens from
// half speed as the engine spools up.
class HelicopterController : public engine::Behaviour {
public:
    static constexpr const char* kClimbButton = "Jump";
    static constexpr const char* kDescendButton = "Descend";

    bool player_inside = false;
    // Where the player is put on getting out.
    engine::Ref<engine::GameObject> exit_point{"exit_point"};
    // The player character that rides along while inside.
    engine::Ref<engine::GameObject> player{"player"};
    // The rotor's looping sound; none: the helicopter flies silent.
    engine::Ref<engine::AudioSource> rotor_sound{"rotor_sound"};

    float engine_force = 0.0f;
    float max_engine_force = 10.0f;
    float spool_rate = 5.0f;      // engine force gained per second of scaled time
    float forward_speed = 20.0f;  // world units per second at full force and full stick
    float climb_speed = 6.0f;     // up or down, world units per second at full force
    float turn_rate = 60.0f;      // degrees per second at full force and full stick
    // When set, flight keeps the helicopter's origin within these x and z.
    bool bounded = false;
    engine::Vec3 area_min{0.0f};
    engine::Vec3 area_max{0.0f};

    void start_engine();
    void stop_engine();
    bool subscribed() const { return subscribed_; }

    void update() override;

    // The rotor's play speed at an engine force: half at none, full at the most.
    float rotor_pitch() const;

private:
    // How far the helicopter can go down before its underside meets a solid
    // collider, looking at most `limit` down; infinity when nothing is that near.
    float room_below(float limit) const;
    // Starts, stops and bends the rotor's sound to the engine's force.
    void sound_rotor();

    bool subscribed_ = false;
    bool warned_ = false;
    float fall_speed_ = 0.0f;  // downward, while it falls with the engine off
};

}  // namespace pkg
