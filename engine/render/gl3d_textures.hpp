// Gl3dTextures: GPU copies of 3D textures (mipmaps, wrap, the global
// anisotropy and LOD bias), the sampler-hint stand-ins, and removal of
// copies whose texture is gone.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/scene3d/uniform.hpp"

namespace eng {

class Gl3dTextures {
public:
    Gl3dTextures();
    ~Gl3dTextures();
    Gl3dTextures(const Gl3dTextures&) = delete;
    Gl3dTextures& operator=(const Gl3dTextures&) = delete;

    // The GL name for a texture (uploaded on first use or change), or the
    // stand-in of the hint when there is none.
    unsigned get(const TextureRef& t, SamplerHint hint);
    unsigned hint_texture(SamplerHint hint) const;
    void collect();

private:
    struct Entry {
        std::weak_ptr<Texture3D> ref;
        std::uint64_t version = 0;
        unsigned id = 0;
        int aniso = -1;
        float bias = 0.0f;
    };
    void apply_sampler(Entry& e, const Texture3D& t);
    std::unordered_map<std::uint64_t, Entry> _tex;
    unsigned _hints[4] = {0, 0, 0, 0};
    float _max_aniso = 1.0f;
};

} // namespace eng
