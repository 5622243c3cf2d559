// SkillIcon: glyph rules and the vector symbols.
#include "ui/skill_icon.hpp"

#include <cmath>
#include <vector>

#include "engine/canvas/canvas_item.hpp"
#include "ui/painted_icons.hpp"

namespace tol {

namespace {

// Null, false and zero count as unset; a string, array or object counts as set even when empty.
bool truthy(const eng::Json& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    return true;
}

// A polyline of n points over [a0, a1], both ends included.
std::vector<glm::vec2> arc(glm::vec2 c, float r, float a0, float a1, int n) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the last point exactly on a1, so n must be at least 2.
        const float a = a0 + (a1 - a0) * float(i) / float(n - 1);
        pts.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

} // namespace

// The order of the tests is the rule: a passive skill that also heals is "passive", and a shield
// that also moves the hero is "shield".
std::string SkillIcon::glyph(const eng::Json& sk) {
    if (!sk.is_object() || sk.empty()) return "empty";
    if (eng::jhas(sk, "passive")) return "passive";
    const std::string shape = eng::jstr(sk, "shape", "none");
    // A heal with a shape goes on to the later tests, so a healing circle can still come out as
    // "ring" or "target".
    if (eng::jhas(sk, "heal") && shape == "none") return "heal";
    // Tested by value, so a shield of 0 does not count.
    if (truthy(eng::jget(sk, "shield"))) return "shield";
    if (eng::jhas(sk, "move")) return eng::jstr(eng::jget(sk, "move"), "kind") == "leap" ? "leap" : "dash";
    if (eng::jhas(sk, "buff") && shape == "none") return "buff";
    if (shape == "cone") return "cone";
    if (shape == "line") return "line";
    if (shape == "circle") {
        if (eng::jstr(sk, "at", "self") == "target") return "target";
        // A circle around the caster with 3 hits is "spin"; with one hit, or no count given, it is
        // "ring".
        return eng::jint(sk, "hits", 1) > 1 ? "spin" : "ring";
    }
    // Reached by skills with no known shape and none of the marks above.
    return "buff";
}

// A skill without an id finds no picture and falls back to the symbol. The colour `c` affects only
// the symbol.
void SkillIcon::draw(eng::CanvasItem& ci, const eng::Rect2& r, const eng::Json& sk, eng::Color c) {
    if (auto tex = PaintedIcons::skill(eng::jstr(sk, "id"))) {
        ci.draw_texture_rect(tex, r);
        return;
    }
    draw_glyph(ci, r, glyph(sk), c);
}

void SkillIcon::draw_glyph(eng::CanvasItem& ci, const eng::Rect2& r, const std::string& g, eng::Color c) {
    // The symbol keeps a margin of a fifth on each side. In a 50 x 50 rectangle at the origin, o
    // is (10, 10), s is 30 and P(1, 1) is (40, 40). Since s comes from the width alone, the layout
    // expects a square.
    const glm::vec2 o = r.position + r.size * 0.2f;
    const float s = 0.6f * r.size.x;
    const glm::vec2 C = r.position + r.size * 0.5f;
    auto P = [&](float x, float y) { return o + s * glm::vec2(x, y); };
    const float PI = 3.14159265f;
    if (g == "dash") {
        ci.draw_colored_polygon(
            {P(0.6f, 0), P(0.15f, 0.58f), P(0.45f, 0.58f), P(0.35f, 1.0f), P(0.85f, 0.38f), P(0.55f, 0.38f)},
            c);
    } else if (g == "leap") {
        // With y pointing down, PI to 2 PI passes over the top, giving a hop from left to right;
        // the dot marks the landing.
        ci.draw_polyline(arc(C + glm::vec2(0, 0.2f * s), 0.4f * s, PI, 2 * PI, 12), c, 2.5f, true);
        ci.draw_circle(C + glm::vec2(0.4f * s, 0.25f * s), 0.1f * s, c);
    } else if (g == "cone") {
        // Negative angles lie above the centre, so both arcs open upward like a fan.
        ci.draw_polyline(arc(C, 0.45f * s, -2.4f, -0.4f, 16), c, 3.0f, true);
        ci.draw_polyline(arc(C, 0.3f * s, -2.2f, -0.6f, 12), c.with_alpha(c.a * 0.6f), 2.0f, true);
    } else if (g == "line") {
        ci.draw_line(P(0, 1), P(1, 0), c, 3.0f, true);
        ci.draw_line(P(0.1f, 1), P(1, 0.1f), eng::Color(1, 1, 1, 0.7f), 1.0f, true);
    } else if (g == "ring") {
        ci.draw_polyline(arc(C, 0.42f * s, 0, 2 * PI, 20), c, 2.5f, true);
        ci.draw_circle(C, 0.12f * s, c);
    } else if (g == "spin") {
        ci.draw_polyline(arc(C, 0.45f * s, 0.3f, 2.8f, 12), c, 2.5f, true);
        // The two outer arcs leave gaps of about 0.6 and 0.7 radians, which make the ring look as
        // if it turns.
        ci.draw_polyline(arc(C, 0.45f * s, 3.4f, 5.9f, 12), c, 2.5f, true);
        ci.draw_polyline(arc(C, 0.22f * s, 1.5f, 4.5f, 10), c.with_alpha(c.a * 0.7f), 2.0f, true);
    } else if (g == "target") {
        ci.draw_polyline(arc(C, 0.42f * s, 0, 2 * PI, 20), c, 1.5f, true);
        ci.draw_line(C - glm::vec2(0.5f * s, 0), C + glm::vec2(0.5f * s, 0), c, 1.5f, false);
        ci.draw_line(C - glm::vec2(0, 0.5f * s), C + glm::vec2(0, 0.5f * s), c, 1.5f, false);
        ci.draw_circle(C, 0.12f * s, c);
    } else if (g == "heal") {
        ci.draw_rect(eng::Rect2(C.x - 0.12f * s, C.y - 0.42f * s, 0.24f * s, 0.84f * s), c, true, -1.0f,
                     true);
        ci.draw_rect(eng::Rect2(C.x - 0.42f * s, C.y - 0.12f * s, 0.84f * s, 0.24f * s), c, true, -1.0f,
                     true);
    } else if (g == "shield") {
        ci.draw_colored_polygon(
            {P(0.15f, 0.05f), P(0.85f, 0.05f), P(0.85f, 0.5f), P(0.5f, 1.0f), P(0.15f, 0.5f)}, c);
    } else if (g == "buff") {
        for (int k = 0; k < 2; ++k) {
            // Two chevrons pointing up, their tips at 0.15 and 0.53 of the height of the inner
            // box.
            const float y = o.y + s * (0.15f + 0.38f * float(k));
            ci.draw_polyline({{o.x + 0.15f * s, y + 0.3f * s}, {C.x, y}, {o.x + 0.85f * s, y + 0.3f * s}}, c,
                             2.5f, true);
        }
    } else if (g == "passive") {
        // The sixth point falls on the first, so this is a closed pentagon.
        ci.draw_polyline(arc(C, 0.42f * s, 0, 2 * PI, 6), c, 2.0f, true);
        ci.draw_circle(C, 0.14f * s, c.with_alpha(c.a * 0.8f));
    } else {
        // Takes "empty" and any unknown name: a faint white ring that ignores `c`.
        ci.draw_polyline(arc(C, 0.3f * s, 0, 2 * PI, 12), eng::Color(1, 1, 1, 0.15f), 1.5f, true);
    }
}

} // namespace tol
