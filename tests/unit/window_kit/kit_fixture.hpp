// Shared fixture of the window kit tests: a content set of our own making
// (only the pictures a test writes), and the run-wide caches forgotten.
#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "engine/canvas/font.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/io/content.hpp"
#include "engine/io/image.hpp"
#include "scene/launch.hpp"
#include "support/temp_dir.hpp"
#include "ui/painted_icons.hpp"
#include "ui/potion_catalog.hpp"
#include "ui/ui_theme.hpp"

namespace tol::testing {

// Packaged data stays; the generated pictures are replaced by a folder the
// test fills.
class FakeFiles {
  public:
    explicit FakeFiles(std::vector<std::string> args = {}) {
        // The fonts come from the generated overlay too: read them first.
        eng::Font::default_font();
        eng::Font::default_bold();
        eng::Content::clear_overlays();
        eng::Content::add_overlay(dir.str());
        Launch::reset();
        Launch::debug_build = false;
        Launch::set_user_args(std::move(args));
        forget();
    }
    ~FakeFiles() {
        forget();
        Launch::reset();
        Launch::set_user_args({});
        eng::Content::reset_to_defaults();
    }
    static void forget() {
        UITheme::reset();
        PaintedIcons::reset();
        PotionCatalog::reset();
        eng::Texture::clear_cache();
    }
    // A w x h picture of one colour at a content path.
    void picture(const std::string& rel, int w, int h, std::uint8_t r = 200, std::uint8_t g = 200,
                 std::uint8_t b = 200, std::uint8_t a = 255) {
        eng::Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = img.pixel(x, y);
                p[0] = r, p[1] = g, p[2] = b, p[3] = a;
            }
        save(rel, img);
    }
    void save(const std::string& rel, const eng::Image& img) {
        std::filesystem::create_directories((dir.path / rel).parent_path());
        ASSERT_EQ(eng::save_png(dir.file(rel), img), "");
    }
    void text(const std::string& rel, const std::string& body) {
        std::filesystem::create_directories((dir.path / rel).parent_path());
        std::ofstream(dir.file(rel)) << body;
    }
    void remove(const std::string& rel) { std::filesystem::remove(dir.path / rel); }

    eng::test::TempDir dir{"tol-kit-"};
};

} // namespace tol::testing
