// FBX loading through Assimp into a model description (nodes, meshes,
// materials, one skeleton from the bones, skins, clips). Textures are taken
// only from the file itself or from beside it.
#pragma once
#include <string>

#include "engine/model/model_scene.hpp"

namespace eng {

class FbxLoader {
public:
    // null (and error set) when Assimp is missing or the file does not load.
    static std::shared_ptr<ModelScene> load(const std::string& file, std::string& error);
};

} // namespace eng
