// CanvasMaterial: a 2D shader by name (the file "shaders/<name>.glsl", in
// the same form as the 3D shaders with only a fragment stage used) and the
// uniform values set on it. A uniform left unset keeps the default written
// in the file; the backend compiles the shader and binds the values.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include <glm/glm.hpp>

namespace eng {

class CanvasMaterial {
  public:
    using Value = std::variant<float, int, glm::vec2, glm::vec3, glm::vec4>;

    explicit CanvasMaterial(std::string shader) : _shader(std::move(shader)) {}

    const std::string& shader() const { return _shader; }
    void set_uniform(const std::string& name, const Value& v) { _values[name] = v; }
    void set_uniform(const std::string& name, double v) { _values[name] = float(v); }
    // The set value, or none.
    const Value* uniform(const std::string& name) const;
    const std::map<std::string, Value>& values() const { return _values; }

  private:
    std::string _shader;
    std::map<std::string, Value> _values;
};

using CanvasMaterialRef = std::shared_ptr<CanvasMaterial>;

} // namespace eng
