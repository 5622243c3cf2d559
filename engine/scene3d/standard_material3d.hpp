// StandardMaterial3D: the built-in material (plain or textured colour,
// vertex colour as albedo, emission colour and map, alpha blend or scissor,
// unshaded or simply lit, billboard). A Material over a built-in shader, so
// its values are uniforms.
#pragma once
#include "engine/scene3d/material.hpp"

namespace eng {

class StandardMaterial3D : public Material {
public:
    enum class Transparency { OPAQUE, ALPHA, ALPHA_SCISSOR, ADD };
    enum class Billboard { OFF, ENABLED, FIXED_Y };

    StandardMaterial3D();
    // The built-in shader every standard material uses (also the fallback look).
    static const ShaderRef& builtin_shader();

    void set_albedo(const glm::vec4& c) { set_uniform("albedo", c); }
    glm::vec4 albedo() const { return uniform_as<glm::vec4>("albedo"); }
    void set_albedo_texture(const TextureRef& t);
    TextureRef albedo_texture() const { return uniform_as<TextureRef>("albedo_tex"); }
    void set_vertex_color_as_albedo(bool on) { set_uniform("use_vertex_color", on); }
    // Emitted light: the colour times the emission texture (white when there
    // is none), which reads UV set 0 or 1.
    void set_emission(const glm::vec4& c) { set_uniform("emission", c); }
    glm::vec4 emission() const { return uniform_as<glm::vec4>("emission"); }
    void set_emission_texture(const TextureRef& t, int uv_set = 0);
    TextureRef emission_texture() const { return uniform_as<TextureRef>("emission_tex"); }
    int emission_uv_set() const { return uniform_as<int>("emission_uv"); }
    void set_shaded(bool lit);
    bool is_shaded() const { return uniform_as<int>("lit") != 0; }
    void set_billboard(Billboard b) { set_uniform("billboard", int(b)); }
    Billboard billboard() const { return Billboard(uniform_as<int>("billboard")); }
    void set_transparency(Transparency t);
    Transparency transparency() const { return _transparency; }
    void set_alpha_scissor(float threshold) { set_uniform("alpha_cut", threshold); }
    // A material that does what the built-in fallback does (plain colour, unshaded).
    static std::shared_ptr<StandardMaterial3D> plain(const glm::vec4& colour);

private:
    Transparency _transparency = Transparency::OPAQUE;
};

} // namespace eng
