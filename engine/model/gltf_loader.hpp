// glTF loading (.glb and .gltf) into a model description. Buffers and
// images come only from data URIs, the binary chunk, or files in the
// model's own folder; every accessor is bounds-checked.
#pragma once
#include <string>

#include "engine/model/model_scene.hpp"

namespace eng {

class GltfLoader {
public:
    // null (and error set) when the file cannot be read or is malformed.
    static std::shared_ptr<ModelScene> load(const std::string& file, std::string& error);
};

} // namespace eng
