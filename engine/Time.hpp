#pragma once

namespace engine {

// Game time. Scaled time stands still at time scale 0; unscaled time does not.
class Time {
public:
    double time() const { return time_; }
    double unscaled_time() const { return unscaled_time_; }
    // Inside a physics step this is the fixed step, as physics hooks expect.
    float delta_time() const { return in_fixed_step_ ? fixed_delta_ : delta_; }
    float unscaled_delta_time() const { return unscaled_delta_; }
    float time_scale() const { return time_scale_; }
    void set_time_scale(float s) { time_scale_ = s < 0.0f ? 0.0f : s; }
    float fixed_delta_time() const { return fixed_delta_; }
    void set_fixed_delta_time(float dt) { fixed_delta_ = dt > 0.0001f ? dt : 0.0001f; }
    long long frame_count() const { return frame_count_; }

    // Recorded for the platform; the headless runtime does not throttle to it.
    int target_frame_rate() const { return target_frame_rate_; }
    void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }
    int vsync_count() const { return vsync_count_; }
    void set_vsync_count(int n) { vsync_count_ = n; }

    void set_in_fixed_step(bool on) { in_fixed_step_ = on; }

    void begin_frame(float unscaled_dt) {
        unscaled_delta_ = unscaled_dt;
        delta_ = unscaled_dt * time_scale_;
        unscaled_time_ += unscaled_dt;
        time_ += delta_;
        ++frame_count_;
    }

private:
    double time_ = 0.0;
    double unscaled_time_ = 0.0;
    float delta_ = 0.0f;
    float unscaled_delta_ = 0.0f;
    float time_scale_ = 1.0f;
    float fixed_delta_ = 0.02f;
    long long frame_count_ = 0;
    bool in_fixed_step_ = false;
    int target_frame_rate_ = -1;
    int vsync_count_ = 1;
};

}  // namespace engine
