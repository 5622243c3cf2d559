// HpBar: bar motion and the painters.
#include "ui/hp_bar.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/canvas/font.hpp"
#include "engine/core/node.hpp"
#include "engine/io/image.hpp"

namespace tol {

using eng::Color;
using eng::Rect2;

namespace {

// Animates a health bar's fill, loss trail and gain flash, and paints bars, plates, medallions and
// badges out of small polygons. set_value takes a new share of health, update moves the shown
// values toward it over time, and draw hands them to the static draw_bar, which also serves
// callers that hold no HpBar. The painters build a point list, some cut it with clip_max, and most
// fill it through gradient or flat, stacking layers from back to front. Those lists are file-wide
// scratch buffers, so a polygon must be painted before another helper refills its list.
Color hex(const char* h) { return Color::from_hex(h); }

// Shared by every painting call (one at a time, on the main loop), so that
// painting allocates nothing once the lists have grown.
std::vector<glm::vec2> s_a, s_b, s_c;
std::vector<Color> s_cols;
// Stays one element long: flat overwrites s_one[0] and passes the list as the colour of the whole
// polygon.
std::vector<Color> s_one(1);

float clampf(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }

bool gold_kind(int kind) { return kind == HpBar::ELITE || kind == HpBar::BOSS; }

// Repeats the first point at the end so the polyline closes. The copy goes into s_c, so pts must
// be another list; callers pass s_a.
void closed_line(eng::CanvasItem& ci, const std::vector<glm::vec2>& pts, Color c, float width) {
    if (pts.size() < 2) return;
    s_c.assign(pts.begin(), pts.end());
    s_c.push_back(pts.front());
    ci.draw_polyline(s_c, c, width, true);
}

} // namespace

// Indexed by Kind, so the order must follow the enum: OWN, ALLY, MONSTER, ELITE, BOSS, HOSTILE.
const Color HpBar::FILL[6] = {hex("4fdc6e"), hex("3fd6c2"), hex("f0465a"),
                              hex("f0465a"), hex("e23a4e"), hex("ff3fa2")};
// In each colour pair, entry 0 is the top of the gradient and entry 1 the bottom.
const Color HpBar::RIM[2] = {hex("d4e3ff"), hex("23345f")};
const Color HpBar::RIM_GOLD[2] = {hex("fff3c0"), hex("8f5a14")};
const Color HpBar::RIM_HOSTILE[2] = {hex("ffc6e6"), hex("70184a")};
// The plain rim is tinted toward RIM_WARM on the left and RIM_COOL on the right; gold and hostile
// rims get no tint.
const Color HpBar::RIM_WARM = hex("ffc870");
const Color HpBar::RIM_COOL = hex("58e6ff");
const Color HpBar::LINE = Color(0.012f, 0.016f, 0.045f, 1.0f);
const Color HpBar::BACK[2] = {hex("03050d"), hex("18203f")};
const Color HpBar::TRAIL_RAMP[2] = {hex("ffe4a6"), hex("db7d24")};
const Color HpBar::WING_GOLD[2] = {hex("fff4c4"), hex("d98f1f")};
const Color HpBar::PLATE[2] = {Color(0.1f, 0.15f, 0.31f, 0.93f), Color(0.025f, 0.035f, 0.09f, 0.93f)};
const Color HpBar::HEAL = hex("c8ffd8");
const Color HpBar::GOLD = hex("ffcf5a");
const Color HpBar::SHIELD = hex("9ff6ff");
const Color HpBar::HOSTILE_TRIM = hex("ff8fd0");

// ---- motion ----

void HpBar::set_value(double f) {
    f = std::clamp(f, 0.0, 1.0);
    // The first value is taken as it is, so a new bar doesn't play a loss or a gain from its
    // default of 1.0.
    if (!_primed) {
        _primed = true;
        frac = trail = _target = f;
        flash = 0.0;
        _hold = 0.0;
        return;
    }
    // Compares with the target, not with frac, so repeating a value while the fill still rises
    // changes nothing. A skipped change leaves _target alone, so slow drift adds up until it
    // passes the threshold.
    if (std::abs(f - _target) < 0.00001) return;
    if (f < _target) {
        // A loss moves the fill at once and leaves the trail behind. From 1.0 to 0.6, frac becomes
        // 0.6, trail stays at 1.0 and waits HOLD seconds. A second hit restarts the wait but keeps
        // the longer trail.
        trail = std::max(trail, frac);
        frac = f;
        _hold = HOLD;
    } else if (f - _target > 0.004) {
        // A gain of 0.1 adds 0.35 + 0.3 = 0.65 to the flash, capped at 1. Gains of 0.004 or less,
        // such as slow regeneration, raise the target without a flash.
        flash = std::min(1.0, flash + 0.35 + 3.0 * (f - _target));
    }
    _target = f;
}

bool HpBar::update(double delta) {
    bool moved = false;
    if (frac < _target) {
        // Speed is six times the remaining gap, with a floor of 0.25 per second. The floor takes
        // over below a gap of about 0.042, so the fill arrives instead of creeping forever; min
        // stops it from overshooting.
        frac = std::min(_target, frac + std::max(0.25, 1.5 * RISE * (_target - frac)) * delta);
        moved = true;
    }
    if (trail > frac) {
        moved = true;
        // During the hold the trail stands still but still counts as movement, so update keeps
        // returning true.
        if (_hold > 0.0) _hold -= delta;
        if (_hold <= 0.0) {
            _hold = 0.0;
            // The trail shrinks at three times its length per second, and at least 0.315. With a
            // gap of 0.4 it starts at 1.2 per second; max stops it at the fill.
            trail = std::max(frac, trail - std::max(0.35 * DRAIN, 3.0 * (trail - frac)) * delta);
        }
    } else {
        // When a rising fill reaches the trail it pulls the trail along, which keeps trail from
        // staying below frac.
        trail = frac;
    }
    if (flash > 0.0) {
        flash = std::max(0.0, flash - 2.2 * delta);
        moved = true;
    }
    return moved;
}

// Tests the same three motions as update without advancing them. On the step that ends the last
// motion, update still returns true while this is already false, so that final state should still
// be painted.
bool HpBar::animating() const { return trail > frac || flash > 0.0 || frac < _target; }

void HpBar::draw(eng::CanvasItem& ci, const Rect2& r, int kind, double shield, Color fill_override,
                 int ticks) const {
    draw_bar(ci, r, frac, trail, kind, flash, shield, fill_override, ticks);
}

// ---- shape primitives ----

void HpBar::octagon(const Rect2& r, float c, std::vector<glm::vec2>& out) {
    c = std::max(c, 0.3f);
    c = std::min(c, std::min(r.size.x, r.size.y) * 0.5f - 0.05f);
    const float x0 = r.position.x, y0 = r.position.y, x1 = r.end().x, y1 = r.end().y;
    out.clear();
    out.insert(out.end(), {{x0 + c, y0}, {x1 - c, y0}, {x1, y0 + c}, {x1, y1 - c},
                           {x1 - c, y1}, {x0 + c, y1}, {x0, y1 - c}, {x0, y0 + c}});
}

// Walks the edges, keeping inside points and adding a point where an edge crosses v. For an edge
// from x 0 to 10 and v = 4, t is 0.4. in and out must be different lists, as out is cleared first.
// The result can be empty or have under three points, which gradient and flat skip.
void HpBar::clip_max(const std::vector<glm::vec2>& in, int axis, float v, std::vector<glm::vec2>& out) {
    out.clear();
    const std::size_t n = in.size();
    auto push = [&out](glm::vec2 p) {
        // Drops points that nearly coincide, as when a corner lies on the cut line, so no tiny
        // edges reach the polygon fill.
        if (!out.empty() && glm::distance(out.back(), p) < 0.02f) return;
        out.push_back(p);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 a = in[i], b = in[(i + 1) % n];
        const bool a_in = a[axis] <= v, b_in = b[axis] <= v;
        if (a_in) push(a);
        if (a_in != b_in) {
            // The divisor can't be zero: one end is at most v and the other above it.
            const float t = (v - a[axis]) / (b[axis] - a[axis]);
            push(a + (b - a) * t);
        }
    }
    if (out.size() > 2 && glm::distance(out.back(), out.front()) < 0.02f) out.pop_back();
}

// Shoelace sum; the absolute value makes either winding work. Fewer than three points give 0, so
// the painters' area tests also reject empty cuts.
float HpBar::area(const std::vector<glm::vec2>& pts) {
    float s = 0.0f;
    for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
        const glm::vec2 a = pts[i], b = pts[(i + 1) % n];
        s += a.x * b.y - b.x * a.y;
    }
    return std::abs(s) * 0.5f;
}

