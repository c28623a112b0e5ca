#pragma once

#include <functional>
#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// A flight course: gates to fly through in order. Only the next gate is
// shown; passing it shows the one after, and passing the last one completes
// a lap and starts the course again at the first. Whatever detects a pass
// (a trigger on the gate) reports it with `gate_passed`.
class CheckpointCourse : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> gates;
    std::function<void()> on_lap;

    int next_gate() const { return next_; }
    int laps() const { return laps_; }

    void start() override;
    // A pass through gate `index`; any gate but the next one is ignored.
    void gate_passed(int index);

private:
    void show_next();
    int next_ = 0;
    int laps_ = 0;
};

}  // namespace pkg
