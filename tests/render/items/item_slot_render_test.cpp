// Item cells drawn on llvmpipe: the tier frames of tiers 3 and 5, an empty
// cell showing its slot hint, and a weapon with and without its pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../unit/window_kit/kit_fixture.hpp"
#include "engine/canvas/canvas_layer.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/ui/control.hpp"
#include "support/render_fixture.hpp"
#include "ui/item_slot.hpp"
#include "ui/painted_icons.hpp"
#include "ui/ui_theme.hpp"

using tol::UITheme;
using tol::testing::FakeFiles;

namespace {

constexpr int W = 400, H = 96, CELL = 64, TOP = 16;

// A colour of the theme as drawn over the black clear colour.
eng::test::Px on_black(eng::Color c) {
    return {int(c.r * c.a * 255.0f + 0.5f), int(c.g * c.a * 255.0f + 0.5f), int(c.b * c.a * 255.0f + 0.5f)};
}

// `top` at its opacity over the opaque `under`.
eng::test::Px over(eng::Color top, eng::test::Px under) {
    auto mix = [&](float t, int u) { return int(t * top.a * 255.0f + u * (1.0f - top.a) + 0.5f); };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b)};
}

class ItemSlotRender : public eng::test::OffscreenRenderTest<W, H, 12> {
  protected:
    int x_of(int i) const { return 8 + i * 80; }
    tol::ItemSlot* cell(int i, const tol::ItemRecord& it, const std::string& hint = "") {
        auto* c = _root->add<tol::ItemSlot>();
        c->set_position({float(x_of(i)), float(TOP)});
        c->set_size({float(CELL), float(CELL)});
        c->set_item(it);
        c->slot_hint = hint;
        return c;
    }
    void setup() {
        eng::CanvasView::set_size({float(W), float(H)});
        auto* layer = scene->add<eng::CanvasLayer>("Cells");
        _root = layer->add<eng::Control>("Root");
        _root->set_theme(UITheme::get_theme());
        _root->set_size({float(W), float(H)});
    }
    void draw(const std::string& name) {
        tree.frame(1.0 / 60.0);
        render();
        const std::string dir = eng::test::out_path("test-artifacts");
        std::filesystem::create_directories(dir);
        eng::save_png(dir + "/" + name, shot);
    }
    eng::Control* _root = nullptr;
};

TEST_F(ItemSlotRender, TierFramesEmptyHintAndWeaponPictures) {
    FakeFiles files;
    // Only the tier 3 weapon has pictures: a red sword over a blue shield.
    files.picture("art/icons/items/icon_terran_t3_sword_plasma.png", 16, 16, 230, 30, 30);
    files.picture("art/icons/items/icon_terran_t3_shield_bulwark.png", 16, 16, 30, 30, 230);
    tol::PaintedIcons::view_race = "terran";
    tol::PaintedIcons::view_weapon = "sword_shield";
    setup();
    cell(0, {{"slot", "chest"}, {"set", "nova"}, {"tier", 3}});
    cell(1, {{"slot", "chest"}, {"set", "nova"}, {"tier", 5}});
    cell(2, eng::Json::object(), "helmet");
    cell(3, {{"slot", "weapon"}, {"tier", 3}});
    cell(4, {{"slot", "weapon"}, {"tier", 2}});
    draw("item_cells.png");

    const int mid = TOP + CELL / 2;
    for (int tier : {3, 5}) {
        const int x = x_of(tier == 3 ? 0 : 1);
        const eng::Color tc = UITheme::tier_color(tier);
        const eng::Color fill = UITheme::BG_INSET.lerp(tc, 0.1f + 0.04f * float(tier));
        const eng::test::Px bg = on_black(fill);
        EXPECT_PX(x + 1, mid, on_black(tc).r, on_black(tc).g, on_black(tc).b);
        EXPECT_PX(x + 7, TOP + 46, bg.r, bg.g, bg.b);
        // The inner frame 3 px in only from tier 4 on.
        const eng::test::Px inner = tier >= 4 ? over(eng::Color(tc.r, tc.g, tc.b, 0.35f), bg) : bg;
        EXPECT_PX(x + 3, mid, inner.r, inner.g, inner.b);
        // The chest glyph in the set colour.
        const eng::test::Px set = on_black(UITheme::SET_COLORS.at("nova"));
        EXPECT_PX(x + 26, mid, set.r, set.g, set.b);
    }

    // Empty: a 1 px dim border and the helmet's dome in faint white.
    const eng::test::Px inset = on_black(UITheme::BG_INSET);
    const eng::test::Px rim = over(UITheme::BORDER_DIM, inset);
    EXPECT_PX(x_of(2), mid, rim.r, rim.g, rim.b);
    EXPECT_PX(x_of(2) + 2, mid, inset.r, inset.g, inset.b);
    const eng::test::Px dome = over(tol::ItemSlot::EMPTY_GLYPH, inset);
    const int glyph = int(CELL * 0.18f);
    EXPECT_PX(x_of(2) + CELL / 2, TOP + glyph + int((CELL - 2 * glyph) * 0.3f), dome.r, dome.g, dome.b);

    // With pictures: the shield's box lower right, the sword's upper left.
    EXPECT_PX(x_of(3) + 58, TOP + 58, 30, 30, 230);
    EXPECT_PX(x_of(3) + 20, TOP + 20, 230, 30, 30);
    // Without: the sword glyph in the tier colour along the blade, beside its highlight.
    const eng::test::Px t2 = on_black(UITheme::tier_color(2));
    const float g0 = CELL * 0.18f, gs = CELL - 2 * g0;
    const int bx = x_of(4) + int(g0 + gs * 0.61f + 2.0f), by = TOP + int(g0 + gs * 0.39f + 2.0f);
    EXPECT_PX(bx, by, t2.r, t2.g, t2.b);
}

} // namespace
