// Interface frames on llvmpipe, checked at pixels a fault would change.
#include "ui_render_fixture.hpp"

using namespace eng;

namespace {
std::shared_ptr<StyleBoxFlat> box(Color bg, Color border, float radius, float width) {
    auto s = std::make_shared<StyleBoxFlat>(bg);
    s->set_border_color(border);
    s->set_border_width_all(width);
    s->set_corner_radius_all(radius);
    s->set_content_margin_all(4);
    s->set_anti_aliased(false);
    return s;
}
} // namespace

using UiRender = UiRenderBase<320, 240>;

TEST_F(UiRender, PanelWithRoundedBorderedStyle) {
    auto* p = scene->add<Panel>();
    p->add_theme_stylebox_override("panel", box(Color(0, 0, 1), Color(1, 1, 1), 16, 3));
    p->set_rect(Rect2(20, 20, 160, 100));
    render();
    EXPECT_PX(100, 70, 0, 0, 255);   // the fill
    EXPECT_PX(21, 70, 255, 255, 255); // the left border
    EXPECT_PX(100, 118, 255, 255, 255); // the bottom border
    EXPECT_PX(100, 124, 0, 0, 0);     // below the panel
    EXPECT_PX(22, 22, 0, 0, 0);       // cut away by the rounded corner
    EXPECT_PX(177, 117, 0, 0, 0);
    EXPECT_PX(30, 70, 0, 0, 255);     // just inside the border
}

TEST_F(UiRender, ButtonDrawsEachStateWithItsOwnStyle) {
    auto theme = std::make_shared<Theme>();
    theme->set_stylebox("Button", "normal", box(Color(1, 0, 0), Color(0, 0, 0, 0), 0, 0));
    theme->set_stylebox("Button", "hover", box(Color(0, 1, 0), Color(0, 0, 0, 0), 0, 0));
    theme->set_stylebox("Button", "pressed", box(Color(0, 0, 1), Color(0, 0, 0, 0), 0, 0));
    theme->set_stylebox("Button", "hover_pressed", box(Color(0, 0, 1), Color(0, 0, 0, 0), 0, 0));
    theme->set_stylebox("Button", "disabled", box(Color(0.5f, 0.5f, 0.5f), Color(0, 0, 0, 0), 0, 0));
    auto* holder = scene->add<Control>();
    holder->set_theme(theme);
    holder->set_rect(Rect2(0, 0, 320, 240));
    Button* b[4];
    for (int i = 0; i < 4; ++i) {
        b[i] = holder->add<Button>("");
        b[i]->set_rect(Rect2(10.0f + 75.0f * float(i), 10, 60, 40));
    }
    b[3]->set_disabled(true);
    render();
    InputEventMouseMotion hover;
    hover.position = {125, 30};
    send(hover);
    InputEventMouseButton down;
    down.position = {200, 30};
    down.button = MOUSE_LEFT;
    down.pressed = true;
    down.button_mask = 1;
    send(down);
    render();
    EXPECT_PX(40, 30, 255, 0, 0);    // normal
    EXPECT_PX(115, 30, 0, 255, 0);   // hovered (the pointer moved on since: the press captured it)
    EXPECT_PX(190, 30, 0, 0, 255);   // held down
    EXPECT_PX(265, 30, 128, 128, 128); // disabled
    EXPECT_PX(75, 30, 0, 0, 0);      // the gap between them
}

TEST_F(UiRender, ScrollContainerClipsItsContent) {
    auto* sc = scene->add<ScrollContainer>();
    sc->set_rect(Rect2(20, 20, 100, 100));
    sc->set_vertical_scroll_mode(ScrollContainer::ScrollMode::NEVER);
    auto* column = sc->add<VBoxContainer>();
    column->set_separation(0);
    column->add<ColorRect>(Color(1, 0, 0))->set_custom_minimum_size({100, 300});
    column->add<ColorRect>(Color(0, 1, 0))->set_custom_minimum_size({100, 100});
    render();
    EXPECT_PX(60, 60, 255, 0, 0);
    EXPECT_PX(60, 118, 255, 0, 0);
    EXPECT_PX(60, 124, 0, 0, 0);  // the column goes on below, but is cut
    EXPECT_PX(60, 200, 0, 0, 0);
    sc->set_scroll_vertical(1000); // clamped to the end: the green part fills the view
    render();
    EXPECT_FLOAT_EQ(sc->scroll_vertical(), 300.0f);
    EXPECT_PX(60, 22, 0, 255, 0);
    EXPECT_PX(60, 118, 0, 255, 0);
    EXPECT_PX(60, 10, 0, 0, 0); // the red part scrolled above is cut too
}

