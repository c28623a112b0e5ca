/*
 * Turns lists of posed, coloured mesh instances into OpenGL calls. A one-time setup compiles one
 * shader program and uploads the meshes with their attribute layout; after that, drawing refills
 * the per-mesh instance buffers and issues instanced draws. The GL names live in one owned struct
 * that is handed over as the last step of setup, so after a failed setup drawing only clears to
 * the sky. A frame runs solids, then see-through shapes, then glow, each pass building on the
 * depth and blend state before it. Setup, drawing and destruction need the same context current.
 */
#include "desktop/View3d.hpp"

#include <epoxy/gl.h>

#include <array>

#include "desktop/Mesh.hpp"

namespace desktop {

namespace {

// Locations 0 and 1 step per vertex and 2 to 6 per instance, and the numbers must match those in
// upload(). The stretch is added after scaling and along local y, so the halves of a capsule move
// apart while its caps keep their shape: with scale 1 and stretch 0.7, y 0.5 goes to 1.2, -0.5 to
// -1.2, and 0 stays put. turn() rotates by a quaternion with its real part in w and holds only for
// unit length.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 i_position;
layout(location = 3) in vec4 i_rotation;
layout(location = 4) in vec3 i_scale;
layout(location = 5) in vec4 i_colour;
layout(location = 6) in float i_stretch;
uniform mat4 u_view_projection;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_colour;
vec3 turn(vec4 q, vec3 v) { return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v); }
void main() {
    vec3 local = a_position * i_scale + vec3(0.0, sign(a_position.y) * i_stretch, 0.0);
    vec3 world = i_position + turn(i_rotation, local);
    // Stretching a unit mesh bends its normals the other way.
    v_normal = turn(i_rotation, a_normal / i_scale);
    v_world = world;
    v_colour = i_colour;
    gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

// The light factor is 0.28 on a face turned straight down and about 0.98 on a flat roof under the
// sun that draw() sets. At most 85 percent of the haze is mixed in, so the farthest solids keep
// some of their own colour and do not vanish into the sky. With u_lit 0 the instance colour goes
// out without light or haze.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 v_normal;
in vec3 v_world;
in vec4 v_colour;
uniform vec3 u_eye;
uniform vec3 u_to_sun;
uniform vec3 u_sky;
uniform float u_haze_start;
uniform float u_haze_end;
uniform int u_lit;
out vec4 o_colour;
void main() {
    if (u_lit == 0) { o_colour = v_colour; return; }
    vec3 n = normalize(v_normal);
    float sun = max(dot(n, u_to_sun), 0.0);
    // Faces turned from the sun still tell apart by the sky's light from above.
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = v_colour.rgb * (0.28 + 0.17 * sky + 0.65 * sun);
    float haze = clamp((distance(v_world, u_eye) - u_haze_start) / (u_haze_end - u_haze_start), 0.0, 1.0);
    o_colour = vec4(mix(lit, u_sky, haze * 0.85), v_colour.a);
}
)";

// Leaves `error` alone on success, so one string can serve several calls; if two fail, the later
// log stays. The shader name is returned either way, and the caller must delete it.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
    }
    return s;
}

// The meshes wind counter-clockwise seen from outside in the world's
// left-handed axes; the eye space the view turns them into is right-handed,
// which mirrors every winding.
constexpr GLenum kFront = GL_CW;
constexpr float kFine = 40.0f;

}  // namespace

// The GL names behind the view, freed on destruction. A uniform location left at -1 is ignored by
// the glUniform calls.
struct View3d::Gl {
    GLuint program = 0;
    GLint view_projection = -1, eye = -1, to_sun = -1, sky = -1, haze_start = -1, haze_end = -1, lit = -1;
    struct Shape {
        GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
        GLsizei count = 0;
        std::size_t room = 0;  // instances the buffer holds
    };
    // Each mesh finely and coarsely divided: past kFine metres a round solid is
    // a few pixels across and its coarse form looks the same.
    std::array<Shape, SceneDraw::kMeshes> shapes, coarse;
    std::vector<Instance> near_part, far_part;

