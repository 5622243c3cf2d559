// Shader: GLSL 330 source for both stages of a 3D material, loaded by name
// from the content folder "shaders" or given as text. Its uniform
// declarations (with their written defaults) and "#pragma render" states are
// read from the source, so materials work without a GPU.
//
// File form: uniform declarations at file scope, then `#ifdef VERTEX ...
// #endif` and `#ifdef FRAGMENT ... #endif`, each with its own main(). The
// renderer adds the version line, the stage define and the built-in inputs.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene3d/uniform.hpp"

namespace eng {

class Shader {
public:
    // Cached by name (with or without ".glsl"); a missing file is logged once
    // and gives a shader whose error() is set, drawn with the fallback material.
    static std::shared_ptr<Shader> load(const std::string& name);
    // A shader from source text held in code.
    static std::shared_ptr<Shader> from_source(const std::string& code, const std::string& name = "inline");
    static void clear_cache();

    const std::string& name() const { return _name; }
    const std::string& source() const { return _source; }
    const std::vector<UniformInfo>& uniforms() const { return _uniforms; }
    const UniformInfo* find_uniform(const std::string& name) const;
    const RenderState& render_state() const { return _state; }

    // Empty while the shader is usable. A failed GPU compile is recorded here
    // by the renderer and logged once.
    const std::string& error() const { return _error; }
    bool is_valid() const { return _error.empty(); }
    void report_error(const std::string& error);

    std::uint64_t id() const { return _id; }

    Shader();

private:
    void parse();
    std::string _name, _source, _error;
    std::vector<UniformInfo> _uniforms;
    RenderState _state;
    std::uint64_t _id;
};

using ShaderRef = std::shared_ptr<Shader>;

} // namespace eng
