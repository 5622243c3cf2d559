/*
 * Checks the entry names of an archive, writes its files to a folder and only then makes that
 * folder visible through Content. Failures travel up as texts, and mount removes the folder when
 * unpack reports one. The archive handle outlives each entry handle, because unpack closes its
 * entries before mount lets go of the archive.
 */
#include "engine/io/content_pack.hpp"

#include <zip.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/file_util.hpp"
#include "engine/io/content.hpp"

namespace eng {

namespace {
namespace fs = std::filesystem;

struct ZipCloser {
    // zip_discard closes the archive without writing anything back to it.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::string unpack(zip_t* z, const fs::path& dir) {
    const zip_int64_t count = zip_get_num_entries(z, 0);
    // Every name is checked before anything is written.
    std::vector<std::pair<zip_uint64_t, std::string>> files;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw) return "an entry without a name";
        std::string name = raw;
        const bool folder = !name.empty() && name.back() == '/';
        if (folder) name.pop_back();
        std::string rel = Content::normalize(name);
        // Names that normalize would change are refused too, not repaired: "data/" loses its one
        // slash above and passes, while "./a" and "a//b" do not.
        if (rel.empty() || rel != name)
            return "entry \"" + std::string(raw) + "\" is not a relative content path";
        // Folder entries are only checked; folders are made from the files' own paths, so an empty
        // one is not created.
        if (!folder) files.emplace_back(static_cast<zip_uint64_t>(i), rel);
    }
    std::vector<char> buf(1 << 16);
    for (auto& [index, rel] : files) {
        fs::path out = dir / rel;
        std::error_code ec;
        fs::create_directories(out.parent_path(), ec);
        if (ec) return "cannot make the folder for " + rel;
        std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(z, index, 0));
        if (!f) return "cannot read entry " + rel;
        std::string data;
        for (;;) {
            zip_int64_t n = zip_fread(f.get(), buf.data(), buf.size());
            if (n < 0) return "cannot read entry " + rel;
            if (n == 0) break;
            data.append(buf.data(), static_cast<std::size_t>(n));
        }
        std::string err = write_file_atomic(out.string(), data);
        if (!err.empty()) return err;
    }
    return "";
}
} // namespace

std::string ContentPack::mount(const std::string& zip_path, const std::string& unpack_dir) {
    std::error_code ec;
    // Files left from an earlier pack would otherwise show through the new overlay.
    fs::remove_all(unpack_dir, ec);
    int zerr = 0;
    std::unique_ptr<zip_t, ZipCloser> z(zip_open(zip_path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr));
    if (!z) return "not a readable zip file";
    if (!make_dirs(unpack_dir)) return "cannot make " + unpack_dir;
    std::string err = unpack(z.get(), unpack_dir);
    if (!err.empty()) {
        fs::remove_all(unpack_dir, ec);
        return err;
    }
    Content::add_overlay(unpack_dir);
    return "";
}

} // namespace eng
