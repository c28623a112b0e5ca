/*
 * Runs the holes as a ring: next_ is the slot to use and wraps at the end, so a slot comes round
 * again only after all the others. Both start() and place_bullet_hole() call fill(), which does
 * nothing once slots exist, so a hole can be placed before start() has run.
 */
#include "packages/weapons/BulletHolePool.hpp"

#include <algorithm>

#include "engine/EngineServices.hpp"

namespace pkg {

void BulletHolePool::start() { fill(); }

engine::GameObject& BulletHolePool::make_hole() {
    auto& self = game_object();
    engine::GameObject* hole = nullptr;
    if (auto* tmpl = bullet_hole.try_get())
        hole = &engine().instantiate(*tmpl, self.position(), self.rotation(), &self);
    else
        hole = &engine().create("BulletHole", &self);
    hole->set_active(false);
    return *hole;
}

void BulletHolePool::fill() {
    if (!holes_.empty()) return;
    // A pool_size of zero or less still gives one slot, which keeps the modulus in
    // place_bullet_hole() from being zero.
    const int n = std::max(pool_size, 1);
    holes_.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) holes_.emplace_back(make_hole());
}

void BulletHolePool::place_bullet_hole(const engine::Vec3& position, const engine::Quat& rotation,
                                       engine::GameObject* surface) {
    fill();
    auto& slot = holes_[next_];
    next_ = (next_ + 1) % holes_.size();
    // A hole goes with the object it was attached to; make a fresh one for it.
    if (!slot.try_get()) slot = make_hole();
    engine::GameObject& hole = *slot;

    const engine::Vec3 normal = rotation * engine::Vec3(0.0f, 1.0f, 0.0f);
    if (!surface) {
        surface = &game_object();
        engine::RaycastHit hit;
        // With attach_probe at 0.05 the ray starts 0.05 above the point and ends 0.05 below it; a
        // miss leaves the pool's own object as parent.
        if (engine().physics().raycast(position + normal * attach_probe, -normal, hit, attach_probe * 2.0f))
            surface = &hit.game_object();
    }
    hole.set_parent(surface, true);
    hole.set_pose(position + normal * surface_offset, rotation);
    hole.set_active(true);
    ++placed_;
}

}  // namespace pkg
