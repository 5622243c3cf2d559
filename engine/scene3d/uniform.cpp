/*
 * Makes default uniform values and converts values between uniform types. A conversion is chosen
 * by the wanted type, then tries the alternatives the value may hold, the exact one first. Bools
 * travel as int 0 or 1, since the variant has no bool. When nothing fits, the result is monostate,
 * which callers must check for.
 */
#include "engine/scene3d/uniform.hpp"

namespace eng {

UniformValue zero_of(UniformType type) {
    switch (type) {
    case UniformType::FLOAT: return 0.0f;
    case UniformType::INT:
    case UniformType::BOOL: return 0;
    case UniformType::VEC2: return glm::vec2(0.0f);
    case UniformType::VEC3: return glm::vec3(0.0f);
    case UniformType::VEC4: return glm::vec4(0.0f);
    // The default matrix is the identity, which leaves points where they are.
    case UniformType::MAT4: return glm::mat4(1.0f);
    case UniformType::SAMPLER2D: return TextureRef();
    }
    // Reached only by a value outside the enum.
    return {};
}

const char* uniform_type_name(UniformType type) {
    switch (type) {
    case UniformType::FLOAT: return "float";
    case UniformType::INT: return "int";
    case UniformType::BOOL: return "bool";
    case UniformType::VEC2: return "vec2";
    case UniformType::VEC3: return "vec3";
    case UniformType::VEC4: return "vec4";
    case UniformType::MAT4: return "mat4";
    case UniformType::SAMPLER2D: return "sampler2D";
    }
    return "?";
}

UniformValue convert_uniform(const UniformValue& v, UniformType type) {
    // Reads a float or an int as float. The comma expression stores the number and then yields
    // true; on false, out is not set and must not be read.
    auto scalar = [&](float& out) {
        if (auto* f = std::get_if<float>(&v)) return out = *f, true;
        if (auto* i = std::get_if<int>(&v)) return out = float(*i), true;
        return false;
    };
    float f;
    switch (type) {
    case UniformType::FLOAT:
        if (scalar(f)) return f;
        break;
    case UniformType::INT:
    case UniformType::BOOL:
        if (auto* i = std::get_if<int>(&v)) return type == UniformType::BOOL ? int(*i != 0) : *i;
        // A float is cut toward zero for INT but compared with zero for BOOL, so 0.4 becomes 0 as
        // INT and 1 as BOOL.
        if (auto* x = std::get_if<float>(&v)) return type == UniformType::BOOL ? int(*x != 0) : int(*x);
        break;
    case UniformType::VEC2:
        if (auto* a = std::get_if<glm::vec2>(&v)) return *a;
        if (auto* a = std::get_if<glm::vec3>(&v)) return glm::vec2(*a);
        if (auto* a = std::get_if<glm::vec4>(&v)) return glm::vec2(*a);
        // A single number fills all components: 2 becomes (2, 2).
        if (scalar(f)) return glm::vec2(f);
        break;
    case UniformType::VEC3:
        if (auto* a = std::get_if<glm::vec3>(&v)) return *a;
        if (auto* a = std::get_if<glm::vec4>(&v)) return glm::vec3(*a);
        if (auto* a = std::get_if<glm::vec2>(&v)) return glm::vec3(*a, 0.0f);
        if (scalar(f)) return glm::vec3(f);
        break;
    case UniformType::VEC4:
        if (auto* a = std::get_if<glm::vec4>(&v)) return *a;
        if (auto* a = std::get_if<glm::vec3>(&v)) return glm::vec4(*a, 1.0f); // a colour without alpha
        // A vec2 gets 0 in w, unlike the vec3 above: (1, 2) becomes (1, 2, 0, 0).
        if (auto* a = std::get_if<glm::vec2>(&v)) return glm::vec4(*a, 0.0f, 0.0f);
        if (scalar(f)) return glm::vec4(f);
        break;
    case UniformType::MAT4:
        // Matrices and samplers take only their own type.
        if (auto* m = std::get_if<glm::mat4>(&v)) return *m;
        break;
    case UniformType::SAMPLER2D:
        // A null texture still matches, so it comes back as a null reference and not as monostate.
        if (auto* t = std::get_if<TextureRef>(&v)) return *t;
        break;
    }
    return {};
}

} // namespace eng
