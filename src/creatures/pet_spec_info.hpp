// What the pets window shows of a species' spec at a star count.
#pragma once
#include <string>

#include "engine/core/color.hpp"

namespace tol {

struct PetSpecInfo {
    std::string id;
    std::string name;
    eng::Color color = eng::Color::white();
    std::string text; // the specialisation's description with its numbers filled in
    std::string pct;  // "+30 %"
};

} // namespace tol
