// Fuzz harness: mounting a downloaded content pack (eng::ContentPack::mount,
// a zip file through libzip). Whatever the bytes, nothing is written outside
// the unpack folder; a refused pack leaves no folder and no overlay behind,
// and a mounted one holds only regular files under relative content paths.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/io/content.hpp"
#include "engine/io/content_pack.hpp"
#include "fuzz/scratch_dir.hpp"

namespace fs = std::filesystem;

namespace {

void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ScratchDir scratch;
    const std::string zip = scratch.write("in/pack.zip", data, size);
    const fs::path unpack = scratch.path / "in" / "files";
    eng::Content::clear_overlays();
    const std::string err = eng::ContentPack::mount(zip, unpack.string());
    const auto overlays = eng::Content::overlays();
    if (!err.empty()) {
        if (fs::exists(unpack)) fail("a refused pack left its folder", err);
        if (!overlays.empty()) fail("a refused pack was mounted", err);
    } else if (overlays.size() != 1) {
        fail("a mounted pack is not the one overlay", unpack.string());
    }
    // Only the input and the unpack folder may exist in the scratch folder.
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(scratch.path, ec)) {
        const fs::path p = e.path().lexically_normal();
        if (p == scratch.path / "in" || p == fs::path(zip)) continue;
        const std::string rel = p.lexically_relative(unpack).string();
        if (rel.empty() || *fs::path(rel).begin() == "..")
            fail("a file outside the unpack folder", p.string());
        if (e.is_symlink(ec)) fail("a link in the unpack folder", p.string());
        if (!e.is_directory(ec) && eng::Content::normalize(rel) != rel) fail("a file at a bad path", rel);
    }
    eng::Content::clear_overlays();
    return 0;
}