// Colours each vertex by its height between y0 and y0 + h, so a cut polygon given the range of the
// full shape keeps matching shades. tint mixes in the warm-to-cool sweep across x0 to x0 + w,
// fading downward: 0.3 at the top is 0.15 at the bottom.
void HpBar::gradient(eng::CanvasItem& ci, const std::vector<glm::vec2>& pts, float y0, float h, Color top, Color bot,
                     float tint, float x0, float w) {
    if (pts.size() < 3) return;
    s_cols.resize(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const float t = clampf((pts[i].y - y0) / std::max(h, 0.01f), 0.0f, 1.0f);
        Color c = top.lerp(bot, t);
        if (tint > 0.0f) {
            const float u = clampf((pts[i].x - x0) / std::max(w, 0.01f), 0.0f, 1.0f);
            const float alpha = c.a;
            c = c.lerp(RIM_WARM.lerp(RIM_COOL, u), tint * (1.0f - 0.5f * t));
            // Restores the alpha from before the tint, so the sweep changes only the hue of a
            // translucent rim.
            c.a = alpha;
        }
        s_cols[i] = c;
    }
    ci.draw_polygon(pts, s_cols);
}

void HpBar::flat(eng::CanvasItem& ci, const std::vector<glm::vec2>& pts, Color c) {
    if (pts.size() < 3) return;
    s_one[0] = c;
    ci.draw_polygon(pts, s_one);
}

