// Material: a shader with named uniforms that keep the shader's default until
// set, render states (from the shader, each overridable), a render priority
// for the transparent pass and a chained next pass drawn after it on the
// same geometry. Null shader: the built-in fallback look.
#pragma once
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene3d/shader.hpp"

namespace eng {

class Material {
  public:
    explicit Material(ShaderRef shader = nullptr);
    virtual ~Material() = default;

    const ShaderRef& shader() const { return _shader; }
    void set_shader(ShaderRef s);

    // Values are converted to the declared type; a name the shader does not
    // declare is kept (and read back) but never reaches the GPU, and is
    // warned of once per shader and name.
    void set_uniform(const std::string& name, const UniformValue& v);
    void set_uniform(const std::string& name, double v) { set_uniform(name, UniformValue(float(v))); }
    void set_uniform(const std::string& name, float v) { set_uniform(name, UniformValue(v)); }
    void set_uniform(const std::string& name, int v) { set_uniform(name, UniformValue(v)); }
    void set_uniform(const std::string& name, bool v) { set_uniform(name, UniformValue(int(v))); }
    void set_uniform(const std::string& name, const glm::vec2& v) { set_uniform(name, UniformValue(v)); }
    void set_uniform(const std::string& name, const glm::vec3& v) { set_uniform(name, UniformValue(v)); }
    void set_uniform(const std::string& name, const glm::vec4& v) { set_uniform(name, UniformValue(v)); }
    void set_uniform(const std::string& name, const glm::mat4& v) { set_uniform(name, UniformValue(v)); }
    void set_uniform(const std::string& name, const TextureRef& v) { set_uniform(name, UniformValue(v)); }
    // The set value, else the shader's default, else monostate.
    UniformValue uniform(const std::string& name) const;
    template <class T> T uniform_as(const std::string& name, T def = T()) const {
        UniformValue v = uniform(name);
        if (const T* p = std::get_if<T>(&v)) return *p;
        return def;
    }
    bool is_uniform_set(const std::string& name) const { return _values.count(name) != 0; }
    void clear_uniform(const std::string& name);
    const std::map<std::string, UniformValue>& set_uniforms() const { return _values; }

    int render_priority() const { return _priority; }
    void set_render_priority(int p) { _priority = p; }

    const std::shared_ptr<Material>& next_pass() const { return _next; }
    void set_next_pass(std::shared_ptr<Material> m);

    // Render states: the shader's, with these overrides on top.
    RenderState render_state() const;
    void set_blend_mode(BlendMode m) { _o_blend = m; }
    void set_cull_mode(CullMode m) { _o_cull = m; }
    void set_depth_test(bool on) { _o_depth_test = on; }
    void set_depth_write(bool on) { _o_depth_write = on; }
    void set_unshaded(bool on) { _o_unshaded = on; }
    void set_fog(bool on) { _o_fog = on; }
    void set_transparent(bool on) { _o_transparent = on; }
    bool is_transparent() const;

    // Metadata (an outline material kept on the material it outlines, etc.).
    void set_meta(const std::string& key, std::any v) { _meta[key] = std::move(v); }
    bool has_meta(const std::string& key) const { return _meta.count(key) != 0; }
    std::any get_meta(const std::string& key) const;
    void remove_meta(const std::string& key) { _meta.erase(key); }
    template <class T> T get_meta_as(const std::string& key, T def = T()) const {
        auto it = _meta.find(key);
        if (it == _meta.end()) return def;
        if (const T* v = std::any_cast<T>(&it->second)) return *v;
        return def;
    }

    std::uint64_t id() const { return _id; }
    // Bumped on every change of a uniform, state or pass.
    std::uint64_t version() const { return _version; }

    std::shared_ptr<Material> duplicate() const;

  private:
    ShaderRef _shader;
    std::map<std::string, UniformValue> _values;
    std::map<std::string, std::any> _meta;
    int _priority = 0;
    std::shared_ptr<Material> _next;
    std::optional<BlendMode> _o_blend;
    std::optional<CullMode> _o_cull;
    std::optional<bool> _o_depth_test, _o_depth_write, _o_unshaded, _o_fog, _o_transparent;
    std::uint64_t _id;
    std::uint64_t _version = 1;
};

using MaterialRef = std::shared_ptr<Material>;

} // namespace eng
