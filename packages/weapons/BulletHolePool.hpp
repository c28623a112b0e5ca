#pragma once

#include <cstddef>
#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"

namespace pkg {

// A fixed set of bullet holes reused in turn: the oldest hole moves to mark
// the newest hit. A placed hole is attached to whatever lies under it, so it
// rides along with a moving car and goes when that object goes.
class BulletHolePool : public engine::Behaviour {
public:
    // The hole to copy; without one, plain "BulletHole" objects are used.
    engine::Ref<engine::GameObject> bullet_hole{"bullet_hole"};
    int pool_size = 50;
    // Lifts the hole off the surface along its up axis, so it is drawn above it.
    float surface_offset = 0.005f;
    // How far above and below the surface to look for what the hole sits on.
    float attach_probe = 0.05f;

    void start() override;

    // Puts the next hole at `position` with `rotation` (its up axis along the
    // surface normal) and attaches it to `surface`, or, when the caller does
    // not know what lies there, to the object a short probe finds.
    void place_bullet_hole(const engine::Vec3& position, const engine::Quat& rotation,
                           engine::GameObject* surface = nullptr);

    const std::vector<engine::Ref<engine::GameObject>>& holes() const { return holes_; }
    // Holes placed since the pool was filled.
    std::size_t placed() const { return placed_; }

private:
    void fill();
    engine::GameObject& make_hole();

    std::vector<engine::Ref<engine::GameObject>> holes_;
    std::size_t next_ = 0;
    std::size_t placed_ = 0;
};

}  // namespace pkg
