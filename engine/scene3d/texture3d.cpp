/*
 * Builds textures in memory and holds the state they share: a cache by path and the global sampler
 * settings. Each route that brings pixels ends in from_rgba and then set_data, which checks the
 * buffer. A render target skips that route, since it has a size but no pixels here. Changes to the
 * pixels or the size raise the version, which tells the renderer to upload again.
 */
#include "engine/scene3d/texture3d.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/io/image.hpp"
#include "engine/scene3d/resource_id.hpp"

namespace eng {

namespace {
std::map<std::string, std::shared_ptr<Texture3D>>& cache() {
    static std::map<std::string, std::shared_ptr<Texture3D>> c;
    return c;
}
int g_aniso_level = 0;
float g_mip_bias = 0.0f;
} // namespace

Texture3D::Texture3D() : _id(next_resource_id()) {}

// A cache hit returns the same object, so a sampler change made through one user shows for all
// users of that path. The mipmap flag is set directly because nobody else has seen the new texture
// yet.
std::shared_ptr<Texture3D> Texture3D::load(const std::string& path) {
    auto it = cache().find(path);
    if (it != cache().end()) return it->second;
    Image img = load_image_content(path);
    std::shared_ptr<Texture3D> t;
    if (!img.empty()) {
        t = from_image(img, path);
        t->_mipmaps = true;
    }
    cache()[path] = t; // a miss is remembered too
    return t;
}

std::shared_ptr<Texture3D> Texture3D::from_rgba(int w, int h, std::vector<std::uint8_t> rgba, const std::string& path) {
    auto t = std::make_shared<Texture3D>();
    t->set_data(w, h, std::move(rgba));
    t->_path = path;
    return t;
}

std::shared_ptr<Texture3D> Texture3D::from_image(const Image& img, const std::string& path) {
    return from_rgba(img.width, img.height, img.rgba, path);
}

std::shared_ptr<Texture3D> Texture3D::radial_gradient(int size) {
    std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
    float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance in units of the half size. With size 32, c is 15.5: the four middle pixels
            // give d = 0.044 and alpha 244, while the corners pass 1 and clamp to 0.
            float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (size * 0.5f);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            std::uint8_t* p = &px[(std::size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = std::uint8_t(std::lround(a * 255.0f));
        }
    auto t = from_rgba(size, size, std::move(px));
    t->_wrap_u = t->_wrap_v = TextureWrap::CLAMP;
    return t;
}

void Texture3D::clear_cache() { cache().clear(); }

void Texture3D::set_data(int w, int h, std::vector<std::uint8_t> rgba) {
    // The buffer must hold exactly w * h * 4 bytes, so 2x3 needs 24. Anything else leaves an empty
    // 0x0 texture, and the version still rises.
    if (w < 0 || h < 0 || rgba.size() != std::size_t(w) * h * 4) {
        w = h = 0;
        rgba.clear();
    }
    _w = w;
    _h = h;
    _rgba = std::move(rgba);
    ++_version;
}

std::shared_ptr<Texture3D> Texture3D::mipmapped_copy() const {
    // The copy has its own id, so the source keeps its mipmap setting.
    auto t = from_rgba(_w, _h, _rgba, _path);
    t->_wrap_u = _wrap_u;
    t->_wrap_v = _wrap_v;
    t->_mag = _mag;
    t->_min = _min;
    t->_mip = _mip;
    t->_mipmaps = true;
    return t;
}

void Texture3D::set_anisotropy_level(int level) { g_aniso_level = std::clamp(level, 0, 4); }
int Texture3D::anisotropy_level() { return g_aniso_level; }
float Texture3D::anisotropy() { return g_aniso_level == 0 ? 1.0f : float(1 << g_aniso_level); }
void Texture3D::set_mip_bias(float bias) { g_mip_bias = bias; }
float Texture3D::mip_bias() { return g_mip_bias; }

std::shared_ptr<Texture3D> Texture3D::render_target(int w, int h) {
    auto t = std::make_shared<Texture3D>();
    t->_render_target = true;
    t->_wrap_u = t->_wrap_v = TextureWrap::CLAMP;
    t->_w = w;
    t->_h = h;
    return t;
}

void Texture3D::set_size(int w, int h) {
    // An unchanged size keeps the version, so this may be called every frame.
    if (w == _w && h == _h) return;
    _w = w;
    _h = h;
    ++_version;
}

} // namespace eng
