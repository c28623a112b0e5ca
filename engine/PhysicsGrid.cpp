#include "engine/PhysicsGrid.hpp"

#include <algorithm>
#include <cmath>

namespace engine::shapes {

void PhysicsGrid::lay_out(const Aabb& all, std::size_t count) {
    nx = nz = 0;
    if (count == 0 || !finite_on_ground(all)) return;
    const float w = std::max(all.max.x - all.min.x, kSmallestWidth);
    const float d = std::max(all.max.z - all.min.z, kSmallestWidth);
    const float per = std::sqrt(w * d / std::max(1.0f, static_cast<float>(count) / kBoxesPerCell));
    const float most = static_cast<float>(kMostCellsAcross);
    size = std::max({per, w / most, d / most, kSmallestCell});
    min_x = all.min.x - size * kBorderCells;
    min_z = all.min.z - size * kBorderCells;
    // The cells the width needs (its last one partly filled), and the border on both sides.
    constexpr int kExtra = 1 + 2 * kBorderCells;
    constexpr int kMost = kMostCellsAcross + kExtra;
    nx = std::clamp(static_cast<int>(w / size) + kExtra, 1, kMost);
    nz = std::clamp(static_cast<int>(d / size) + kExtra, 1, kMost);
}

PhysicsGrid::Fit PhysicsGrid::fit(const Aabb& b, float margin, Span& span) const {
    if (nx == 0) return Fit::Aside;
    const float fx0 = (b.min.x - margin - min_x) / size, fx1 = (b.max.x + margin - min_x) / size;
    const float fz0 = (b.min.z - margin - min_z) / size, fz1 = (b.max.z + margin - min_z) / size;
    if (!(fx0 >= 0.0f && fz0 >= 0.0f && fx1 < float(nx) && fz1 < float(nz))) {
        // One that is not finite stays aside for good, not waiting for a new layout.
        const bool finite = std::isfinite(fx0) && std::isfinite(fx1) && std::isfinite(fz0) && std::isfinite(fz1);
        return finite ? Fit::Outside : Fit::Aside;
    }
    span = {static_cast<int>(fx0), static_cast<int>(fx1), static_cast<int>(fz0), static_cast<int>(fz1)};
    const int held = (span.x1 - span.x0 + 1) * (span.z1 - span.z0 + 1);
    return held <= kMostCellsHeld ? Fit::Cells : Fit::Aside;
}

bool PhysicsGrid::touched(const Aabb& b, float margin, Span& span) const {
    if (nx == 0) return false;
    const float fx0 = (b.min.x - margin - min_x) / size, fx1 = (b.max.x + margin - min_x) / size;
    const float fz0 = (b.min.z - margin - min_z) / size, fz1 = (b.max.z + margin - min_z) / size;
    if (!(fx1 >= 0.0f && fz1 >= 0.0f && fx0 < float(nx) && fz0 < float(nz))) return false;
    // Clipped as floats first, so a box reaching far out cannot overflow an int.
    span = {static_cast<int>(std::max(fx0, 0.0f)), static_cast<int>(std::min(fx1, float(nx - 1))),
            static_cast<int>(std::max(fz0, 0.0f)), static_cast<int>(std::min(fz1, float(nz - 1)))};
    return true;
}

}  // namespace engine::shapes