// Returns one of the static arrays itself, not a copy, because callers compare the pointer with
// RIM, RIM_GOLD or RIM_HOSTILE to choose tint and trim.
const Color* HpBar::rim_of(int kind) {
    if (gold_kind(kind)) return RIM_GOLD;
    if (kind == HOSTILE) return RIM_HOSTILE;
    return RIM;
}

void HpBar::disc(eng::CanvasItem& ci, glm::vec2 ctr, float rad, Color a, Color b, bool warm) {
    constexpr int N = 28;
    s_a.resize(N);
    s_cols.resize(N);
    for (int i = 0; i < N; ++i) {
        const float ang = 2.0f * static_cast<float>(M_PI) * i / N;
        const float dx = std::cos(ang), dy = std::sin(ang);
        s_a[i] = ctr + glm::vec2(dx, dy) * rad;
        // Lights the disc from the upper left. dx + dy runs from about -1.414 to 1.414, so t goes
        // from 0 there to 1 at the lower right.
        const float t = clampf(0.3536f * (dx + dy) + 0.5f, 0.0f, 1.0f);
        Color c = a.lerp(b, t);
        if (warm) {
            const float alpha = c.a;
            // The mix is 0.45 at both extremes and 0 at t = 0.5, so the switch from warm to cool
            // leaves no seam.
            c = c.lerp(t < 0.5f ? RIM_WARM : RIM_COOL, 0.9f * std::abs(t - 0.5f));
            c.a = alpha;
        }
        s_cols[i] = c;
    }
    ci.draw_polygon(s_a, s_cols);
}

