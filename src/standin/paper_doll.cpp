// Stand-in hero figure.
#include "standin/paper_doll.hpp"

#include <algorithm>
#include <cmath>

namespace tol {

namespace {
// Draws the hero from flat shapes coloured by race and weapon tier, and adds up the worn tiers.
// face keeps only left or right, which _draw uses to mirror the weapon. A race other than zyra or
// solari gets the last colour.
eng::Color race_color(const std::string& race) {
    if (race == "zyra") return eng::Color::from_hex("8e5bb8");
    if (race == "solari") return eng::Color::from_hex("f2d06b");
    return eng::Color::from_hex("d9772e");
}
} // namespace

void PaperDoll::face(glm::vec2 v) {
    if (glm::length(v) < 0.1f) return;
    // An almost vertical direction keeps the old facing, so the figure does not flip when it heads
    // straight up or down.
    if (std::abs(v.x) > 0.01f) _facing_left = v.x < 0;
    queue_redraw();
}

eng::Color PaperDoll::glow_color() const {
    // The clamp keeps the index inside the five colours: tier 0 reads entry 0 and tier 9 reads
    // entry 4.
    return eng::Color::from_hex(TIER_GLOW[std::clamp(weapon_tier, 1, 5) - 1]);
}

int PaperDoll::gear_power() const {
    // The weapon counts double: tier 1 with six tier 1 pieces gives 2 + 6 = 8. Accessories are not
    // in SLOTS and add nothing.
    int p = 2 * weapon_tier;
    for (const char* slot : SLOTS)
        if (gear.contains(slot) && gear[slot].is_object()) p += static_cast<int>(eng::jint(gear[slot], "tier"));
    return p;
}

void PaperDoll::_draw() {
    const float dir = _facing_left ? -1.0f : 1.0f;
    const eng::Color body = race_color(race);
    // Shadow, legs, body, head: the origin is the figure's foot point.
    draw_circle({0, 0}, 11.0f, eng::Color(0, 0, 0, 0.35f));
    draw_rect(eng::Rect2(-6, -16, 5, 16), body.darkened(0.45f));
    draw_rect(eng::Rect2(1, -16, 5, 16), body.darkened(0.45f));
    draw_rect(eng::Rect2(-9, -36, 18, 22), body);
    draw_circle({0, -43}, 7.0f, eng::Color::from_hex("e8c8a8"));
    if (show_helmet) draw_arc({0, -43}, 8.0f, 3.3f, 6.1f, 12, body.darkened(0.2f), 4.0f, true);
    // Weapon with the tier's glow.
    const eng::Color glow = glow_color();
    // The wide faint stroke goes first so that the narrow bright one lies on top.
    draw_line({dir * 10, -28}, {dir * 24, -52}, glow.with_alpha(0.4f), 6.0f, true);
    draw_line({dir * 10, -28}, {dir * 24, -52}, glow, 2.5f, true);
}

} // namespace tol
