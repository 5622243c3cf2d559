// GltfWriter: builds a glTF 2.0 document with its one buffer embedded as a
// data URI, for the generated models. Accessors are float or unsigned short;
// the same calls always give the same bytes. Every generator that writes
// models (hero figures, map props) goes through it.
#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gltf {

class GltfWriter {
  public:
    using Json = nlohmann::ordered_json;
    Json doc;

    GltfWriter();
    // Float data: `type` is "SCALAR", "VEC2", "VEC3", "VEC4" or "MAT4". Position
    // accessors (`bounds`) carry their min and max.
    int floats(const std::vector<float>& v, const char* type, bool bounds = false, int target = 0);
    // Unsigned short data (indices with target 34963, joint ids with none).
    int ushorts(const std::vector<std::uint16_t>& v, const char* type, int target = 0);
    // Unsigned int data (indices of meshes past 65535 vertices).
    int uints(const std::vector<std::uint32_t>& v, const char* type, int target = 0);
    // A PNG in the buffer as an image, a texture and its sampler.
    int png_texture(const std::vector<std::uint8_t>& png);
    int add(const char* array, Json item);
    // A .gltf file with the buffer as a data URI, or with `binary` a .glb
    // container holding the buffer as its second chunk.
    bool write(const std::filesystem::path& path, bool binary = false) const;

  private:
    int view(const void* data, std::size_t bytes, int target);
    std::vector<std::uint8_t> _bytes;
};

} // namespace gltf
