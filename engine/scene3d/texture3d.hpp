// Texture3D: a picture used by 3D materials, kept in memory as RGBA8 so the
// scene works without a GPU; the renderer uploads it by id and version.
// Also the colour target of a sub-viewport.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Image;

class Texture3D {
public:
    Texture3D();

    // A PNG through the content root, cached by path; null (warned once by the
    // loader) when missing or unreadable.
    static std::shared_ptr<Texture3D> load(const std::string& path);
    static std::shared_ptr<Texture3D> from_rgba(int w, int h, std::vector<std::uint8_t> rgba, const std::string& path = "");
    static std::shared_ptr<Texture3D> from_image(const Image& img, const std::string& path = "");
    // The 32x32 radial gradient: opaque white at the centre, clear white at the edge.
    static std::shared_ptr<Texture3D> radial_gradient(int size = 32);
    static void clear_cache();

    int width() const { return _w; }
    int height() const { return _h; }
    const std::vector<std::uint8_t>& rgba() const { return _rgba; }
    void set_data(int w, int h, std::vector<std::uint8_t> rgba);
    const std::string& resource_path() const { return _path; }

    bool has_mipmaps() const { return _mipmaps; }
    void set_mipmaps(bool on) { _mipmaps = on; ++_version; }
    // A copy of this texture with mipmaps on (same pixels and path).
    std::shared_ptr<Texture3D> mipmapped_copy() const;
    bool is_compressed() const { return false; }
    bool repeat() const { return _repeat; }
    void set_repeat(bool on) { _repeat = on; ++_version; }
    bool filter() const { return _filter; }
    void set_filter(bool linear) { _filter = linear; ++_version; }

    // Global sampler settings: anisotropy level 0..4 (off, 2x, 4x, 8x, 16x) and mip LOD bias.
    static void set_anisotropy_level(int level);
    static int anisotropy_level();
    static float anisotropy();
    static void set_mip_bias(float bias);
    static float mip_bias();

    // A render target's pixels live only on the GPU; native_id is the GL name
    // the renderer gave it (0 until first rendered).
    bool is_render_target() const { return _render_target; }
    static std::shared_ptr<Texture3D> render_target(int w, int h);
    void set_size(int w, int h);
    unsigned native_id = 0;

    std::uint64_t id() const { return _id; }
    std::uint64_t version() const { return _version; }

private:
    int _w = 0, _h = 0;
    std::vector<std::uint8_t> _rgba;
    std::string _path;
    bool _mipmaps = false, _repeat = true, _filter = true, _render_target = false;
    std::uint64_t _id;
    std::uint64_t _version = 1;
};

using TextureRef = std::shared_ptr<Texture3D>;

} // namespace eng
