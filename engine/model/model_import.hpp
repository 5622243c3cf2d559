// ModelImport: model files (.glb, .gltf, .fbx) loaded once per file through
// the content folders and instanced per use. A missing or broken file gives
// null and one warning. A named .fbx that is missing (or fails to load)
// is replaced by the .glb of the same stem.
#pragma once
#include <memory>
#include <string>

#include "engine/model/model_scene.hpp"

namespace eng {

class ModelImport {
public:
    // path is relative to the content root ("models/x.glb").
    static ModelSceneRef load(const std::string& path);
    static std::unique_ptr<Node3D> instance(const std::string& path);
    // A file by its own path, not cached (tools and tests).
    static ModelSceneRef load_file(const std::string& file, std::string& error);
    static void clear_cache();
};

} // namespace eng
