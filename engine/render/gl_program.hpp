// Compiling and linking GLSL programs, shared by the canvas and 3D renderers.
#pragma once
#include <string>

namespace eng {

// Builds a program from vertex and fragment source; 0 and an error text
// naming the failing stage on failure. Needs a current GL context.
unsigned gl_build_program(const std::string& vertex, const std::string& fragment, std::string& error);

} // namespace eng
