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
// An open tube of radius 1 along y from -0.5 to 0.5: a capsule's middle,
// its ends being spheres.
Mesh unit_tube(int segments = 16);

}  // namespace desktop
