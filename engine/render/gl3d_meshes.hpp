// Gl3dMeshes: GPU copies of mesh surfaces and of multimesh instance data,
// kept in step with their versions and dropped once the resource is gone.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene3d/mesh.hpp"
#include "engine/scene3d/multi_mesh.hpp"

namespace eng {

struct Gl3dSurface {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;       // indices drawn
    unsigned mode = 0;   // GL primitive
    int triangles = 0;   // for the counters
};

class Gl3dMeshes {
public:
    Gl3dMeshes() = default;
    ~Gl3dMeshes();
    Gl3dMeshes(const Gl3dMeshes&) = delete;
    Gl3dMeshes& operator=(const Gl3dMeshes&) = delete;

    // The surfaces of a mesh, uploaded when new or changed.
    const std::vector<Gl3dSurface>& surfaces(const MeshRef& mesh);
    // The instance buffer of a multimesh (mat4, colour, custom per instance).
    unsigned instances(const MultiMeshRef& mm);
    // Binds instance attributes 4..9 of the bound VAO to buf, or sets their
    // constant values (identity, white, zero) when buf is 0.
    static void bind_instances(unsigned buf);
    // Frees the GPU copies of resources that no longer exist.
    void collect();

private:
    struct MeshEntry {
        std::weak_ptr<Mesh> ref;
        std::uint64_t version = 0;
        std::vector<Gl3dSurface> surfaces;
    };
    struct InstEntry {
        std::weak_ptr<MultiMesh> ref;
        std::uint64_t version = 0;
        unsigned buf = 0;
        std::size_t capacity = 0;
    };
    static void release(MeshEntry& e);
    std::unordered_map<std::uint64_t, MeshEntry> _meshes;
    std::unordered_map<std::uint64_t, InstEntry> _inst;
    std::vector<float> _scratch;
};

} // namespace eng
