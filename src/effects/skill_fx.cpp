// SkillFx: the effect entry and the canvas drawing of the effect kinds.
#include "effects/skill_fx.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "effects/effect_props.hpp"
#include "effects/vfx3d.hpp"
#include "scene/hero.hpp"
#include "scene/slash.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

constexpr float TAU = 6.28318530718f;

glm::vec2 unit_at(float a) {
    return {std::cos(a), std::sin(a)};
}

// The arc's points from a0 to a1 in (count - 1) equal steps.
std::vector<glm::vec2> arc_points(float r, float a0, float a1, int count) {
    // count must be at least 2, because the step divides by count - 1.
    std::vector<glm::vec2> pts;
    pts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        pts.push_back(unit_at(a0 + (a1 - a0) * float(i) / float(count - 1)) * r);
    return pts;
}

} // namespace

float SkillFx::lift(const std::string& kind) {
    if (kind == "cone") return 10.0f;
    if (kind == "beam" || kind == "bolt") return 14.0f;
    if (kind == "blast") return 6.0f;
    if (kind == "slash") return 12.0f;
    if (kind == "ring") return 8.0f;
    return 0.0f;
}

// A null result is not a failure sign: with a 3D view the effect lives there and null is returned.
// On the canvas the parent owns the effect, and the pointer is good only until the effect ends and
// frees itself.
SkillFx* SkillFx::spawn(eng::Node* parent, const std::string& kind, glm::vec2 pos, const eng::Json& props,
                        eng::Node2D* follow) {
    if (World3DView::inst()) {
        Vfx3D::spawn(kind, pos, props, follow);
        return nullptr;
    }
    if (!parent) return nullptr;
    auto fx = std::make_unique<SkillFx>();
    // Set before add_child(), because _enter_tree() picks the drawing layer from the kind.
    fx->kind = kind;
    fx->set_position(pos);
    EffectProps::read(props).apply(*fx);
    fx->follow = follow;
    return parent->add_child(std::move(fx));
}

void SkillFx::install(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a.rfind("--fx-freeze=", 0) == 0) {
            char* end = nullptr;
            // 12 is the length of "--fx-freeze=". A value of "0.5" freezes at 0.5 and "3" is cut
            // to 1, while an empty value or "0.5x" leaves the setting alone.
            const double k = std::strtod(a.c_str() + 12, &end);
            // Negative leaves effects running, as without the option.
            if (end && *end == '\0' && end != a.c_str() + 12 && std::isfinite(k))
                Vfx3D::freeze_k = k < 0.0 ? -1.0 : std::min(k, 1.0);
        }
    Hero::spawn_effect = [](eng::Node* parent, const std::string& kind, glm::vec2 pos, const eng::Json& props,
                            eng::Node2D* follow) { spawn(parent, kind, pos, props, follow); };
    // Unlike the hero's hook, this goes straight to the 3D effects, without the canvas fallback in
    // spawn().
    Slash::spawn_3d = [](const std::string& kind, glm::vec2 pos, const eng::Json& props) {
        Vfx3D::spawn(kind, pos, props);
    };
}

// Progress from 0 at the start to 1 at the end of life; the floor avoids dividing by a zero life.
// At t = 0.15 with a life of 0.6 it is 0.25.
float SkillFx::k() const {
    return static_cast<float>(std::clamp(t / std::max(life, 0.001), 0.0, 1.0));
}

void SkillFx::_enter_tree() {
    eng::Node2D::_enter_tree();
    set_z_index(kind == "telegraph" || kind == "heal" ? LAYER_UNDER : LAYER_OVER);
    queue_redraw();
}

void SkillFx::_process(double delta) {
    t += delta;
    // If the followed node goes away, the effect finishes at its last position.
    if (eng::Node2D* f = follow.get()) set_global_position(f->global_position());
    if (t >= life) {
        // Hidden and stopped as well as queued, so it neither shows nor ticks again before it is
        // removed.
        hide();
        set_process(false);
        queue_free();
        return;
    }
    queue_redraw();
}

