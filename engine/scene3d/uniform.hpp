// Uniform types and values of 3D shaders, and the render states a shader or
// material asks for.
#pragma once
#include <memory>
#include <string>
#include <variant>

#include <glm/glm.hpp>

#include "engine/scene3d/texture3d.hpp"

namespace eng {

enum class UniformType { FLOAT, INT, BOOL, VEC2, VEC3, VEC4, MAT4, SAMPLER2D };

using UniformValue = std::variant<std::monostate, float, int, glm::vec2, glm::vec3, glm::vec4, glm::mat4, TextureRef>;

// What an unset sampler reads: white, black, a flat normal or clear.
enum class SamplerHint { WHITE, BLACK, NORMAL, TRANSPARENT };

struct UniformInfo {
    std::string name;
    UniformType type = UniformType::FLOAT;
    UniformValue def; // the shader's default (a zero of the type when none is written)
    SamplerHint hint = SamplerHint::WHITE;
};

// The value converted to a uniform type (int to float, vec4 to vec3 and so
// on); monostate when it cannot be.
UniformValue convert_uniform(const UniformValue& v, UniformType type);
UniformValue zero_of(UniformType type);
const char* uniform_type_name(UniformType type);

enum class BlendMode {
    NONE,    // opaque
    MIX,     // alpha blend
    ADD,     // colour times alpha added
    MUL,     // multiply with what lies below
    PREMUL,  // additive colour plus alpha darkening what lies below (the effects' cover)
};
enum class CullMode { BACK, FRONT, NONE };

struct RenderState {
    BlendMode blend = BlendMode::NONE;
    CullMode cull = CullMode::BACK;
    bool depth_test = true;
    bool depth_write = true;
    bool unshaded = false;
    bool fog = true;
    bool transparent = false; // drawn in the sorted pass even when not blended
};

} // namespace eng
