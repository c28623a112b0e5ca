/*
 * Builds each solid as an indexed triangle list in a new mesh. The round ones are
 * latitude-longitude grids: one loop lays rows of vertices from the top pole down, and a second
 * joins neighbouring rows with two triangles per cell. Both loops must agree on segments + 1
 * vertices per row.
 */
#include "desktop/Mesh.hpp"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

Mesh unit_cube() {
    Mesh m;
    // Each face: its normal and two axes along it chosen so that u x v = normal.
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        const glm::vec3 u = std::fabs(n.y) > 0.5f ? glm::vec3(n.y, 0, 0) * 1.0f : glm::vec3(-n.z, 0, n.x);
        const glm::vec3 v = glm::cross(n, u);
        // Faces share no vertices, since a shared corner could hold only one normal. The second
        // face starts at base 4, giving triangles 4 5 6 and 4 6 7.
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (const auto& [a, b] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
            m.vertices.push_back({(n + u * a + v * b) * 0.5f, n});
        for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
    }
    return m;
}

Mesh unit_sphere(int rings, int segments) {
    Mesh m;
    for (int r = 0; r <= rings; ++r) {
        const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
        // The last vertex repeats the first one's position, as no index wraps round: the defaults
        // give 11 rows of 17. Both counts are divisors, so neither may be 0.
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 p(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            m.vertices.push_back({p, p});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = r * row + s, b = a + row;
            for (const std::uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(i);
        }
    return m;
}

Mesh unit_capsule(int rings, int segments) {
    Mesh m;
    const int half = std::max(rings / 2, 1);
    // Rows from the top pole to the bottom one, the equator twice.
    int rows = 0;
    for (int side = 0; side < 2; ++side)
        for (int r = 0; r <= half; ++r, ++rows) {
            const float theta = kPi * 0.5f * static_cast<float>(side == 0 ? r : half + r) / static_cast<float>(half);
            for (int s = 0; s <= segments; ++s) {
                const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
                const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
                glm::vec3 p = n;
                // The float cosine of a quarter turn is only roughly zero, so the sign of y is set
                // by hand to tell the halves apart.
                if ((side == 0 && r == half) || (side == 1 && r == 0)) p.y = side == 0 ? 1e-4f : -1e-4f;
                m.vertices.push_back({p, n});
            }
        }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    // With the default 10 rows, the band from row 4 to row 5 joins the two equators.
    for (std::uint32_t r = 0; r + 1 < static_cast<std::uint32_t>(rows); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = r * row + s, b = a + row;
            for (const std::uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(i);
        }
    return m;
}

}  // namespace desktop
