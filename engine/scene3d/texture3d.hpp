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

enum class TextureWrap { REPEAT, MIRRORED_REPEAT, CLAMP };
enum class TextureFilter { NEAREST, LINEAR };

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
    // Sampler state. repeat() is true when both axes repeat; set_repeat sets
    // both to repeat or clamp. filter() is the magnifying filter; set_filter
    // sets all three filters alike.
    bool repeat() const { return _wrap_u == TextureWrap::REPEAT && _wrap_v == TextureWrap::REPEAT; }
    void set_repeat(bool on) { set_wrap(on ? TextureWrap::REPEAT : TextureWrap::CLAMP, on ? TextureWrap::REPEAT : TextureWrap::CLAMP); }
    TextureWrap wrap_u() const { return _wrap_u; }
    TextureWrap wrap_v() const { return _wrap_v; }
    void set_wrap(TextureWrap u, TextureWrap v) {
        _wrap_u = u;
        _wrap_v = v;
        ++_version;
    }
    bool filter() const { return _mag == TextureFilter::LINEAR; }
    void set_filter(bool linear) {
        TextureFilter f = linear ? TextureFilter::LINEAR : TextureFilter::NEAREST;
        set_filters(f, f, f);
    }
    TextureFilter mag_filter() const { return _mag; }
    TextureFilter min_filter() const { return _min; }
    // Between mip levels; used only with mipmaps.
    TextureFilter mip_filter() const { return _mip; }
    void set_filters(TextureFilter mag, TextureFilter min, TextureFilter mip) {
        _mag = mag;
        _min = min;
        _mip = mip;
        ++_version;
    }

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
    bool _mipmaps = false, _render_target = false;
    TextureWrap _wrap_u = TextureWrap::REPEAT, _wrap_v = TextureWrap::REPEAT;
    TextureFilter _mag = TextureFilter::LINEAR, _min = TextureFilter::LINEAR, _mip = TextureFilter::LINEAR;
    std::uint64_t _id;
    std::uint64_t _version = 1;
};

using TextureRef = std::shared_ptr<Texture3D>;

} // namespace eng