// Built on the first call and kept for the rest of the run. The pixels are white and only their
// alpha varies, so the colour comes from the tint given when drawing.
const std::shared_ptr<eng::Texture>& HpBar::glow() {
    static std::shared_ptr<eng::Texture> tex;
    if (tex) return tex;
    eng::Image img;
    img.width = img.height = 64;
    img.rgba.assign(64 * 64 * 4, 255);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(32.0f)) / 32.0f;
            // Two straight ramps that meet at 0.45: alpha falls from 1 at the centre to 0.45 at d
            // = 0.45, then to 0 at the edge. The corners lie past d = 1 and go negative, hence the
            // clamp.
            float a = d <= 0.45f ? 1.0f - 0.55f * (d / 0.45f) : 0.45f * (1.0f - (d - 0.45f) / 0.55f);
            a = clampf(a, 0.0f, 1.0f);
            img.rgba[(y * 64 + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    tex = eng::Texture::from_image(std::move(img), true, false);
    return tex;
}

// ---- painters ----

void HpBar::draw_bar(eng::CanvasItem& ci, const Rect2& r, double frac_d, double trail_d, int kind, double flash_d,
                     double shield_d, Color fill_override, int ticks) {
    const float h = r.size.y;
    if (r.size.x < 3.0f || h < 2.0f) return;
    const bool big = h >= 9.5f;
    // A 10 px bar gets a cut of 3.4; from about 13.3 px up the cut stays at 4.5.
    const float c = clampf(0.34f * h, 0.75f, 4.5f);
    std::vector<glm::vec2>& poly = s_a;
    std::vector<glm::vec2>& clip = s_b;

    if (big) {
        octagon(Rect2(r.position + glm::vec2(0.0f, 1.0f), r.size).grow(0.5f), c + 0.3f, poly);
        flat(ci, poly, Color(0, 0, 0, 0.35f));
    }
    const Color* rim = rim_of(kind);
    octagon(r, c, poly);
    gradient(ci, poly, r.position.y, h, rim[0], rim[1], rim == RIM ? 0.3f : 0.0f, r.position.x, r.size.x);

    // On a big bar the dark line starts 1.25 px in and the well 2 px in, leaving 1.25 px of rim
    // and 0.75 px of line.
    const float inset = big ? 2.0f : (h >= 5.0f ? 1.0f : 0.75f);
    if (big) {
        octagon(r.grow(-1.25f), c - 0.6f, poly);
        flat(ci, poly, LINE);
    }
    const Rect2 inner = r.grow(-inset);
    // Leaves very thin bars as bare rim: at a height of 2 the inset of 0.75 leaves 0.5, which
    // stops here.
    if (inner.size.x <= 1.0f || inner.size.y <= 0.5f) return;
    const float ic = std::max(c - 0.6f * inset, 0.3f);
    // From here poly holds the well outline that the trail and the fill are both cut from, so s_a
    // must not be refilled in between.
    octagon(inner, ic, poly);
    gradient(ci, poly, inner.position.y, inner.size.y, BACK[0], BACK[1]);

    const float fr = clampf(static_cast<float>(frac_d), 0.0f, 1.0f);
    // The trail can't end before the fill. Equal values, as draw_slim passes, paint no trail.
    const float tr = clampf(static_cast<float>(trail_d), fr, 1.0f);
    const float fx = inner.position.x + inner.size.x * fr;

    if (tr > fr + 0.001f) {
        // Paints from the left edge up to the trail's end; the fill drawn next covers all but the
        // lost part.
        clip_max(poly, 0, inner.position.x + inner.size.x * tr, clip);
        if (area(clip) > 0.05f) gradient(ci, clip, inner.position.y, inner.size.y, TRAIL_RAMP[0], TRAIL_RAMP[1]);
    }

    const int k = std::clamp(kind, 0, 5);
    // An override with zero alpha, the default, means the kind's own colour.
    const Color col = fill_override.a > 0.0f ? fill_override : FILL[k];
    if (fr > 0.0f) {
        // Keeps at least 1 px of fill for any health above zero: a share of 0.001 in a 100 px well
        // would be only 0.1 px wide.
        clip_max(poly, 0, std::max(fx, inner.position.x + std::min(1.0f, inner.size.x)), clip);
        if (area(clip) > 0.05f) {
            gradient(ci, clip, inner.position.y, inner.size.y, col.lightened(big ? 0.26f : 0.24f),
                     col.darkened(big ? 0.42f : 0.22f));
            if (inner.size.y >= 2.0f) {
                const float half = inner.size.y * 0.5f;
                // The sheen goes into s_c because s_a still holds the well and clip is needed
                // again for the flash.
                clip_max(clip, 1, inner.position.y + half, s_c);
                if (area(s_c) > 0.05f)
                    gradient(ci, s_c, inner.position.y, half, Color(1, 1, 1, big ? 0.42f : 0.36f),
                             Color(1, 1, 1, 0.03f));
            }
            if (flash_d > 0.0) flat(ci, clip, HEAL.with_alpha(0.6f * static_cast<float>(flash_d)));
        }
    }

    int n = ticks;
    // Negative ticks choose by size: ten parts on big bars, four on a boss bar at least 6.5 px
    // high, otherwise none. Zero or one draws no divider.
    if (n < 0) n = big ? 10 : (kind == BOSS && h >= 6.5f ? 4 : 0);
    if (n > 1) {
        const float top = inner.position.y + (big ? 1.0f : 0.5f);
        const float bottom = inner.end().y - (big ? 1.0f : 0.5f);
        for (int i = 1; i < n; ++i) {
            const float x = inner.position.x + inner.size.x * static_cast<float>(i) / static_cast<float>(n);
            // Only the middle divider of an even count of ten or more is stronger: i = 5 of 10,
            // but not i = 2 of 4.
            const bool major = n >= 10 && 2 * i == n;
            const float w = major ? 1.0f : 0.75f;
            const float ext = major ? 0.5f : 0.0f;
            // Dividers are dark over the fill and faint and pale over the empty well, so they stay
            // visible on both.
            if (x < fx - 0.5f) {
                ci.draw_line({x, top - ext}, {x, bottom + ext},
                             major ? Color(0, 0, 0.05f, 0.5f) : Color(0, 0, 0.05f, 0.38f), w);
                if (big) ci.draw_line({x + 0.75f, top}, {x + 0.75f, bottom}, Color(1, 1, 1, 0.13f), 0.5f);
            } else {
                ci.draw_line({x, top}, {x, bottom}, Color(0.55f, 0.7f, 1.0f, 0.1f), w);
            }
        }
    }

    if (fr > 0.0f && fr < 0.999f && h >= 4.5f)
        ci.draw_line({fx - 0.5f, inner.position.y + 0.5f}, {fx - 0.5f, inner.end().y - 0.5f},
                     col.lightened(0.75f).with_alpha(0.9f), big ? 1.0f : 0.75f);

    if (shield_d > 0.0) {
        const float s = static_cast<float>(shield_d);
        const float band = 0.55f * inner.size.y;
        // The shield wash covers the top 55% of the well, and its outline sits half a pixel
        // outside the rim. Both come last, above fill and dividers.
        octagon(inner, ic, poly);
        clip_max(poly, 1, inner.position.y + band, clip);
        if (area(clip) > 0.05f)
            gradient(ci, clip, inner.position.y, band, SHIELD.with_alpha(0.42f * s), SHIELD.with_alpha(0.08f * s));
        octagon(r.grow(0.5f), c + 0.2f, poly);
        closed_line(ci, poly, SHIELD.with_alpha(0.9f * s), 1.0f);
    }
}

void HpBar::draw_slim(eng::CanvasItem& ci, const Rect2& r, double frac_d, int kind) {
    draw_bar(ci, r, frac_d, frac_d, kind);
}

void HpBar::draw_text(eng::CanvasItem& ci, glm::vec2 pos, const std::string& txt, float font_size, Color col,
                      int align, float max_w) {
    auto font = eng::Font::default_font();
    if (!font || txt.empty()) return;
    // With a 40 px wide text at x = 100, centring starts it at 80 and right alignment at 60. Left
    // alignment needs no measuring.
    if (align >= 0) {
        const float w = font->string_width(txt, font_size);
        pos.x -= align == 0 ? w * 0.5f : w;
    }
    const float width = max_w > 0.0f ? max_w : -1.0f;
    ci.draw_string_outline(font, pos, txt, eng::HAlign::LEFT, width, font_size, 3.0f,
                           Color(0.02f, 0.01f, 0.06f, 0.92f));
    ci.draw_string(font, pos, txt, eng::HAlign::LEFT, width, font_size, col);
}

std::string HpBar::short_num(double v) {
    // Rounds up, so 0.2 health reads 1 and only zero or less reads 0.
    const double n = std::max(0.0, std::ceil(v));
    char buf[32];
    if (n >= 1000000.0) std::snprintf(buf, sizeof buf, "%.1fm", n / 1000000.0);
    else if (n >= 100000.0) std::snprintf(buf, sizeof buf, "%lldk", static_cast<long long>(std::floor(n / 1000.0)));
    else if (n >= 10000.0) std::snprintf(buf, sizeof buf, "%.1fk", n / 1000.0);
    else std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n));
    return buf;
}

