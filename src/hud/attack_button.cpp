// The attack button.
#include "hud/attack_button.hpp"

#include <algorithm>

#include "scene/hero.hpp"
#include "figures/paper_doll.hpp"
#include "ui/painted_icons.hpp"

namespace tol {

// Paints a round button in layers from back to front, tinted by the hero's class colour and
// showing the weapon tier, with a press flash that _process fades out.
AttackButton::AttackButton()
    : TouchButton("AttackButton", "Attack (Space): target the nearest enemy and fight it") {}

void AttackButton::_process(double delta) {
    // Falls by 5 per second and stops at 0, so the 1.0 set by a press is gone after 0.2 seconds.
    flash = std::max(0.0, flash - FLASH_FALL * delta);
    TouchButton::_process(delta);
}

void AttackButton::_draw() {
    Hero* h = player.get();
    const float r = radius();
    const glm::vec2 c = centre();
    dark_disc();
    const eng::Color cls = eng::Color::from_hex(h ? h->class_color() : "#5ee7ff");
    draw_circle(c, 0.86f * r, cls.darkened(0.55f).with_alpha(0.55f));
    ring(eng::Color::from_hex("ffd166"), 2.0f, 40);

    ItemRecord weapon = {{"slot", "weapon"}, {"tier", 1}};
    // Tier 1 stays when there is no hero or no doll, so the icon lookup still gets a complete
    // record.
    if (h)
        if (PaperDoll* d = h->doll.get()) weapon["tier"] = d->weapon_tier;
    if (auto tex = PaintedIcons::item(weapon)) {
        const float m = size().x * 0.17f;
        draw_texture_rect(tex, eng::Rect2(glm::vec2(m), size() - glm::vec2(2.0f * m)));
    } else {
        // Two crossed blades.
        const float s = 0.55f * r;
        // g mirrors the blade: with s = 10 and g = 1 it runs from (-7, 7) to (10, -10) around the
        // centre.
        for (float g : {-1.0f, 1.0f}) {
            const glm::vec2 hilt = c + glm::vec2(-g * 0.7f * s, 0.7f * s);
            const glm::vec2 tip = c + glm::vec2(g * s, -s);
            draw_line(hilt, tip, eng::Color(0.92f, 0.95f, 1.0f), 3.0f, true);
            const glm::vec2 at = hilt + (tip - hilt) * 0.18f;
            const glm::vec2 dir = glm::normalize(tip - hilt);
            const glm::vec2 across(-dir.y, dir.x);
            draw_line(at - across * 0.3f * s, at + across * 0.3f * s, eng::Color::from_hex("ffd166"), 2.5f,
                      true);
        }
    }
    if (h && h->locked_ok()) spin_arcs(3, r + 2.5f, 1.4f, 2.0f, eng::Color::from_hex("ff4d6d"));
    if (flash > 0.0) draw_circle(c, r, eng::Color(1, 1, 1, float(0.35 * flash)));
}

} // namespace tol
