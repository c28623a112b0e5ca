#pragma once

namespace pkg {

// Where the vehicle and character packages take the player's driving input
// from: the on-screen controls' values below (touch), or the input system's
// axes, buttons and keys (simple).
enum class InputMode : int { Simple = 1, Touch = 2 };

// The player's driving input, written by the game's on-screen controls and
// read by the car and bike physics, the vehicle entry component and the
// character controller. One set for the whole program, as there is one player.
struct VehicleInput {
    static inline InputMode mode = InputMode::Simple;

    static inline float accel_fwd = 0.0f;
    static inline float accel_back = 0.0f;
    static inline float steer_amount = 0.0f;
    static inline bool shift = false;
    static inline bool brake = false;
    static inline bool driving = false;
    static inline bool jump = false;

    // Everything back at rest, as when the program starts: a new game in the
    // same process (a bot run after another, a benchmark's next iteration)
    // must not find the last game's player still seated or accelerating.
    static void reset() {
        mode = InputMode::Simple;
        accel_fwd = accel_back = steer_amount = 0.0f;
        shift = brake = driving = jump = false;
    }

    // The steering value's largest change per physics step in touch mode.
    static constexpr float kSteerStep = 0.07f;
};

}  // namespace pkg