void HpBar::draw_numbers(eng::CanvasItem& ci, const Rect2& r, double hp, double max_hp, float font_size) {
    const glm::vec2 ctr = r.center();
    // The y given is the text baseline, so it is lowered by 0.36 of the font size to centre the
    // digits on the bar.
    draw_text(ci, {ctr.x, ctr.y + 0.36f * font_size}, short_num(hp) + " / " + short_num(max_hp), font_size,
              Color(1, 1, 1, 1), 0);
}

void HpBar::draw_plate(eng::CanvasItem& ci, const Rect2& r, int kind, float c) {
    std::vector<glm::vec2>& poly = s_a;
    octagon(Rect2(r.position + glm::vec2(0.0f, 1.5f), r.size).grow(0.5f), c, poly);
    flat(ci, poly, Color(0, 0, 0, 0.32f));
    const Color* rim = rim_of(kind);
    octagon(r, c, poly);
    gradient(ci, poly, r.position.y, r.size.y, rim[0].with_alpha(0.95f), rim[1].with_alpha(0.95f),
             rim == RIM ? 0.3f : 0.0f, r.position.x, r.size.x);
    octagon(r.grow(-1.0f), c - 0.5f, poly);
    gradient(ci, poly, r.position.y, r.size.y, PLATE[0], PLATE[1]);
    const float x = r.position.x, y = r.position.y, right = r.end().x;
    const bool gold = rim == RIM_GOLD;
    poly.clear();
    poly.insert(poly.end(), {{x + c, y + 1.6f}, {right - c, y + 1.6f}, {right - c - 0.6f, y + 2.3f},
                             {x + c + 0.6f, y + 2.3f}});
    const Color left = (gold ? GOLD : RIM_WARM).with_alpha(0.75f);
    const Color rightc = (gold ? GOLD : RIM_COOL).with_alpha(0.15f);
    // One colour per point, in the order of the strip's points: left, right, right, left. The
    // strip fades sideways, which gradient can't do.
    s_cols.assign({left, rightc, rightc, left});
    ci.draw_polygon(poly, s_cols);
}

