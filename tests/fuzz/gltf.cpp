// Fuzz harness: glTF model loading (.glb and .gltf text) through
// eng::GltfLoader, which reads from a file: each input is written to a
// scratch folder first. What loads is also instanced into a node tree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/model/gltf_loader.hpp"
#include "fuzz/scratch_dir.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::log_set_quiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchDir dir;
    std::string file = dir.write("model.glb", data, size);
    std::string error;
    auto scene = eng::GltfLoader::load(file, error);
    if (!scene) {
        if (error.empty()) {
            std::fprintf(stderr, "refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    for (std::size_t i = 0; i < scene->nodes.size(); ++i)
        scene->path_of(static_cast<int>(i));
    std::unique_ptr<eng::Node3D> root = scene->instance();
    if (!root) {
        std::fprintf(stderr, "a loaded model gives no instance\n");
        std::abort();
    }
    return 0;
}
