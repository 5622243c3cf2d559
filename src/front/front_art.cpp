// FrontArt lookups.
#include "front/front_art.hpp"

#include <map>

#include "engine/io/content.hpp"

namespace tol {

namespace {
// Serves pictures from one cache keyed by content path, which get() and file() share.
std::map<std::string, std::shared_ptr<eng::Texture>> g_cache;
}

std::shared_ptr<eng::Texture> FrontArt::file(const std::string& rel) {
    auto it = g_cache.find(rel);
    if (it != g_cache.end()) return it->second;
    std::shared_ptr<eng::Texture> tex;
    if (eng::Content::exists(rel)) tex = eng::Texture::load(rel);
    g_cache[rel] = tex;
    return tex;
}

std::shared_ptr<eng::Texture> FrontArt::get(const std::string& name) {
    return file(std::string(DIR) + name + ".png");
}

// Drops only the cache's references; a texture a caller still holds stays alive through its
// shared_ptr.
void FrontArt::reset() {
    g_cache.clear();
}

} // namespace tol