Rect2 HpBar::draw_medallion(eng::CanvasItem& ci, glm::vec2 ctr, float rad, int kind, Color glow_col,
                            const std::shared_ptr<eng::Texture>& tex) {
    ci.draw_circle(ctr + glm::vec2(0.0f, 1.2f), rad + 0.6f, Color(0, 0, 0, 0.4f));
    const Color* rim = rim_of(kind);
    disc(ci, ctr, rad, rim[0], rim[1], rim == RIM);
    ci.draw_circle(ctr, rad - 2.2f, LINE);
    const Color trim = rim == RIM_HOSTILE ? HOSTILE_TRIM : GOLD;
    ci.draw_arc(ctr, rad - 2.7f, 0.0f, 2.0f * static_cast<float>(M_PI), 41, trim.with_alpha(0.85f), 0.6f, true);
    const float ir = rad - 3.2f;
    disc(ci, ctr, ir, hex("1c2a56"), hex("060a1a"), false);
    const float g = 2.1f * ir;
    ci.draw_texture_rect(glow(), Rect2(ctr - glm::vec2(g * 0.5f), glm::vec2(g)), false, glow_col.with_alpha(0.55f));
    // For rad 20, ir is 16.8 and the square is 30.24 wide. Its corners reach past the inner disc,
    // so a picture drawn there should leave them clear. rad must exceed 3.2.
    const float s = 1.8f * ir;
    const Rect2 sq(ctr - glm::vec2(s * 0.5f), glm::vec2(s));
    if (tex) ci.draw_texture_rect(tex, sq);
    return sq;
}