    ~Gl() {
        for (Shape& s : shapes) release(s);
        for (Shape& s : coarse) release(s);
        if (program) glDeleteProgram(program);
    }

    // The glDelete calls skip a name of 0, so a shape that was never uploaded, such as the coarse
    // box, can be released too.
    static void release(Shape& s) {
        {
            glDeleteBuffers(1, &s.vertices);
            glDeleteBuffers(1, &s.indices);
            glDeleteBuffers(1, &s.instances);
            glDeleteVertexArrays(1, &s.vao);
        }
    }

    // Near solids finely, far ones coarsely.
    void draw_by_distance(int mesh, const std::vector<Instance>& instances, const glm::vec3& eye) {
        const auto m = static_cast<std::size_t>(mesh);
        // Flat faces gain nothing from finer division, and init() uploads no coarse box, so boxes
        // must not reach the split below.
        if (mesh == SceneDraw::Box) {
            draw(shapes[m], instances);
            return;
        }
        near_part.clear();
        far_part.clear();
        for (const Instance& i : instances) {
            // Squared lengths spare a square root: 30 m along x and 20 m along z give 1300, under
            // 1600, so fine; 30 and 30 give 1800, so coarse.
            const glm::vec3 d = i.position - eye;
            (glm::dot(d, d) < kFine * kFine ? near_part : far_part).push_back(i);
        }
        draw(shapes[m], near_part);
        draw(coarse[m], far_part);
    }

    void upload(Shape& s, const Mesh& m) {
        glGenVertexArrays(1, &s.vao);
        glBindVertexArray(s.vao);
        glGenBuffers(1, &s.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, s.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Mesh::Vertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), nullptr);
        glEnableVertexAttribArray(1);
        // The attribute call takes an offset into the bound buffer in a pointer's clothes.
        glVertexAttribPointer(
            1, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
            reinterpret_cast<const void*>(offsetof(Mesh::Vertex, normal)));  // NOLINT(performance-no-int-to-ptr)
        glGenBuffers(1, &s.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        s.count = static_cast<GLsizei>(m.indices.size());
        glGenBuffers(1, &s.instances);
        // glVertexAttribPointer captures the array buffer bound at the call, so without this the
        // instance fields would be read from the mesh's vertices.
        glBindBuffer(GL_ARRAY_BUFFER, s.instances);
        struct Field {
            GLuint at;
            GLint floats;
            std::size_t offset;
        };
        for (const Field f : {Field{2, 3, offsetof(Instance, position)}, Field{3, 4, offsetof(Instance, rotation)},
                              Field{4, 3, offsetof(Instance, scale)}, Field{5, 4, offsetof(Instance, colour)},
                              Field{6, 1, offsetof(Instance, stretch)}}) {
            glEnableVertexAttribArray(f.at);
            glVertexAttribPointer(
                f.at, f.floats, GL_FLOAT, GL_FALSE, sizeof(Instance),
                reinterpret_cast<const void*>(f.offset));  // NOLINT(performance-no-int-to-ptr): as above
            glVertexAttribDivisor(f.at, 1);
        }
        glBindVertexArray(0);
    }

    void draw(Shape& s, const std::vector<Instance>& instances) {
        if (instances.empty()) return;
        glBindVertexArray(s.vao);
        // The array buffer binding is not part of the vertex array, so it is set by hand for the
        // upload below.
        glBindBuffer(GL_ARRAY_BUFFER, s.instances);
        const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(Instance));
        // Grown, never shrunk: the city's size hardly changes frame to frame.
        if (instances.size() > s.room) {
            // A first list of 100 makes room for 200; 150 then fits, and 201 grows it to 402. The
            // buffer keeps its name, so the layout recorded in the vertex array stays valid.
            s.room = instances.size() * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.room * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
        glDrawElementsInstanced(GL_TRIANGLES, s.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(instances.size()));
    }
};

View3d::View3d() = default;
View3d::~View3d() = default;

