// Mesh and instance buffers: interleaved position, normal, UV, colour,
// smooth normal and, where a surface has one, a second UV.
#include <epoxy/gl.h>

#include "engine/render/gl3d_meshes.hpp"

#include <cmath>
#include <unordered_map>

namespace eng {

namespace {
// 3 position, 3 normal, 2 UV, 4 colour and 3 smooth normal floats; the second UV adds 2. The
// attribute offsets in surfaces() depend on this order.
constexpr int VERTEX_FLOATS = 15;
constexpr int VERTEX_FLOATS_UV2 = 17; // only surfaces that have a second UV set carry it

// Per vertex, the mean normal of every vertex at the same position: split
// corners then move together when an outline shell is pushed out.
std::vector<glm::vec3> smooth_normals(const SurfaceArrays& a) {
    std::vector<glm::vec3> out(a.vertices.size(), glm::vec3(0));
    // Zero vectors tell the vertex prelude's tol_outline_direction() to use the plain normal
    // instead.
    if (a.normals.empty()) return out;
    auto key = [](const glm::vec3& p) {
        // Positions are rounded to 1/10000 of a unit, so corners that differ only by float noise
        // share a key: 1.00001 and 1.00002 both become 10000.
        auto q = [](float v) { return std::int64_t(std::llround(double(v) * 10000.0)); };
        return (q(p.x) * 73856093) ^ (q(p.y) * 19349663) ^ (q(p.z) * 83492791);
    };
    std::unordered_map<std::int64_t, glm::vec3> sum;
    sum.reserve(a.vertices.size());
    for (std::size_t i = 0; i < a.vertices.size(); ++i) sum[key(a.vertices[i])] += a.normals[i];
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        glm::vec3 n = sum[key(a.vertices[i])];
        float l = glm::length(n);
        // At a cube corner the normals +x, +y and +z add up to (1, 1, 1), giving about 0.577 on
        // each axis. Opposite normals, as on a two-sided sheet, cancel out; the vertex then keeps
        // its own normal rather than dividing by almost zero.
        out[i] = l > 1e-6f ? n / l : a.normals[i];
    }
    return out;
}
// 16 floats of matrix, 4 of colour and 4 of custom data.
constexpr int INSTANCE_FLOATS = 24;
} // namespace

// The deletes need the GL context to be current, so this object has to go before the context does.
Gl3dMeshes::~Gl3dMeshes() {
    for (auto& [k, e] : _meshes) release(e);
    for (auto& [k, e] : _inst)
        if (e.buf) glDeleteBuffers(1, &e.buf);
}

// The map entry itself stays, so surfaces() can refill it. Clearing the list means that a second
// release deletes nothing.
void Gl3dMeshes::release(MeshEntry& e) {
    for (auto& s : e.surfaces) {
        if (s.vao) glDeleteVertexArrays(1, &s.vao);
        if (s.vbo) glDeleteBuffers(1, &s.vbo);
        if (s.ibo) glDeleteBuffers(1, &s.ibo);
    }
    e.surfaces.clear();
}

// The reference points into the cache entry. It holds until collect() drops the mesh, and a later
// call for a changed mesh rewrites the list behind it.
const std::vector<Gl3dSurface>& Gl3dMeshes::surfaces(const MeshRef& mesh) {
    MeshEntry& e = _meshes[mesh->id()];
    // A new entry has an empty weak reference, which counts as expired, so the first call uploads
    // even when the mesh's version is 0.
    if (e.version == mesh->version() && !e.ref.expired()) return e.surfaces;
    release(e);
    e.ref = mesh;
    e.version = mesh->version();
    for (int i = 0; i < mesh->surface_count(); ++i) {
        const Surface& s = mesh->surface(i);
        const SurfaceArrays& a = s.arrays;
        Gl3dSurface g;
        const std::size_t n = a.vertices.size();
        std::vector<glm::vec3> smooth = smooth_normals(a);
        const bool has_uv2 = !a.uvs2.empty();
        const std::size_t floats = has_uv2 ? VERTEX_FLOATS_UV2 : VERTEX_FLOATS;
        // _scratch is shared with instances() and refilled for each upload; it keeps its memory
        // between calls to save allocations.
        _scratch.resize(n * floats);
        for (std::size_t v = 0; v < n; ++v) {
            float* d = &_scratch[v * floats];
            glm::vec3 p = a.vertices[v];
            // Absent arrays get defaults: normal up, UV zero, colour white. An array that is
            // present must have an entry for every vertex, as the indexing is unchecked.
            glm::vec3 nr = a.normals.empty() ? glm::vec3(0, 1, 0) : a.normals[v];
            glm::vec2 uv = a.uvs.empty() ? glm::vec2(0) : a.uvs[v];
            glm::vec4 c = a.colors.empty() ? glm::vec4(1) : a.colors[v];
            d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nr.x, d[4] = nr.y, d[5] = nr.z;
            d[6] = uv.x, d[7] = uv.y, d[8] = c.r, d[9] = c.g, d[10] = c.b, d[11] = c.a;
            d[12] = smooth[v].x, d[13] = smooth[v].y, d[14] = smooth[v].z;
            if (has_uv2) d[15] = a.uvs2[v].x, d[16] = a.uvs2[v].y;
        }
        std::vector<std::uint32_t> idx = a.indices;
        // A surface without indices gets 0 to n-1, so each surface can be drawn through an index
        // buffer.
        if (idx.empty())
            for (std::uint32_t v = 0; v < n; ++v) idx.push_back(v);
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_scratch.size() * sizeof(float)), _scratch.data(), GL_STATIC_DRAW);
        const GLsizei stride = GLsizei(floats * sizeof(float));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)(8 * sizeof(float)));
        glEnableVertexAttribArray(12); // 10 and 11 are the skinning attributes
        glVertexAttribPointer(12, 3, GL_FLOAT, GL_FALSE, stride, (void*)(12 * sizeof(float)));
        if (has_uv2) { // else UV2 reads the constant (0, 0)
            glEnableVertexAttribArray(13);
            glVertexAttribPointer(13, 2, GL_FLOAT, GL_FALSE, stride, (void*)(15 * sizeof(float)));
        }
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        // The VAO remembers its index buffer, so the VAO is unbound while that buffer is still
        // bound; unbinding the buffer first would detach it.
        glBindVertexArray(0);
        g.count = int(idx.size());
        switch (s.primitive) {
        case PrimitiveType::TRIANGLES:
            g.mode = GL_TRIANGLES;
            g.triangles = g.count / 3;
            break;
        case PrimitiveType::TRIANGLE_STRIP:
            g.mode = GL_TRIANGLE_STRIP;
            // A strip of 6 indices makes 4 triangles; fewer than 3 make none, not a negative
            // count. For LINES the field holds the number of segments.
            g.triangles = std::max(g.count - 2, 0);
            break;
        case PrimitiveType::LINES:
            g.mode = GL_LINES;
            g.triangles = g.count / 2;
            break;
        }
        e.surfaces.push_back(g);
    }
    return e.surfaces;
}

