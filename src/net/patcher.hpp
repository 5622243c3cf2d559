// Patcher: the run-wide service that, at start and before anything reads
// content, brings a release build's content up to date: it fetches the
// manifest, downloads a newer pack for this base, checks its size and
// SHA-256 digest before storing it in the per-user `patches` folder, and
// mounts the stored pack above the packaged files. The front end reads
// `label` and `message` as metadata of the node "Patcher".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/node.hpp"

namespace eng {
class SceneTree;
}

namespace tol {

class Patcher : public eng::Node {
  public:
    static constexpr const char* BUILD_FILE = "data/build.json";
    static constexpr const char* PATCH_CFG = "data/patch.json";
    static constexpr const char* DIR = "patches";
    static constexpr const char* STATE = "patches/state.json";
    // The stored pack's files, unpacked for the content overlay.
    static constexpr const char* UNPACK_DIR = "patch_files";
    static constexpr const char* PACK_EXT = ".zip";
    static constexpr int MANIFEST_TIMEOUT_MS = 4000;
    static constexpr std::size_t MANIFEST_MAX = 65536;
    static constexpr std::int64_t MAX_PATCH = 314572800;
    static constexpr const char* NO_PATCH_ARG = "--no-patch";
    static constexpr const char* URL_ARG = "--patch-url=";

    // Makes the service under the tree's root and runs it to completion.
    static Patcher* create(eng::SceneTree& tree, const std::vector<std::string>& user_args);
    static Patcher* get();

    Patcher();
    ~Patcher() override;

    // Every step, blocking; no failure stops the game.
    void start(const std::vector<std::string>& user_args);
    // "dev build", or "build %d" and " patch %d" when one is loaded.
    std::string label() const;

    std::string base = "dev";
    std::int64_t build = 0;
    std::int64_t patch_n = 0;
    std::string message;
    // The platform entry of the manifest to use (tests flip it).
    bool android = false;

  private:
    void check(const eng::Json& manifest, const std::string& manifest_url, const eng::Json& state);
    void load(const eng::Json& state);
    void wipe();
    void publish();
    std::string dir() const;
};

} // namespace tol
