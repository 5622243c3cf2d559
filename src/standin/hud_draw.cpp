// Stand-in HUD painter.
#include "standin/hud_draw.hpp"

#include <algorithm>

#include "engine/canvas/canvas_view.hpp"
#include "engine/canvas/font.hpp"
#include "standin/hud.hpp"

namespace tol {

void HudDraw::_draw() {
    auto font = eng::Font::default_font();
    // Without a font neither line can be drawn.
    if (!font) return;
    const glm::vec2 size = eng::CanvasView::size();
    if (!hud->message.empty()) {
        // Full strength until half a second is left, then a straight fade: 3.0 s gives 6, clamped
        // to 1, and 0.25 s gives 0.5. The outline uses the same alpha, so both vanish together.
        float alpha = static_cast<float>(std::clamp(hud->message_left / 0.5, 0.0, 1.0));
        float fs = hud->message_big ? 16.0f : 11.0f;
        draw_string_outlined(font, {0.0f, size.y * 0.28f}, hud->message, eng::HAlign::CENTER, size.x, fs,
                             hud->message_color.with_alpha(alpha), 3.0f, eng::Color(0.05f, 0.03f, 0.1f, alpha));
    }
    // This line has no timer; it stays until hide_net_status clears the text.
    if (!hud->net_status.empty()) {
        eng::Color c = hud->net_status_error ? eng::Color::from_hex("ff6a6a") : eng::Color::from_hex("d0d6e0");
        draw_string_outlined(font, {0.0f, size.y * 0.5f}, hud->net_status, eng::HAlign::CENTER, size.x, 16.0f, c,
                             2.0f, eng::Color(0, 0, 0, 1));
    }
}

} // namespace tol
