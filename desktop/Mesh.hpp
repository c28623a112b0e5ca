#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace desktop {

// A unit solid the 3D view stretches per instance: positions and normals in
// the object's own axes, triangles wound counter-clockwise seen from outside.
struct Mesh {
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// A cube of side 1 about the origin.
Mesh unit_cube();
// A sphere of radius 1 about the origin.
Mesh unit_sphere(int rings = 10, int segments = 16);
// A sphere of radius 1 cut at its equator, the two halves a hair apart
// (y of the upper half > 0, of the lower < 0): drawn with a stretch, the
// halves move apart along y and the band between them is a capsule's middle.
Mesh unit_capsule(int rings = 8, int segments = 12);

}  // namespace desktop