void HpBar::draw_gloss(eng::CanvasItem& ci, glm::vec2 ctr, float ir) {
    std::vector<glm::vec2>& poly = s_a;
    poly.clear();
    for (int i = 0; i <= 12; ++i) {
        // Angles from pi to 2 pi trace the upper half, since y grows downward.
        const float a = static_cast<float>(M_PI) * (1.0f + i / 12.0f);
        poly.push_back(ctr + glm::vec2(std::cos(a), std::sin(a)) * (0.9f * ir));
    }
    poly.push_back({ctr.x + 0.55f * ir, ctr.y - 0.02f * ir});
    poly.push_back({ctr.x - 0.55f * ir, ctr.y - 0.02f * ir});
    gradient(ci, poly, ctr.y - 0.9f * ir, 0.9f * ir, Color(1, 1, 1, 0.32f), Color(1, 1, 1, 0.0f));
}

void HpBar::draw_badge(eng::CanvasItem& ci, glm::vec2 ctr, float rad, const std::string& txt, float font_size) {
    std::vector<glm::vec2>& poly = s_a;
    auto hexagon = [&](float r) {
        poly.clear();
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(M_PI) / 3.0f * i;
            poly.push_back(ctr + glm::vec2(std::cos(a) * r * 1.1f, std::sin(a) * r));
        }
    };
    // The hexagon has flat top and bottom edges at 0.866 of its radius, so the gradients span its
    // true height: 17.32 for a radius of 10.
    const float half = std::sin(static_cast<float>(M_PI) / 3.0f);
    hexagon(rad + 0.7f);
    flat(ci, poly, Color(0, 0, 0, 0.6f));
    hexagon(rad);
    gradient(ci, poly, ctr.y - rad * half, 2.0f * rad * half, RIM_GOLD[0], RIM_GOLD[1]);
    hexagon(rad - 1.1f);
    gradient(ci, poly, ctr.y - (rad - 1.1f) * half, 2.0f * (rad - 1.1f) * half, hex("2a3d78"), hex("070b1d"));
    draw_text(ci, {ctr.x, ctr.y + 0.36f * font_size}, txt, font_size, hex("fff6d0"), 0);
}