unsigned Gl3dMeshes::instances(const MultiMeshRef& mm) {
    InstEntry& e = _inst[mm->id()];
    // A buffer name of 0 marks an entry that was never uploaded, so a matching version alone is
    // not enough.
    if (e.buf && e.version == mm->version()) return e.buf;
    e.ref = mm;
    e.version = mm->version();
    const int n = mm->instance_count();
    _scratch.resize(std::size_t(n) * INSTANCE_FLOATS);
    const auto& xf = mm->transforms();
    for (int i = 0; i < n; ++i) {
        float* d = &_scratch[std::size_t(i) * INSTANCE_FLOATS];
        glm::mat4 m = xf[i].to_mat4();
        // glm indexes by column first, and a mat4 attribute takes one column per location, so the
        // translation lands in d[12] to d[14].
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) d[c * 4 + r] = m[c][r];
        glm::vec4 col = mm->instance_color(i), cus = mm->instance_custom_data(i);
        d[16] = col.r, d[17] = col.g, d[18] = col.b, d[19] = col.a;
        d[20] = cus.x, d[21] = cus.y, d[22] = cus.z, d[23] = cus.w;
    }
    if (!e.buf) glGenBuffers(1, &e.buf);
    glBindBuffer(GL_ARRAY_BUFFER, e.buf);
    std::size_t bytes = _scratch.size() * sizeof(float);
    // The store only grows. 100 instances take 9600 bytes; a later 50 overwrite the first 4800 and
    // the capacity stays at 9600. With no instances nothing is uploaded.
    if (bytes > e.capacity) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), _scratch.data(), GL_DYNAMIC_DRAW);
        e.capacity = bytes;
    } else if (bytes) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), _scratch.data());
    }
    return e.buf;
}

void Gl3dMeshes::bind_instances(unsigned buf) {
    if (buf) {
        glBindBuffer(GL_ARRAY_BUFFER, buf);
        const GLsizei stride = INSTANCE_FLOATS * sizeof(float);
        // Six vec4 slots: the matrix columns at 4 to 7, the colour at 8 and the custom data at 9.
        // Slot 8 starts at byte 64 of the 96-byte stride, and a divisor of 1 moves on once per
        // instance.
        for (int i = 0; i < 6; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride, (void*)(std::uintptr_t(i) * 4 * sizeof(float)));
            glVertexAttribDivisor(4 + i, 1);
        }
    } else {
        for (int i = 0; i < 6; ++i) {
            glDisableVertexAttribArray(4 + i);
            glVertexAttribDivisor(4 + i, 0);
        }
        // A disabled array reads the context's constant value for that location. The identity
        // columns make world_matrix() equal MODEL_MATRIX for a plain mesh.
        glVertexAttrib4f(4, 1, 0, 0, 0);
        glVertexAttrib4f(5, 0, 1, 0, 0);
        glVertexAttrib4f(6, 0, 0, 1, 0);
        glVertexAttrib4f(7, 0, 0, 0, 1);
        glVertexAttrib4f(8, 1, 1, 1, 1);
        glVertexAttrib4f(9, 0, 0, 0, 0);
    }
}

// The cache holds weak references, so it never keeps a resource alive, but the GPU copies of a
// dead one stay until this runs. The context must be current. erase() hands back the next
// iterator, so the loops advance only when they keep an entry.
void Gl3dMeshes::collect() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (it->second.ref.expired()) {
            release(it->second);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _inst.begin(); it != _inst.end();) {
        if (it->second.ref.expired()) {
            if (it->second.buf) glDeleteBuffers(1, &it->second.buf);
            it = _inst.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng
