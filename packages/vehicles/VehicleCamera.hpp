#pragma once

#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Object.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// The chase camera of the vehicle the player drives. At view index 0 it
// follows from behind and above; at index i it takes extra view i - 1, an
// position and a point to look at, both in the vehicle's own axes.
// Without a target it stays put.
class VehicleCamera : public engine::Behaviour {
public:
    struct View {
        engine::Vec3 offset{0.0f, 2.5f, -7.0f};  // in the target's own axes
        engine::Vec3 look{0.0f, 1.0f, 0.0f};     // the point looked at, in the target's axes
    };

    engine::Ref<engine::GameObject> target{"target"};
    View chase;
    std::vector<View> extra_views;
    int view_index = 0;

    // The view in use: the chase view at 0, extra view i - 1 at i, and the
    // chase view for an index outside the list.
    const View& current_view() const;

    void update() override;
    // The speed of what it follows, in metres a second: the driver's speedometer.
    void read_out(std::vector<engine::Readout>& out) const override;
};

}  // namespace pkg