void HpBar::draw_wings(eng::CanvasItem& ci, glm::vec2 anchor, float dir, float size, int kind) {
    const Color* cols = gold_kind(kind) ? WING_GOLD : rim_of(kind);
    std::vector<glm::vec2>& poly = s_a;
    // Runs from the shortest feather to the longest, so the longest lies on top. Angles go from 25
    // degrees down to -32, and lengths from 9.4 to 19 times size.
    for (int k = 3; k >= 0; --k) {
        const float ang = (-32.0f + 19.0f * k) * static_cast<float>(M_PI) / 180.0f;
        const float L = (19.0f - 3.2f * k) * size;
        const float w = (5.0f - 0.6f * k) * size;
        const glm::vec2 d(std::cos(ang) * dir, std::sin(ang));
        // Multiplying by dir again keeps the normal pointing down for dir -1 as well as 1, so the
        // two wings are mirror images.
        const glm::vec2 n = glm::vec2(-d.y, d.x) * dir;
        const glm::vec2 base = anchor + glm::vec2(0.0f, 2.4f * k * size);
        poly.clear();
        poly.insert(poly.end(), {base - 0.35f * w * n, base + 0.5f * L * d - 0.6f * w * n, base + L * d,
                                 base + 0.62f * L * d + 0.4f * w * n, base + 0.2f * L * d + 0.35f * w * n});
        // Drawn before the fill, which covers the inner half of the line.
        closed_line(ci, poly, Color(0.03f, 0.015f, 0.05f, 0.85f), 1.5f);
        gradient(ci, poly, base.y - 0.55f * L, 0.85f * L, cols[0], cols[1]);
        ci.draw_line(base + 0.12f * L * d, base + 0.85f * L * d, Color(1, 1, 1, 0.35f), 0.5f);
    }
}

void HpBar::draw_studs(eng::CanvasItem& ci, const Rect2& r, int kind) {
    if (!gold_kind(kind)) return;
    const float s = kind == ELITE ? 2.3f : 2.9f;
    const float cy = r.center().y;
    std::vector<glm::vec2>& poly = s_a;
    // Each stud sits 0.55 s beyond a bar end, so its inner tip overlaps the bar by 0.45 s.
    for (float cx : {r.position.x - 0.55f * s, r.end().x + 0.55f * s}) {
        poly.clear();
        poly.insert(poly.end(), {{cx, cy - s}, {cx + s, cy}, {cx, cy + s}, {cx - s, cy}});
        flat(ci, poly, Color(0.02f, 0.01f, 0.05f, 0.75f));
        const float t = 0.68f * s;
        poly.clear();
        poly.insert(poly.end(), {{cx, cy - t}, {cx + t, cy}, {cx, cy + t}, {cx - t, cy}});
        gradient(ci, poly, cy - t, 2.0f * t, WING_GOLD[0], WING_GOLD[1]);
    }
    if (kind != BOSS) return;
    const float cx = r.center().x, y = r.position.y + 0.4f;
    poly.clear();
    poly.insert(poly.end(), {{cx - 5.0f, y}, {cx - 4.4f, y - 3.4f}, {cx - 2.0f, y - 1.5f}, {cx, y - 4.6f},
                             {cx + 2.0f, y - 1.5f}, {cx + 4.4f, y - 3.4f}, {cx + 5.0f, y}});
    closed_line(ci, poly, Color(0.02f, 0.01f, 0.05f, 0.75f), 1.4f);
    gradient(ci, poly, y - 4.6f, 4.6f, WING_GOLD[0], WING_GOLD[1]);
}

int HpBar::kind_of(const eng::Node* n) {
    if (!n) return MONSTER;
    // Tested first, so a node in both groups counts as HOSTILE whatever its rank. An enemy with a
    // missing or unknown rank is a MONSTER.
    if (n->is_in_group("hostiles")) return HOSTILE;
    if (n->is_in_group("enemies") || n->has_meta("rank")) {
        const std::string rank = n->get_meta_as<std::string>("rank", "");
        if (rank == "boss") return BOSS;
        if (rank == "elite") return ELITE;
        return MONSTER;
    }
    return ALLY;
}

} // namespace tol
