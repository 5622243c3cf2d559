// 3D texture uploads and sampler state.
#include <epoxy/gl.h>

#include "engine/render/gl3d_textures.hpp"

#include <algorithm>

namespace eng {

Gl3dTextures::Gl3dTextures() {
    // Row i becomes _hints[i], and lookups index by int(hint), so the rows must stay in the order
    // of SamplerHint's values.
    const std::uint8_t px[4][4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 255, 255}, {0, 0, 0, 0}};
    glGenTextures(4, _hints);
    for (int i = 0; i < 4; ++i) {
        glBindTexture(GL_TEXTURE_2D, _hints[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    // Without anisotropy support _max_aniso stays 1, and apply_sampler then never sets the
    // parameter.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") || epoxy_gl_version() >= 46) {
        GLfloat m = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m);
        _max_aniso = std::max(m, 1.0f);
    }
}

Gl3dTextures::~Gl3dTextures() {
    // Render targets never enter this table: their GL texture belongs to the viewport's canvas texture.
    for (auto& [k, e] : _tex)
        if (e.id) glDeleteTextures(1, &e.id);
    glDeleteTextures(4, _hints);
}

unsigned Gl3dTextures::hint_texture(SamplerHint hint) const { return _hints[int(hint)]; }

// Acts on whichever texture is bound to GL_TEXTURE_2D, so callers bind e.id first.
void Gl3dTextures::apply_sampler(Entry& e, const Texture3D& t) {
    bool mips = t.has_mipmaps();
    auto wrap = [](TextureWrap w) -> GLint {
        return w == TextureWrap::REPEAT ? GL_REPEAT : w == TextureWrap::MIRRORED_REPEAT ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE;
    };
    const bool lin = t.min_filter() == TextureFilter::LINEAR, mip_lin = t.mip_filter() == TextureFilter::LINEAR;
    GLint mag = t.mag_filter() == TextureFilter::LINEAR ? GL_LINEAR : GL_NEAREST;
    // A mipmap filter on a texture without mipmaps would leave it incomplete, so mip_filter counts
    // only when they exist. Linear min with nearest mip gives GL_LINEAR_MIPMAP_NEAREST.
    GLint min = !mips ? (lin ? GL_LINEAR : GL_NEAREST)
                : lin ? (mip_lin ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                      : (mip_lin ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(t.wrap_u()));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(t.wrap_v()));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    // Records the global settings in use, so get can notice a later change.
    e.aniso = Texture3D::anisotropy_level();
    e.bias = Texture3D::mip_bias();
    // The setting is capped by the driver: 16 on a limit of 8 gives 8. Textures without mipmaps
    // are set to 1.
    if (_max_aniso > 1.0f)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, mips ? std::min(Texture3D::anisotropy(), _max_aniso) : 1.0f);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, e.bias);
}

// A cache hit usually binds nothing, so callers must bind the returned name themselves.
unsigned Gl3dTextures::get(const TextureRef& t, SamplerHint hint) {
    if (!t) return _hints[int(hint)];
    // Render targets return their own GL name and skip the table, so collect never deletes a
    // texture owned elsewhere.
    if (t->is_render_target()) return t->native_id ? t->native_id : _hints[int(hint)];
    if (t->width() <= 0 || t->height() <= 0) return _hints[int(hint)];
    Entry& e = _tex[t->id()];
    if (e.id && e.version == t->version()) {
        if (e.aniso != Texture3D::anisotropy_level() || e.bias != Texture3D::mip_bias()) {
            glBindTexture(GL_TEXTURE_2D, e.id);
            apply_sampler(e, *t);
        }
        return e.id;
    }
    // From here the texture is new or its version has changed. An existing GL name is reused, so
    // names handed out earlier show the new pixels.
    e.ref = t;
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba().data());
    // Mipmaps are derived from level 0, so this must follow the upload.
    if (t->has_mipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
    apply_sampler(e, *t);
    e.version = t->version();
    return e.id;
}

void Gl3dTextures::collect() {
    for (auto it = _tex.begin(); it != _tex.end();) {
        if (it->second.ref.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = _tex.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng
