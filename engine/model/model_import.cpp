// Model cache and format choice.
#include "engine/model/model_import.hpp"

#include <map>
#include <mutex>

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/io/content.hpp"
#include "engine/model/fbx_loader.hpp"
#include "engine/model/gltf_loader.hpp"

namespace eng {

namespace {
// Turns a model path into a shared scene: the path is normalized into a cache key, resolved to a
// file, parsed by the loader its extension selects, then stored. This mutex guards the cache map
// and is released while a file is parsed, so a slow load does not block lookups of other models.
std::mutex g_mu;
std::map<std::string, ModelSceneRef>& cache() {
    static std::map<std::string, ModelSceneRef> c;
    return c;
}

// A dot before the last slash belongs to a folder name, so "a.b/fox" gives "" while "a/Fox.GLB"
// gives ".glb".
std::string extension(const std::string& p) {
    std::size_t dot = p.rfind('.');
    std::size_t slash = p.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return to_lower(p.substr(dot));
}
} // namespace

ModelSceneRef ModelImport::load_file(const std::string& file, std::string& error) {
    std::string ext = extension(file);
    if (ext == ".glb" || ext == ".gltf") return GltfLoader::load(file, error);
    if (ext == ".fbx") return FbxLoader::load(file, error);
    error = "unknown model format";
    return nullptr;
}

ModelSceneRef ModelImport::load(const std::string& path) {
    std::string key = Content::normalize(path);
    {
        std::lock_guard<std::mutex> lock(g_mu);
        auto it = cache().find(key);
        // A hit may be null, which means an earlier load of this key failed.
        if (it != cache().end()) return it->second;
    }
    ModelSceneRef scene;
    std::string error, file = Content::resolve(key);
    if (!file.empty()) {
        scene = load_file(file, error);
        if (!scene) warn("[model] cannot load '", path, "': ", error);
    }
    // Reached when the .fbx is missing and also when it exists but failed to load.
    if (!scene && extension(key) == ".fbx") {
        // Drops the four characters of ".fbx", so "a/fox.fbx" becomes "a/fox.glb".
        std::string glb = key.substr(0, key.size() - 4) + ".glb";
        std::string gfile = Content::resolve(glb);
        if (!gfile.empty()) {
            scene = load_file(gfile, error);
            if (!scene) warn("[model] cannot load '", glb, "': ", error);
        } else if (file.empty()) {
            warn("[model] missing model '", path, "' (and '", glb, "')");
        }
    } else if (file.empty()) {
        warn("[model] missing model '", path, "'");
    }
    std::lock_guard<std::mutex> lock(g_mu);
    // A .glb fallback is stored under the requested .fbx key, not its own.
    cache()[key] = scene; // failures too, so they warn once
    return scene;
}

std::unique_ptr<Node3D> ModelImport::instance(const std::string& path) {
    ModelSceneRef s = load(path);
    return s ? s->instance() : nullptr;
}

void ModelImport::clear_cache() {
    std::lock_guard<std::mutex> lock(g_mu);
    // Remembered failures go too, so the next load tries the files again.
    cache().clear();
}

} // namespace eng
