// Writes a one-quad test model: a 2 x 2 m square in the xy plane facing +z,
// with TEXCOORD_0 running u 0..u_max from left to right (v 0 at the top) and
// TEXCOORD_1 the same mirrored (u_max..0), one material (index 0) and no
// images; tests add images, textures and samplers to the document. Pictures
// are PNG files written beside the model.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/image.hpp"
#include "engine/model/model.hpp"
#include "support/gltf_writer.hpp"

namespace anim3d_test {

inline nlohmann::json quad_json(eng::test::GltfBlob& b, float u_max = 1.0f) {
    namespace g = eng::test::gltf;
    std::vector<float> pos = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
    std::vector<float> nrm = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    std::vector<float> uv0 = {0, 0, u_max, 0, 0, 1, u_max, 1};
    std::vector<float> uv1 = {u_max, 0, 0, 0, u_max, 1, 0, 1};
    std::vector<std::uint16_t> idx = {0, 2, 3, 0, 3, 1};
    int a_pos = b.add(pos, g::FLOAT, "VEC3", 4, g::ARRAY_BUFFER);
    b.accessors[std::size_t(a_pos)]["min"] = {-1.0, -1.0, 0.0};
    b.accessors[std::size_t(a_pos)]["max"] = {1.0, 1.0, 0.0};
    nlohmann::json attrs = {{"POSITION", a_pos},
                            {"NORMAL", b.add(nrm, g::FLOAT, "VEC3", 4, g::ARRAY_BUFFER)},
                            {"TEXCOORD_0", b.add(uv0, g::FLOAT, "VEC2", 4, g::ARRAY_BUFFER)},
                            {"TEXCOORD_1", b.add(uv1, g::FLOAT, "VEC2", 4, g::ARRAY_BUFFER)}};
    int a_idx = b.add(idx, g::USHORT, "SCALAR", 6, g::ELEMENT_ARRAY_BUFFER);
    nlohmann::json j;
    j["asset"] = {{"version", "2.0"}};
    j["scene"] = 0;
    j["scenes"] = {{{"nodes", {0}}}};
    j["nodes"] = {{{"name", "Quad"}, {"mesh", 0}}};
    j["meshes"] = {{{"name", "Quad"}, {"primitives", {{{"attributes", attrs}, {"indices", a_idx}, {"material", 0}}}}}};
    j["materials"] = {{{"name", "Face"}}};
    return j;
}

// A w x h PNG at path from RGBA bytes, rows top first.
inline bool write_png(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
    eng::Image img(w, h);
    img.rgba = rgba;
    return eng::save_png(path, img).empty();
}

// j and b as dir/stem.gltf (+ .bin), loaded uncached.
inline eng::ModelSceneRef load_gltf(const std::filesystem::path& dir, const std::string& stem, const nlohmann::json& j,
                                    eng::test::GltfBlob b, std::string& err) {
    if (!eng::test::write_gltf(dir.string(), stem, j, b, stem + ".bin")) return err = "cannot write the model", nullptr;
    return eng::ModelImport::load_file((dir / (stem + ".gltf")).string(), err);
}

// The mesh of the first mesh node, or null.
inline eng::MeshRef first_mesh(const eng::ModelSceneRef& s) {
    if (s)
        for (const eng::ModelNode& n : s->nodes)
            if (n.mesh) return n.mesh;
    return nullptr;
}

} // namespace anim3d_test
