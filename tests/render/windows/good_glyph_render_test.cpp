// The premium windows' painted pieces on llvmpipe: a goods glyph writes its
// count only above one and pales when dimmed; the bar's fill is never
// narrower than 8 px once above zero and never wider than the bar.
#include <gtest/gtest.h>

#include <algorithm>

#include "../ui/ui_render_fixture.hpp"
#include "ui/ui_theme.hpp"
#include "windows/windows.hpp"

using eng::test::Px;

namespace {

using GoodGlyph = UiRenderBase<200, 120>;

int brightest(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int best = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Px p = eng::test::px(img, x, y);
            best = std::max({best, p.r, p.g, p.b});
        }
    return best;
}

tol::GoodGlyph* glyph(eng::Node* root, float x, long long amount, bool dim) {
    auto* g = root->add<tol::GoodGlyph>();
    g->good = "XP";
    g->col = eng::Color::from_hex("5dff9a");
    g->amount = amount;
    g->dim = dim;
    g->set_rect(eng::Rect2(x, 10.0f, 52.0f, 52.0f));
    return g;
}

TEST_F(GoodGlyph, CountShowsAboveOneAndDimmingPales) {
    auto* root = scene->add<eng::Control>("Root");
    root->set_theme(tol::UITheme::get_theme());
    root->set_rect(eng::Rect2(0, 0, 200, 120));
    glyph(root, 10.0f, 1, false);
    glyph(root, 70.0f, 1500, false);
    glyph(root, 130.0f, 1500, true);
    render();
    // The count's corner: white text only where the amount is above one.
    const int corner_one = brightest(shot, 10 + 34, 10 + 40, 10 + 50, 10 + 50);
    const int corner_many = brightest(shot, 70 + 34, 10 + 40, 70 + 50, 10 + 50);
    EXPECT_LT(corner_one, 120);
    EXPECT_GT(corner_many, 200);
    // The tag across the middle: the dimmed glyph is clearly paler.
    const int tag = brightest(shot, 70 + 10, 10 + 14, 70 + 42, 10 + 30);
    const int tag_dim = brightest(shot, 130 + 10, 10 + 14, 130 + 42, 10 + 30);
    EXPECT_GT(tag, 180);
    EXPECT_LT(tag_dim, tag * 0.7);
    EXPECT_GT(brightest(shot, 130 + 34, 10 + 40, 130 + 50, 10 + 50), 60) << "a dimmed count still shows";
}

using MonetBar = UiRenderBase<200, 80>;

TEST_F(MonetBar, FillIsAtLeastEightPixelsAndAtMostTheBar) {
    auto* root = scene->add<eng::Control>("Root");
    root->set_theme(tol::UITheme::get_theme());
    root->set_rect(eng::Rect2(0, 0, 200, 80));
    const double fracs[] = {0.0, 0.001, 1.7};
    for (int i = 0; i < 3; ++i) {
        auto b = tol::MonetWindow::bar(fracs[i], eng::Color(1, 0, 0));
        b->set_rect(eng::Rect2(20.0f, 10.0f + 22.0f * float(i), 100.0f, 14.0f));
        root->add_child(std::move(b));
    }
    render();
    auto red = [&](int x, int row) {
        const Px p = at(x, 10 + 22 * row + 7);
        return p.r > 150 && p.g < 80;
    };
    EXPECT_FALSE(red(24, 0)) << "no fill at 0";
    EXPECT_TRUE(red(24, 1));
    EXPECT_FALSE(red(32, 1)) << "the least fill is 8 px";
    EXPECT_TRUE(red(24, 2));
    EXPECT_TRUE(red(115, 2));
    EXPECT_FALSE(red(125, 2)) << "nothing past the bar";
    EXPECT_EQ(tol::MonetBar::fill_width(0.001, 100.0f), 8.0f);
    EXPECT_EQ(tol::MonetBar::fill_width(1.7, 100.0f), 100.0f);
    EXPECT_EQ(tol::MonetBar::fill_width(0.5, 100.0f), 50.0f);
}

} // namespace
