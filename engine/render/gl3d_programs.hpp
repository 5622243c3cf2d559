// Gl3dPrograms: GL programs of 3D shaders (the built-in inputs added in front
// of the source), cached by shader id, with uniform locations; a shader that
// fails to compile is reported once and drawn with the fallback program.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene3d/shader.hpp"

namespace eng {

struct Gl3dProgram {
    unsigned id = 0;
    // Built-in uniforms.
    int model = -1, view = -1, projection = -1, camera = -1, time = -1, viewport = -1, transparency = -1;
    int fog_color = -1, fog_params = -1, premul = -1;
    // Locations of the shader's declared uniforms, in its declaration order.
    std::vector<int> locations;
};

class Gl3dPrograms {
public:
    Gl3dPrograms() = default;
    ~Gl3dPrograms();
    Gl3dPrograms(const Gl3dPrograms&) = delete;
    Gl3dPrograms& operator=(const Gl3dPrograms&) = delete;

    // The program of a shader, or the fallback one (null shader, missing file,
    // failed compile). Never null once the fallback compiled.
    const Gl3dProgram* get(const Shader* shader);
    const Gl3dProgram* fallback();

    // A plain program from complete sources (post effects); 0 on failure.
    static unsigned build(const std::string& vs, const std::string& fs, std::string* error = nullptr);

private:
    const Gl3dProgram* compile(const Shader& shader, std::string& err);
    std::unordered_map<std::uint64_t, Gl3dProgram> _programs;
    std::unordered_map<std::uint64_t, bool> _failed;
    Gl3dProgram _fallback;
    bool _fallback_tried = false;
};

} // namespace eng
