// GPU skinning: bone texture upload, weight buffers, skinned shader variants.
#include <epoxy/gl.h>

#include "engine/render/gl3d_skinning.hpp"

#include <cstring>

#include "engine/render/gl3d_programs.hpp"
#include "engine/scene3d/mesh.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "engine/scene3d/standard_material3d.hpp"

namespace eng {

namespace {
// Moves skeletal animation onto the GPU by feeding bone matrices and vertex weights to a changed
// copy of each shader. For a skinned draw, prepare uploads the pose, program supplies the skinned
// shader program, and bind attaches the weights and bone texture for one surface. The caches fill
// on first use and are trimmed by collect, whose frame counter also stamps each prepared draw. All
// of it, the destructor included, needs the GL context to be current.
constexpr int BONE_UNIT = 15;
// These must equal the layout locations written in SKIN_PRELUDE, since bind feeds the vertex
// buffer by number and not by name.
constexpr int JOINT_ATTR = 10, WEIGHT_ATTR = 11;

// Put in front of the shader's own text: POSITION, NORMAL and the outline
// shell's SMOOTH_NORMAL read through the skin, so outlines follow the pose. Bones are 3 rows of a 3x4 matrix each.
const char* SKIN_PRELUDE = R"(#ifdef VERTEX
layout(location = 10) in ivec4 TOL_JOINTS;
layout(location = 11) in vec4 TOL_WEIGHTS;
uniform samplerBuffer TOL_BONES;
mat4 tol_bone(int i) {
    int b = i * 3;
    return transpose(mat4(texelFetch(TOL_BONES, b), texelFetch(TOL_BONES, b + 1), texelFetch(TOL_BONES, b + 2), vec4(0.0, 0.0, 0.0, 1.0)));
}
mat4 tol_skin() {
    return tol_bone(TOL_JOINTS.x) * TOL_WEIGHTS.x + tol_bone(TOL_JOINTS.y) * TOL_WEIGHTS.y +
           tol_bone(TOL_JOINTS.z) * TOL_WEIGHTS.z + tol_bone(TOL_JOINTS.w) * TOL_WEIGHTS.w;
}
vec3 tol_skin_position(vec3 p) { return (tol_skin() * vec4(p, 1.0)).xyz; }
vec3 tol_skin_normal(vec3 n) { return mat3(tol_skin()) * n; }
#define POSITION tol_skin_position(POSITION)
#define NORMAL tol_skin_normal(NORMAL)
#define SMOOTH_NORMAL tol_skin_normal(SMOOTH_NORMAL)
#endif
#line 1
)";
} // namespace

// Programs are not deleted here, because program() only borrows them from Gl3dPrograms.
Gl3dSkinning::~Gl3dSkinning() {
    for (auto& [k, d] : _draws) {
        if (d.bone_tex) glDeleteTextures(1, &d.bone_tex);
        if (d.bone_buf) glDeleteBuffers(1, &d.bone_buf);
    }
    for (auto& [k, w] : _weights)
        if (w.vbo) glDeleteBuffers(1, &w.vbo);
}

std::string Gl3dSkinning::skinned_source(const std::string& source) { return SKIN_PRELUDE + source; }

// Weights count only when there is one joint entry per vertex; otherwise the vertex buffer would
// not line up with the mesh's attributes.
bool Gl3dSkinning::skins_surface(const SkinBinding& b, const Mesh& mesh, int surface) {
    const SkinWeights* w = b.skin ? b.skin->surface_weights(surface) : nullptr;
    return w && surface < mesh.surface_count() && w->joints.size() == mesh.surface_arrays(surface).vertices.size();
}

