#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

// Frames paced by the wall clock, for the window and for headless real-time
// runs alike: each frame's step is the real time since the last one began,
// and the rest of the frame is slept out at the frame rate asked for.
//
//     FramePacer pacer;
//     for (;;) { const float dt = pacer.begin_frame(); ...; pacer.end_frame(60); }
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // `shortest_step`: the least a frame counts as, however soon it follows
    // the last one.
    explicit FramePacer(float shortest_step = 0.0f) : shortest_(shortest_step), last_(Clock::now()), start_(last_) {}

    // The step of the frame that begins now. A stall (a debugger, a dragged
    // window, a suspended process) counts as one long frame at most.
    float begin_frame() {
        start_ = Clock::now();
        const float dt = std::clamp(std::chrono::duration<float>(start_ - last_).count(), shortest_, kLongestStep);
        last_ = start_;
        return dt;
    }
    // When the current frame began.
    Clock::time_point frame_start() const { return start_; }
    // Sleeps out what is left of the frame at `frames_per_second`.
    void end_frame(int frames_per_second) const {
        std::this_thread::sleep_until(start_ + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(1.0 / frames_per_second)));
    }

    static constexpr float kLongestStep = 0.25f;

private:
    float shortest_;
    Clock::time_point last_;
    Clock::time_point start_;
};

}  // namespace engine
