/*
 * Paints a framed square and then one picture inside it, chosen in a fixed order: mount, misc
 * icon, tag on a disc. The fields are read afresh at each draw. The amount is painted last, so it
 * lies over the icon or disc.
 */
#include "windows/good_glyph.hpp"

#include <algorithm>

#include "creatures/mount_view.hpp"
#include "engine/canvas/flat_box.hpp"
#include "engine/canvas/font.hpp"
#include "engine/canvas/texture.hpp"
#include "ui/painted_icons.hpp"
#include "ui/ui_theme.hpp"
#include "windows/monet_window.hpp"

namespace tol {

void GoodGlyph::frame(eng::CanvasItem& ci, const eng::Rect2& r, eng::Color border, float radius) {
    eng::FlatBox back;
    back.bg_color = UITheme::BG_INSET;
    back.border_color = border;
    back.set_border_width_all(1.0f);
    back.set_corner_radius_all(radius);
    ci.draw_flat_box(r, back);
}

void GoodGlyph::_draw() {
    const glm::vec2 sz = size();
    frame(*this, eng::Rect2({0.0f, 0.0f}, sz), col.with_alpha(0.7f), 5.0f);
    const float a = dim ? DIM_ALPHA : 1.0f;

    // A mount id takes precedence and ends the drawing here, so a mount shows no amount, and one
    // without a texture shows just the frame.
    if (!mount_id.empty()) {
        if (auto tex = MountView::icon(mount_id)) {
            const eng::Rect2 box({2.0f, 2.0f}, sz - glm::vec2(4.0f));
            const float tw = float(std::max(1, tex->width())), th = float(std::max(1, tex->height()));
            // The smaller ratio keeps the whole picture inside the box: a 72 x 36 texture in a 36
            // x 36 box gets k = 0.5, becomes 36 x 18 and is centred 9 pixels down.
            const float k = std::min(box.size.x / tw, box.size.y / th);
            const glm::vec2 fit(tw * k, th * k);
            draw_texture_rect(tex, eng::Rect2(box.position + (box.size - fit) * 0.5f, fit), false,
                              tint.with_alpha(tint.a * a));
        }
        return;
    }
    auto font = eng::Font::default_font();
    // An empty id or an icon that is not found leads to the disc with the tag.
    if (auto icon = icon_id.empty() ? nullptr : PaintedIcons::misc(icon_id)) {
        draw_texture_rect(icon, eng::Rect2({2.0f, 2.0f}, sz - glm::vec2(4.0f)), false,
                          eng::Color(1, 1, 1, a));
    } else {
        const glm::vec2 c(sz.x * 0.5f, sz.y * 0.5f - 2.0f);
        draw_circle(c, 0.28f * sz.x, col.with_alpha(0.25f * a));
        if (font)
            draw_string(font, {0.0f, 0.52f * sz.y}, good, eng::HAlign::CENTER, sz.x, 0.34f * sz.y,
                        col.with_alpha(a));
    }
    if (amount > 1 && font) {
        const float fs = 0.3f * sz.y;
        const std::string n = MonetWindow::short_count(amount);
        const glm::vec2 at(0.0f, sz.y - 2.0f);
        draw_string_outlined(font, at, n, eng::HAlign::RIGHT, sz.x - 2.0f, fs, eng::Color(1, 1, 1, a), 3.0f,
                             eng::Color(0, 0, 0, 0.9f));
    }
}

} // namespace tol