// One skinnable surface is enough to upload the pose, so callers still need skins_surface for each
// surface. The pointer points into _draws and stays valid until collect drops that entry.
const Gl3dSkinDraw* Gl3dSkinning::prepare(const SkinBinding& b, const Mesh& mesh) {
    if (!b.skin || b.bones.empty() || !b.mesh.get()) return nullptr;
    bool any = false;
    for (int s = 0; s < mesh.surface_count() && !any; ++s) any = skins_surface(b, mesh, s);
    if (!any) return nullptr;
    Skeleton3D::skinning_matrices(b, _mats);
    // Twelve floats per bone: the three upper rows of the matrix, as the last row is constant and
    // the shader adds it back. glm indexes column first, hence [c][r]. Bone 2 starts at float 24,
    // which is texel 6, matching b = i * 3 in the prelude; its x translation lands at float 27.
    _scratch.resize(_mats.size() * 12);
    for (std::size_t i = 0; i < _mats.size(); ++i)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) _scratch[i * 12 + std::size_t(r * 4 + c)] = _mats[i][c][r];
    Gl3dSkinDraw& d = _draws[&b];
    d.skin = b.skin;
    d.last_used = _frame;
    if (!d.bone_buf) {
        glGenBuffers(1, &d.bone_buf);
        glGenTextures(1, &d.bone_tex);
    }
    glBindBuffer(GL_TEXTURE_BUFFER, d.bone_buf);
    const std::size_t bytes = _scratch.size() * sizeof(float);
    // Storage is only reallocated when the pose outgrows it, and the texture is then attached to
    // the buffer again. A smaller pose overwrites the front and leaves the tail unread.
    if (bytes > d.capacity) {
        glBufferData(GL_TEXTURE_BUFFER, GLsizeiptr(bytes), _scratch.data(), GL_STREAM_DRAW);
        d.capacity = bytes;
        glBindTexture(GL_TEXTURE_BUFFER, d.bone_tex);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, d.bone_buf);
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    } else {
        glBufferSubData(GL_TEXTURE_BUFFER, 0, GLsizeiptr(bytes), _scratch.data());
    }
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    return &d;
}

const Gl3dProgram* Gl3dSkinning::program(Gl3dPrograms& programs, const Shader* shader) {
    if (!shader || !shader->is_valid()) shader = StandardMaterial3D::builtin_shader().get();
    // The variant is built once per shader id and kept, so later calls hand Gl3dPrograms the same
    // Shader object and hit its cache.
    ShaderRef& v = _variants[shader->id()];
    if (!v) v = Shader::from_source(skinned_source(shader->source()), shader->name() + "+skin");
    const Gl3dProgram* p = programs.get(v.get());
    // A program without the uniform, such as the fallback, stores -1, so the lookup is not
    // repeated and bind skips the upload.
    if (p && !_bone_loc.count(p->id)) _bone_loc[p->id] = glGetUniformLocation(p->id, "TOL_BONES");
    return p;
}

void Gl3dSkinning::bind(const Gl3dProgram& prog, const Gl3dSkinDraw& d, int surface) {
    // The draw holds its skin weakly; if the skin is gone, nothing is bound.
    SkinRef skin = d.skin.lock();
    const SkinWeights* w = skin ? skin->surface_weights(surface) : nullptr;
    if (!w) return;
    // Surface 2 of skin 3 gives 12290. Keys stay distinct while surface indices are below 4096.
    const std::uint64_t key = skin->id() * 4096 + std::uint64_t(surface);
    WeightBuf& wb = _weights[key];
    if (!wb.vbo) {
        wb.skin = skin;
        const std::size_t n = w->joints.size();
        // Each vertex takes 24 bytes: four 16-bit joints, then four float weights. Vertex 2 starts
        // at byte 48 and its weights at 56; the stride and offset below must agree.
        std::vector<std::uint8_t> data(n * 24);
        for (std::size_t i = 0; i < n; ++i) {
            std::memcpy(&data[i * 24], &w->joints[i], 8);
            std::memcpy(&data[i * 24 + 8], &w->weights[i], 16);
        }
        glGenBuffers(1, &wb.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, wb.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size()), data.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, wb.vbo);
    glEnableVertexAttribArray(JOINT_ATTR);
    // The integer form is required because the shader declares an ivec4; glVertexAttribPointer
    // would convert the joints to float.
    glVertexAttribIPointer(JOINT_ATTR, 4, GL_UNSIGNED_SHORT, 24, nullptr);
    glEnableVertexAttribArray(WEIGHT_ATTR);
    glVertexAttribPointer(WEIGHT_ATTR, 4, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(8));
    glActiveTexture(GL_TEXTURE0 + BONE_UNIT);
    glBindTexture(GL_TEXTURE_BUFFER, d.bone_tex);
    auto it = _bone_loc.find(prog.id);
    if (it != _bone_loc.end() && it->second >= 0) glUniform1i(it->second, BONE_UNIT);
    // Unit 0 is made active again so that later texture binds do not replace the bone texture.
    glActiveTexture(GL_TEXTURE0);
}

// Bone buffers go by age: a draw last prepared at frame 10 survives frame 130 and is freed at 131.
// Weight buffers live exactly as long as their skin, however rarely it is drawn.
void Gl3dSkinning::collect() {
    ++_frame;
    for (auto it = _draws.begin(); it != _draws.end();) {
        if (_frame - it->second.last_used > 120) {
            glDeleteTextures(1, &it->second.bone_tex);
            glDeleteBuffers(1, &it->second.bone_buf);
            it = _draws.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _weights.begin(); it != _weights.end();) {
        if (it->second.skin.expired()) {
            glDeleteBuffers(1, &it->second.vbo);
            it = _weights.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng
