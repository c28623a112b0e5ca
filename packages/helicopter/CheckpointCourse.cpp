/*
 * Keeps next_ as the one gate that counts and re-applies visibility after each accepted pass.
 */
#include "packages/helicopter/CheckpointCourse.hpp"

namespace pkg {

void CheckpointCourse::start() { show_next(); }

void CheckpointCourse::show_next() {
    for (std::size_t i = 0; i < gates.size(); ++i)
        if (auto* gate = gates[i].try_get()) gate->set_active(static_cast<int>(i) == next_);
}

void CheckpointCourse::gate_passed(int index) {
    if (gates.empty() || index != next_) return;
    next_ += 1;
    // With 3 gates, passing gate 2 makes next_ 3, which wraps to 0 before on_lap runs.
    if (next_ == static_cast<int>(gates.size())) {
        next_ = 0;
        laps_ += 1;
        if (on_lap) on_lap();
    }
    show_next();
}

}  // namespace pkg
