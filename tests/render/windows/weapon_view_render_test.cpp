// The forge's WeaponView drawn on llvmpipe at +0, +7, +10 and +12 with its
// clock stopped: the glow reaches past the picture's square only from +7,
// sparks change the square from +10, and the motes of +12 rise outside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/image.hpp"
#include "engine/ui/control.hpp"
#include "support/render_fixture.hpp"
#include "ui/ui_theme.hpp"
#include "windows/windows.hpp"

using eng::test::Px;

namespace {

constexpr int W = 160, H = 160, SIZE = 150;

class WeaponView : public eng::test::OffscreenRenderTest<W, H, 10> {
  protected:
    // The view at that level, drawn with its clock at 0.
    eng::Image draw(int level) {
        if (_view) _view->queue_free();
        tree.frame(0.0);
        auto* root = scene->add<eng::Control>("Root");
        root->set_theme(tol::UITheme::get_theme());
        _view = root->add<tol::WeaponView>();
        _view->set_position({0.0f, 0.0f});
        _view->set_size({float(SIZE), float(SIZE)});
        _view->set_piece(3, level, "weapon");
        _view->t = 0.0;
        render();
        const std::string dir = eng::test::out_path("test-artifacts");
        std::filesystem::create_directories(dir);
        eng::save_png(dir + "/weapon_view_" + std::to_string(level) + ".png", shot);
        return shot;
    }
    // Pixels of the band 3 to 12 px outside the centred 88 px square that
    // differ from the inset box's colour at the band's outer edge.
    static int band_lit(const eng::Image& img) {
        const int lo = (SIZE - 88) / 2, hi = lo + 88;
        const Px bg = eng::test::px(img, lo - 14, SIZE / 2);
        int n = 0;
        for (int y = lo - 12; y < hi + 12; ++y)
            for (int x = lo - 12; x < hi + 12; ++x) {
                const bool inside = x >= lo - 3 && x < hi + 3 && y >= lo - 3 && y < hi + 3;
                if (inside || y > hi) continue; // the level tag sits below the square
                if (!eng::test::px_near(eng::test::px(img, x, y), bg, 12)) ++n;
            }
        return n;
    }
    static int differ(const eng::Image& a, const eng::Image& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!eng::test::px_near(eng::test::px(a, x, y), eng::test::px(b, x, y), 12)) ++n;
        return n;
    }
    tol::WeaponView* _view = nullptr;
};

TEST_F(WeaponView, GlowSparksAndMotesByLevel) {
    const eng::Image plain = draw(0);
    const eng::Image blue = draw(7);
    const eng::Image nine = draw(9);
    const eng::Image gold = draw(10);
    const eng::Image prism = draw(12);
    EXPECT_EQ(band_lit(plain), 0);
    EXPECT_GT(band_lit(blue), 20);
    // From +10 the square itself changes (sparks, stronger glow).
    const int lo = (SIZE - 88) / 2;
    EXPECT_GT(differ(nine, gold, lo, lo, lo + 88, lo + 88), 5);
    // Mote 0 starts 8 px above the bottom at x 12, far from the square: only +12 has it.
    EXPECT_TRUE(
        eng::test::px_near(eng::test::px(gold, 12, SIZE - 8), eng::test::px(plain, 12, SIZE - 8), 12));
    EXPECT_FALSE(
        eng::test::px_near(eng::test::px(prism, 12, SIZE - 8), eng::test::px(plain, 12, SIZE - 8), 12));
}

} // namespace