// The lit pixels' box of white text on black.
static Rect2 lit_box(const Image& img, Rect2 area) {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (int y = int(area.position.y); y < int(area.end().y); ++y)
        for (int x = int(area.position.x); x < int(area.end().x); ++x)
            if (img.pixel(x, y)[0] > 100) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return Rect2();
    return Rect2(float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1));
}

TEST_F(UiRender, LabelTextScalesWithTheLayerAndStaysInItsRectangle) {
    Rect2 boxes[2];
    const float scales[2] = {0.6f, 2.0f};
    for (int i = 0; i < 2; ++i) {
        auto* layer = scene->add<CanvasLayer>();
        layer->set_scale({scales[i], scales[i]});
        auto* label = layer->add<Label>("HUD 42");
        label->add_theme_color_override("font_color", Color(1, 1, 1));
        label->add_theme_font_size_override("font_size", 20);
        label->set_position({10, 10});
        render();
        Rect2 sr = label->screen_rect();
        boxes[i] = lit_box(shot, Rect2(0, 0, 320, 240));
        ASSERT_TRUE(boxes[i].has_area()) << "no text drawn at scale " << scales[i];
        // Every lit pixel lies inside the label's rectangle on screen (one pixel of slack).
        EXPECT_TRUE(sr.grow(1.0f).encloses(boxes[i])) << "scale " << scales[i];
        layer->queue_free();
        tree.flush_end_of_frame();
    }
    float ratio = boxes[1].size.x / boxes[0].size.x;
    EXPECT_NEAR(ratio, 2.0f / 0.6f, 0.35f);
    EXPECT_NEAR(boxes[1].size.y / boxes[0].size.y, 2.0f / 0.6f, 0.5f);
    // Rendered at the final pixel size, not scaled up: the big text has crisp full-white cores.
    int white = 0;
    for (int y = int(boxes[1].position.y); y < int(boxes[1].end().y); ++y)
        for (int x = int(boxes[1].position.x); x < int(boxes[1].end().x); ++x)
            if (shot.pixel(x, y)[0] > 245) ++white;
    EXPECT_GT(white, 50);
}

TEST_F(UiRender, NineSliceStyleKeepsCornersAndTintsAboveOne) {
    // A 12 x 12 picture: a red 4-unit frame around a grey middle.
    Image img(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            bool edge = x < 4 || y < 4 || x >= 8 || y >= 8;
            std::uint8_t* p = img.pixel(x, y);
            p[0] = edge ? 200 : 100, p[1] = edge ? 0 : 100, p[2] = edge ? 0 : 100, p[3] = 255;
        }
    auto style = std::make_shared<StyleBoxTexture>(Texture::from_image(std::move(img), false));
    style->set_slice_margins(4, 4, 4, 4);
    auto* plain = scene->add<Panel>();
    plain->add_theme_stylebox_override("panel", style);
    plain->set_rect(Rect2(10, 10, 120, 60));
    auto bright = std::make_shared<StyleBoxTexture>(*style);
    bright->set_modulate(Color(1.5f, 1.5f, 1.5f, 1.0f));
    auto* lit = scene->add<Panel>();
    lit->add_theme_stylebox_override("panel", bright);
    lit->set_rect(Rect2(150, 10, 120, 60));
    render();
    EXPECT_PX(12, 40, 200, 0, 0);    // the left strip stays 4 units wide
    EXPECT_PX(16, 40, 100, 100, 100); // the middle is stretched
    EXPECT_PX(70, 67, 200, 0, 0);
    EXPECT_PX(210, 40, 150, 150, 150); // a tint of 1.5 brightens
    EXPECT_PX(152, 40, 255, 0, 0);     // and clamps only at the end
    EXPECT_EQ(style->get_minimum_size(), glm::vec2(8, 8));
}
