// The stand-in prop models: the prop kit, the fab sets, map-own models and
// the walk pieces, each built from simple solids.
#pragma once
#include <string>
#include <vector>

#include "solid_model.hpp"

namespace assetgen {

struct ModelFile {
    std::string path; // below the content folder
    SolidModel model;
};

// Every model file the maps draw from, in a fixed order.
std::vector<ModelFile> prop_models();

} // namespace assetgen