void SkillFx::_draw() {
    const float kk = k(), a = 1.0f - kk;
    const eng::Color white(1, 1, 1);
    if (kind == "cone") {
        // dot is the cosine of the half angle: 0.5 means 60 degrees to either side. The clamp
        // keeps acos from returning NaN for values just outside -1 to 1.
        const float half = std::acos(std::clamp(dot, -1.0f, 1.0f));
        const float r = radius * (0.6f + 0.4f * kk);
        // The fan starts at the origin, which makes the arc points close into a wedge.
        std::vector<glm::vec2> fan{{0.0f, 0.0f}};
        for (const glm::vec2& p : arc_points(r, angle - half, angle + half, 17))
            fan.push_back(p);
        draw_colored_polygon(fan, color.with_alpha(0.35f * a));
        draw_arc({0, 0}, r, angle - half, angle + half, 20, color.with_alpha(a), 4.0f * a + 1.0f, false);
        draw_arc({0, 0}, r - 3.0f, angle - half, angle + half, 20, white.with_alpha(0.8f * a), 1.5f, false);
    } else if (kind == "beam") {
        const glm::vec2 end = unit_at(angle) * length;
        const float w = width * (1.0f - 0.7f * kk);
        draw_line({0, 0}, end, color.with_alpha(0.35f * a), 1.8f * w, false);
        draw_line({0, 0}, end, color.with_alpha(a), 0.7f * w, false);
        draw_line({0, 0}, end, white.with_alpha(a), std::max(1.0f, 0.25f * w), false);
    } else if (kind == "telegraph") {
        draw_circle({0, 0}, radius, color.with_alpha(0.12f), true, -1.0f, true);
        // The inner disc reaches the rim exactly when the life runs out, so its size shows the
        // time left. This kind does not fade.
        draw_circle({0, 0}, radius * kk, color.with_alpha(0.22f), true, -1.0f, true);
        draw_arc({0, 0}, radius, 0.0f, TAU, 40, color.with_alpha(0.8f), 1.5f, true);
    } else if (kind == "blast") {
        const float r = radius * (0.5f + 0.5f * kk);
        draw_circle({0, 0}, r, color.with_alpha(0.45f * a), true, -1.0f, true);
        draw_arc({0, 0}, r, 0.0f, TAU, 40, white.with_alpha(a), 3.0f * a + 1.0f, true);
    } else if (kind == "bolt") {
        // The head arrives at k = 0.625, well before the end. The tail leaves the start once k
        // passes about 0.22.
        const glm::vec2 head = to * std::min(1.0f, 1.6f * kk);
        const glm::vec2 tail = to * std::max(0.0f, 1.6f * kk - 0.35f);
        draw_line(tail, head, color.with_alpha(0.9f), 3.0f, false);
        draw_circle(head, 3.0f, white.with_alpha(0.95f), true, -1.0f, false);
    } else if (kind == "heal") {
        draw_arc({0, 0}, radius * (0.4f + 0.6f * kk), 0.0f, TAU, 40, color.with_alpha(a), 2.5f, true);
        for (int i = 0; i < 6; ++i) {
            // Six crosses stand 60 degrees apart, turn by one radian over the life and rise 26 px.
            const glm::vec2 c =
                unit_at(float(i) * TAU / 6.0f + kk) * (radius * 0.5f) + glm::vec2(0.0f, -26.0f * kk);
            draw_line(c - glm::vec2(3, 0), c + glm::vec2(3, 0), color.with_alpha(a), 2.0f, true);
            draw_line(c - glm::vec2(0, 3), c + glm::vec2(0, 3), color.with_alpha(a), 2.0f, true);
        }
    } else if (kind == "shield") {
        const float pulse = 0.85f + 0.15f * std::sin(10.0f * static_cast<float>(t));
        // Squeezes the circle to 0.62 of its width and centres it 16 px up. The transform is reset
        // afterwards so that it does not carry over to later drawing.
        draw_set_transform({0.0f, -16.0f}, 0.0f, {0.62f, 1.0f});
        // The factor 4a, cut at 1, holds full strength until k = 0.75 and fades in the last
        // quarter.
        draw_arc({0, 0}, 22.0f, 0.0f, TAU, 32, color.with_alpha(0.85f * pulse * std::min(1.0f, 4.0f * a)),
                 2.0f, true);
        draw_circle({0, 0}, 22.0f, color.with_alpha(0.12f * pulse), true, -1.0f, true);
        draw_set_transform({0.0f, 0.0f});
    } else if (kind == "buff") {
        for (int i = 0; i < 3; ++i) {
            // Driven by t rather than k, so the three arcs turn at 4 radians a second however long
            // the effect lasts.
            const float from = 4.0f * static_cast<float>(t) + float(i) * TAU / 3.0f;
            draw_arc({0, 0}, 18.0f, from, from + 1.2f, 10, color.with_alpha(0.8f * std::min(1.0f, 4.0f * a)),
                     2.0f, true);
        }
    }
}

} // namespace tol
