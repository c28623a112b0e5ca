#pragma once

// The one grid physics files colliders in, over the ground plane, used three
// times: the scenery (rebuilt only when the scenery changes), the moving
// bodies (laid out afresh each step) and every collider for the queries
// (kept up to date as things move). A search looks only at the cells its box
// covers, plus the few boxes kept aside because no cells hold them.
// Only engine/Physics*.cpp uses it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/PhysicsShapes.hpp"

namespace engine::shapes {

class PhysicsGrid {
public:
    // About two boxes to a cell keeps a search to a handful of boxes
    // without most cells standing empty.
    static constexpr float kBoxesPerCell = 2.0f;
    // At most this many cells a side over what the grid was laid over: a
    // city spread thin still costs a bounded table.
    static constexpr int kMostCellsAcross = 256;
    // A border of one cell each side lets what moves a little after the
    // layout keep to the cells.
    static constexpr int kBorderCells = 1;
    // Cells no smaller than this, so a crowd in one spot does not turn
    // rounding at the cells' edges into the whole story.
    static constexpr float kSmallestCell = 1e-2f;
    // What a layout over a single point (or a line) divides instead of zero.
    static constexpr float kSmallestWidth = 1e-3f;
    // A box covering more cells than this (the ground slab) is kept aside
    // and looked at by every search: filing it would cost more than it spares.
    static constexpr int kMostCellsHeld = 16;

    struct Span {
        int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    };
    // How a box sits in the grid: in cells; beyond them though finite (so a
    // new layout would take it in); or kept aside for good (too large, not
    // finite, or no cells laid out).
    enum class Fit { Cells, Outside, Aside };

    // Lays the cells over `all`, the union of `count` finite boxes. With
    // none there are no cells and every box is kept aside.
    void lay_out(const Aabb& all, std::size_t count);
    void clear() { nx = nz = 0; }

    // How the box, grown by `margin` on every side, sits; `span` is set for Cells.
    Fit fit(const Aabb& box, float margin, Span& span) const;
    // The cells the box, grown by `margin`, touches, clipped to the grid;
    // false when it touches none.
    bool touched(const Aabb& box, float margin, Span& span) const;

    std::size_t cell_count() const { return static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz); }
    std::size_t cell(int x, int z) const { return static_cast<std::size_t>(z) * static_cast<std::size_t>(nx) + x; }

    float min_x = 0.0f, min_z = 0.0f, size = 1.0f;  // where the cells start, and each cell's side
    int nx = 0, nz = 0;                             // cells along x and z; none before a layout
};

// Whether a box's corners are all finite on the ground plane: one that is not
// (a collider posed far out) cannot be placed in cells.
inline bool finite_on_ground(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.max.x) && std::isfinite(b.min.z) && std::isfinite(b.max.z);
}

// The cells of a grid rebuilt in one go, each holding item numbers in one
// packed list: two passes, counting then placing, keep each cell's items
// contiguous and in item order. Items no cells hold are listed in `aside`.
struct PackedCells {
    std::vector<std::uint32_t> starts;  // per cell, into `items`; one more than cells
    std::vector<std::uint32_t> items;
    std::vector<std::uint32_t> aside;
    std::vector<std::uint32_t> fill;

    // `span_of(i, span)` tells whether item i goes in cells, and which.
    template <class SpanOf>
    void build(const PhysicsGrid& g, std::size_t n, SpanOf&& span_of) {
        reserve(n);
        const std::size_t cells = g.cell_count();
        starts.assign(cells + 1, 0);
        items.clear();
        aside.clear();
        PhysicsGrid::Span s;
        for (std::size_t i = 0; i < n; ++i) {
            if (!span_of(i, s)) {
                aside.push_back(static_cast<std::uint32_t>(i));
                continue;
            }
            for (int z = s.z0; z <= s.z1; ++z)
                for (int x = s.x0; x <= s.x1; ++x) ++starts[g.cell(x, z) + 1];
        }
        for (std::size_t c = 0; c < cells; ++c) starts[c + 1] += starts[c];
        fill.assign(starts.begin(), starts.end() - 1);
        items.resize(starts[cells]);
        for (std::size_t i = 0; i < n; ++i) {
            if (!span_of(i, s)) continue;
            for (int z = s.z0; z <= s.z1; ++z)
                for (int x = s.x0; x <= s.x1; ++x) items[fill[g.cell(x, z)]++] = static_cast<std::uint32_t>(i);
        }
    }

    // Room for the most a layout over n items can need: its cells number
    // about n / kBoxesPerCell plus the border and the last, partly filled
    // row and column each way, and an item fills at most kMostCellsHeld. So
    // the lists reach their size with the items' count, not with the first
    // step that spreads them a little wider, which would otherwise touch the
    // heap now and then for as long as the scene runs.
    void reserve(std::size_t n) {
        constexpr std::size_t kExtra = 1 + 2 * PhysicsGrid::kBorderCells;
        constexpr std::size_t kMostAcross = PhysicsGrid::kMostCellsAcross + kExtra;
        const auto per_cell = static_cast<std::size_t>(PhysicsGrid::kBoxesPerCell);
        const std::size_t most_cells =
            std::min(n / per_cell + 2 * kExtra * kMostAcross + kExtra * kExtra, kMostAcross * kMostAcross);
        starts.reserve(most_cells + 1);
        fill.reserve(most_cells);
        items.reserve(n * PhysicsGrid::kMostCellsHeld);
        aside.reserve(n);
    }

    // Calls `f` on every item in the span's cells (an item in two cells twice).
    template <class F>
    void for_each(const PhysicsGrid& g, const PhysicsGrid::Span& s, F&& f) const {
        for (int z = s.z0; z <= s.z1; ++z)
            for (int x = s.x0; x <= s.x1; ++x) {
                const std::size_t c = g.cell(x, z);
                for (std::uint32_t k = starts[c]; k < starts[c + 1]; ++k) f(items[k]);
            }
    }
};

}  // namespace engine::shapes