std::optional<std::string> View3d::init() {
    if (epoxy_gl_version() < 33)
        return std::string("OpenGL 3.3 is not available (the context has ") + std::to_string(epoxy_gl_version() / 10) +
               "." + std::to_string(epoxy_gl_version() % 10) + ")";
    auto gl = std::make_unique<Gl>();
    std::string error;
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    gl->program = glCreateProgram();
    glAttachShader(gl->program, vs);
    glAttachShader(gl->program, fs);
    glLinkProgram(gl->program);
    // Attached shaders are only marked here and go with the program. Doing it before the checks
    // below covers the failing paths too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(gl->program, GL_LINK_STATUS, &linked);
    // Checked before the link result, since a shader that did not compile also fails the link, and
    // its log says why.
    if (!error.empty()) return error;
    if (!linked) return std::string("the shaders do not link");
    gl->view_projection = glGetUniformLocation(gl->program, "u_view_projection");
    gl->eye = glGetUniformLocation(gl->program, "u_eye");
    gl->to_sun = glGetUniformLocation(gl->program, "u_to_sun");
    gl->sky = glGetUniformLocation(gl->program, "u_sky");
    gl->haze_start = glGetUniformLocation(gl->program, "u_haze_start");
    gl->haze_end = glGetUniformLocation(gl->program, "u_haze_end");
    gl->lit = glGetUniformLocation(gl->program, "u_lit");
    gl->upload(gl->shapes[SceneDraw::Box], unit_cube());
    gl->upload(gl->shapes[SceneDraw::Sphere], unit_sphere());
    gl->upload(gl->shapes[SceneDraw::Capsule], unit_capsule());
    gl->upload(gl->coarse[SceneDraw::Sphere], unit_sphere(4, 6));
    gl->upload(gl->coarse[SceneDraw::Capsule], unit_capsule(2, 6));
    gl_ = std::move(gl);
    return std::nullopt;
}

void View3d::draw(const SceneDraw& scene, const Eye& eye, int width, int height) {
    glViewport(0, 0, width, height);
    const glm::vec4 sky = rgba(kSky);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!gl_) return;
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const glm::mat4 vp = projection_matrix(eye, aspect) * view_matrix(eye);
    glUseProgram(gl_->program);
    glUniformMatrix4fv(gl_->view_projection, 1, GL_FALSE, &vp[0][0]);
    glUniform3f(gl_->eye, eye.position.x, eye.position.y, eye.position.z);
    // Low in the south-west, so buildings' faces differ in light and the shadows fall long.
    const glm::vec3 to_sun = glm::normalize(glm::vec3(-0.45f, 0.8f, -0.35f));
    glUniform3f(gl_->to_sun, to_sun.x, to_sun.y, to_sun.z);
    glUniform3f(gl_->sky, sky.r, sky.g, sky.b);
    // The floor of 1 keeps the haze's end above its start, as the fragment shader divides by the
    // difference. A far plane of 200 m gives haze from 70 m to 200 m.
    const float far_clip = std::max(eye.far_clip, 1.0f);
    glUniform1f(gl_->haze_start, far_clip * 0.35f);
    glUniform1f(gl_->haze_end, far_clip);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Only faces turned to the eye: the solids are closed, and half the triangles never reach the rasteriser.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(kFront);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glUniform1i(gl_->lit, 1);
    for (int m = 0; m < SceneDraw::kMeshes; ++m) gl_->draw_by_distance(m, scene.solid[m], eye.position);
    gl_->draw(gl_->shapes[SceneDraw::Box], scene.ground);

    // See-through after the solids, writing no depth so they never hide one another.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (int m = 0; m < SceneDraw::kMeshes; ++m) gl_->draw(gl_->shapes[static_cast<std::size_t>(m)], scene.clear[m]);
    glUniform1i(gl_->lit, 0);
    // Additive: colour times alpha is added to what is there, so glows only brighten and their
    // order does not matter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (int m = 0; m < SceneDraw::kMeshes; ++m) gl_->draw(gl_->shapes[static_cast<std::size_t>(m)], scene.glow[m]);

    // glClear obeys the depth mask, so leaving it off would carry this frame's depths past the
    // next clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace desktop
