// The settings a creature model view is built from.
#pragma once
#include <optional>
#include <string>

namespace tol {

struct MonsterModelDef {
    std::string path;    // model file
    double height = 1.0; // metres the model is scaled to
    std::string attack = "Punch_Attack";
    std::string tint = "#ffffff";
    bool own = false; // carries its own colouring: no planet look
    std::optional<double> sat;
    std::optional<double> pulse;
};

} // namespace tol
