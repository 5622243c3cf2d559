// Gl3dSkinning: GPU skinning for the 3D renderer. Per skinned mesh node the
// bone matrices go to a buffer texture each frame; per skin surface the
// joints and weights (4 per vertex) go to a vertex buffer bound beside the
// mesh's own attributes; each material shader gets a skinned variant whose
// POSITION and NORMAL are the skinned ones.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene3d/shader.hpp"
#include "engine/scene3d/skin.hpp"

namespace eng {

class Gl3dPrograms;
class Mesh;
struct Gl3dProgram;
struct SkinBinding;

// What one skinned mesh node draws with this frame.
struct Gl3dSkinDraw {
    unsigned bone_tex = 0, bone_buf = 0;
    std::size_t capacity = 0;
    std::weak_ptr<Skin> skin;
    int last_used = 0;
};

class Gl3dSkinning {
public:
    Gl3dSkinning() = default;
    ~Gl3dSkinning();
    Gl3dSkinning(const Gl3dSkinning&) = delete;
    Gl3dSkinning& operator=(const Gl3dSkinning&) = delete;

    // Uploads the binding's bone matrices; null when it cannot be skinned
    // (no binds, or weights that do not fit the mesh).
    const Gl3dSkinDraw* prepare(const SkinBinding& b, const Mesh& mesh);
    // Whether the binding's skin has weights for this surface.
    static bool skins_surface(const SkinBinding& b, const Mesh& mesh, int surface);
    // The skinned program of a shader (null: the built-in one).
    const Gl3dProgram* program(Gl3dPrograms& programs, const Shader* shader);
    // With the program in use and the surface's VAO bound: binds the
    // weights of this surface and the bone texture.
    void bind(const Gl3dProgram& prog, const Gl3dSkinDraw& d, int surface);
    // Frees what was not used for a while; call once per frame.
    void collect();

    // The skinned variant's source for a shader's source (for tests).
    static std::string skinned_source(const std::string& source);

private:
    struct WeightBuf {
        std::weak_ptr<Skin> skin;
        unsigned vbo = 0;
    };
    std::unordered_map<const SkinBinding*, Gl3dSkinDraw> _draws;
    std::unordered_map<std::uint64_t, WeightBuf> _weights; // by skin id * 4096 + surface
    std::unordered_map<std::uint64_t, ShaderRef> _variants; // by shader id
    std::unordered_map<unsigned, int> _bone_loc;           // by program id
    std::vector<glm::mat4> _mats;
    std::vector<float> _scratch;
    int _frame = 0;
};

} // namespace eng
