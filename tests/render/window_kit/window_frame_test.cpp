// The window frame drawn on llvmpipe, flat and with painted skins of known
// colours: the panel's nine-slice edge band, its fill and the title bar.
#include <gtest/gtest.h>

#include "../../unit/window_kit/kit_fixture.hpp"
#include "engine/canvas/canvas_layer.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/gui.hpp"
#include "standin/placeholder_window.hpp"
#include "support/render_fixture.hpp"

using tol::testing::FakeFiles;

namespace {

constexpr int W = 480, H = 320;

class WindowFrame : public eng::test::OffscreenRenderTest<W, H, 10> {
  protected:
    // A stand-in window with tabs opened in a themed root and drawn once its tween ended.
    tol::UiWindow* show_bag() {
        eng::CanvasView::set_size({float(W), float(H)});
        auto* layer = scene->add<eng::CanvasLayer>("Windows");
        auto* root = layer->add<eng::Control>("Root");
        root->set_theme(tol::UITheme::get_theme());
        root->set_size({float(W), float(H)});
        auto w = tol::make_placeholder_window("skills");
        w->window_id = "skills";
        tol::UiWindow* bag = root->add_child(std::move(w));
        bag->open_window();
        for (int i = 0; i < 30; ++i)
            tree.frame(1.0 / 60.0);
        if (eng::Gui* g = eng::Gui::find(&tree)) g->update_layout();
        render();
        return bag;
    }
    void save(const std::string& name) {
        const std::string dir = eng::test::out_path("test-artifacts");
        std::filesystem::create_directories(dir);
        eng::save_png(dir + "/" + name, shot);
    }
};

// A 448 x 448 panel picture: a 40-pixel band of one colour around another.
eng::Image banded_panel() {
    eng::Image img(448, 448);
    for (int y = 0; y < 448; ++y)
        for (int x = 0; x < 448; ++x) {
            const bool band = x < 40 || y < 40 || x >= 408 || y >= 408;
            std::uint8_t* p = img.pixel(x, y);
            p[0] = band ? 200 : 40, p[1] = 40, p[2] = band ? 40 : 200, p[3] = 255;
        }
    return img;
}

TEST_F(WindowFrame, FlatStyles) {
    FakeFiles files({"--flat-ui"});
    tol::UiWindow* bag = show_bag();
    save("window_flat.png");
    const glm::ivec2 o(bag->position());
    const glm::ivec2 mid(o.x + int(bag->size().x) / 2, o.y + int(bag->size().y) / 2);
    // Fill: BG (0.055, 0.06, 0.12) at 0.97 over black.
    EXPECT_PX(mid.x, mid.y + 40, 14, 15, 30);
    EXPECT_PX(o.x + 5, mid.y, 14, 15, 30);
    // Title bar: BG_TITLE.
    const eng::Rect2 t = bag->title_bar->global_rect();
    EXPECT_PX(int(t.position.x + t.size.x * 0.6f), int(t.position.y + 3), 23, 26, 48);
    // Outside the window: the shadow darkens nothing that is already black.
    EXPECT_PX(2, 2, 0, 0, 0);
}

TEST_F(WindowFrame, PaintedSkinsSliceTheirPictures) {
    FakeFiles files;
    files.save(std::string(tol::UITheme::SKIN_DIR) + "ui_window_panel.png", banded_panel());
    files.picture(std::string(tol::UITheme::SKIN_DIR) + "ui_title_bar.png", 288, 96, 40, 200, 40);
    tol::UiWindow* bag = show_bag();
    save("window_painted.png");
    const glm::ivec2 o(bag->position());
    const int mid_y = o.y + int(bag->size().y) / 2;
    // Scaled by 0.25 the band is 10 pixels wide and the corners keep it.
    EXPECT_PX(o.x + 4, mid_y, 200, 40, 40);
    EXPECT_PX(o.x + int(bag->size().x) - 5, mid_y, 200, 40, 40);
    EXPECT_PX(o.x + 4, o.y + int(bag->size().y) - 5, 200, 40, 40);
    // Inside the band the fill, not a stretched band.
    EXPECT_PX(o.x + 16, mid_y, 40, 40, 200);
    EXPECT_PX(o.x + int(bag->size().x) / 2, mid_y + 40, 40, 40, 200);
    const eng::Rect2 t = bag->title_bar->global_rect();
    EXPECT_PX(int(t.position.x + t.size.x * 0.6f), int(t.position.y + 3), 40, 200, 40);
}

} // namespace
