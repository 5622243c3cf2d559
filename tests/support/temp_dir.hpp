// TempDir: a fresh folder under the system's temporary folder, removed with
// everything in it when the object goes.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace eng::test {

class TempDir {
  public:
    // The folder's name starts with `prefix`; the rest makes it unique.
    explicit TempDir(const std::string& prefix = "tol-test-") {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = ".";
        std::string tmpl = (base / (prefix + "XXXXXX")).string();
        if (::mkdtemp(tmpl.data()))
            path = tmpl;
        else
            ADD_FAILURE() << "cannot make a temporary folder like " << tmpl;
    }
    ~TempDir() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string str() const { return path.string(); }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const { return (path / name).string(); }
    // Writes `text` to `rel` inside the folder, making the folders on the way.
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::path p = path / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    std::filesystem::path path;
};

} // namespace eng::test
