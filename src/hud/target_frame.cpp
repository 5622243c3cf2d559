// The target frame.
#include "hud/target_frame.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/canvas/font.hpp"
#include "engine/canvas/node_2d.hpp"
#include "engine/core/json.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "hud/hero_bar.hpp"
#include "hud/hud.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "scene/monster.hpp"
#include "ui/ui_theme.hpp"
#include "world/map_builder.hpp"

namespace tol {

namespace {

// Follows the hero's lock each frame and paints a health frame for it. _ready loads the monster
// names and test switches. _process then picks the live target, refills the cached kind, name and
// portrait when it changes, places the frame and asks for a repaint if the bar moved or the
// signature differs. _draw paints from that cache, back to front, but reads the health numbers
// from the target itself. The test step runs first in _process, so a lock it makes is picked up in
// the same frame.
const eng::Color INK{0.03f, 0.01f, 0.04f, 0.85f};

eng::Color gold_at(float t) {
    return HpBar::WING_GOLD[0].lerp(HpBar::WING_GOLD[1], std::clamp(t, 0.0f, 1.0f));
}

// Tries Enemy, then Hero, then the node's metadata. For the first two, a field other than "hp"
// reads as the maximum, so a misspelt name would not show up as 0.
double num_of(eng::Node* n, const char* field) {
    if (auto* e = dynamic_cast<Enemy*>(n)) return std::string(field) == "hp" ? e->hp : e->max_hp;
    if (auto* h = dynamic_cast<Hero*>(n)) return std::string(field) == "hp" ? h->hp : h->max_hp;
    return n->get_meta_as<double>(field, 0.0);
}

} // namespace

TargetFrame::TargetFrame() : eng::Control("TargetFrame") {
    set_mouse_filter(eng::MouseFilter::IGNORE);
    set_size({W, H});
    hide();
}

// Without a game, a map or a catalogue array the names stay empty, and name_of falls back to the
// kind. If two entries share an id, the later one wins.
void TargetFrame::_ready() {
    if (game && game->map)
        if (const eng::Json& cat = eng::jget(game->map->layout, "monster_catalog"); cat.is_array())
            for (const eng::Json& e : cat)
                if (e.is_object())
                    names[eng::jstr(e, "id", "")] = {eng::jstr(e, "name", ""), int(eng::jnum(e, "level", 0))};
    for (const std::string& a : Launch::args()) {
        if (a.rfind("--ui-test=", 0) == 0) _test = a.substr(10);
        if (a == "--ui-shield") _test_shield = true;
    }
}

// Hostiles carry their name in metadata and get no level here. Monsters are looked up by look, and
// an empty or missing name gives way to the title-cased kind. Level 3 with "Wolf" gives "Lv3
// Wolf"; level 0 drops the prefix.
std::string TargetFrame::name_of(eng::Node2D* n) const {
    if (!n) return "";
    if (n->is_in_group("hostiles")) return n->get_meta_as<std::string>("display_name", "");
    auto* e = dynamic_cast<Enemy*>(n);
    const std::string look = e ? e->look : "";
    const std::string kind_id = e ? e->kind : "";
    std::string nm;
    int lvl = 0;
    if (auto it = names.find(look); it != names.end()) {
        nm = it->second.first;
        lvl = it->second.second;
    }
    if (nm.empty()) nm = eng::title_case(kind_id);
    return lvl > 0 ? eng::format("Lv%d  %s", lvl, nm.c_str()) : nm;
}

// Stages a fight, offline and only with a --ui-test value: after a second it locks the nearest
// living enemy, then wears both sides down. It changes the real enemy and hero, not copies.
void TargetFrame::test_step(double delta) {
    NetWorld* n = game ? game->net_world.get() : nullptr;
    if (_test.empty() || (n && n->is_online())) return;
    Hero* h = game ? game->player.get() : nullptr;
    if (!h) return;
    _test_t += delta;
    if (!h->locked.get()) {
        if (_test_t < 1.0) return;
        Enemy* best = nullptr;
        float bd = std::numeric_limits<float>::max();
        for (eng::Node* node : tree()->get_nodes_in_group("enemies"))
            if (auto* e = dynamic_cast<Enemy*>(node); e && !e->dead) {
                const float d = glm::distance(e->global_position(), h->global_position());
                if (d < bd) {
                    bd = d;
                    best = e;
                }
            }
        if (!best) return;
        if (_test == "elite" || _test == "boss") {
            best->rank = _test;
            best->set_meta("rank", _test); // what the bar painters read the kind from
        }
        best->set_global_position(h->global_position() + glm::vec2(64.0f, -6.0f));
        best->max_hp *= 40.0;
        best->hp = best->max_hp;
        h->lock_target(best);
    }
    // Each step takes 7 % of the enemy's maximum down to 30 %, and 6 % of the hero's down to 40 %,
    // so both reach their floor in ten steps from full. Subtracting 1.6 instead of clearing the
    // timer keeps the remainder, so the pace doesn't depend on the frame rate.
    if (_test_t >= 1.6) {
        _test_t -= 1.6;
        if (auto* e = dynamic_cast<Enemy*>(h->locked.get()))
            e->hp = std::max(e->max_hp * 0.3, e->hp - e->max_hp * 0.07);
        h->hp = std::max(h->max_hp * 0.4, h->hp - h->max_hp * 0.06);
    }
    // Renewed each frame so that the buff can't run out during the test; reached only once an
    // enemy was found to lock.
    if (_test_shield) {
        h->buff = {{"dr", 0.3}};
        h->buff_t = 5.0;
    }
}

void TargetFrame::_process(double delta) {
    test_step(delta);
    Hero* h = game ? game->player.get() : nullptr;
    eng::Node2D* t = h ? h->locked.get() : nullptr;
    // A target that is dead or queued for deletion counts as none, even while the hero still holds
    // the lock.
    if (t && (t->is_queued_for_deletion() || Hero::is_dead(t) ||
              (dynamic_cast<Enemy*>(t) && static_cast<Enemy*>(t)->dead)))
        t = nullptr;
    // Everything cached for the old target is dropped here. A new HpBar carries over no motion
    // from it, and the -1 signature can't match a real one, since y is 5, so the new target is
    // painted at once.
    if (t != target.get() || (!t && target.get())) {
        target = t;
        bar = HpBar();
        _sig = {-1, -1, -1, -1};
        portrait.reset();
        if (t) {
            kind = HpBar::kind_of(t);
            shown_name = name_of(t);
            const std::string cls = t->get_meta_as<std::string>("cls", "");
            // Without a portrait, as for monsters, _draw falls back to draw_glyph.
            if (kind == HpBar::HOSTILE && !cls.empty()) portrait = HeroBar::portrait(cls);
        }
    }
    set_visible(t != nullptr);
    if (!t) return;
    const double hp = num_of(t, "hp"), mhp = num_of(t, "max_hp");
    bar.set_value(hp / std::max(mhp, 1.0));
    const bool moved = bar.update(delta);

    float y = 5.0f;
    float left = 0.0f;
    float pw = 0.0f;
    if (hud && hud->hp_bar) left = hud->hp_bar->position().x + hud->hp_bar->size().x;
    if (eng::Control* p = parent_control()) pw = p->size().x;
    // 119 is the middle of PLATE (30 + 178 / 2), so the plate, not the whole frame, is centred: a
    // parent 640 wide gives x = 201. If the hero's health bar ends at 210, the next line moves x
    // to 208.
    float x = std::floor(pw / 2.0f - 119.0f);
    x = std::max(x, left - 2.0f);
    set_position({x, y});
    // Health goes in rounded, so a change too small to alter the whole number causes no repaint by
    // itself.
    const std::array<double, 4> sig{std::round(hp), std::round(mhp), x, y};
    if (moved || sig != _sig) {
        _sig = sig;
        queue_redraw();
    }
}

// Scales every shape by s, half the width of the inner rectangle: a star for elites, a horned
// skull for bosses, three claw marks for the rest.
void TargetFrame::draw_glyph(const eng::Rect2& inner) {
    const glm::vec2 c = inner.position + inner.size * 0.5f;
    const float s = inner.size.x * 0.5f;
    if (kind == HpBar::ELITE) {
        std::vector<glm::vec2> pts;
        std::vector<eng::Color> cols;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart, starting straight up, alternate between 0.78 and 0.34
            // of s, which makes a five-pointed star.
            const float a = (-90.0f + 36.0f * float(i)) * 3.14159265f / 180.0f;
            const float d = (i % 2 == 0 ? 0.78f : 0.34f) * s;
            const glm::vec2 p = c + glm::vec2(std::cos(a), std::sin(a)) * d + glm::vec2(0.0f, 0.6f);
            pts.push_back(p);
            cols.push_back(gold_at((p.y - c.y + s) / (2.0f * s)));
        }
        std::vector<glm::vec2> loop = pts;
        loop.push_back(pts.front());
        // The outline goes first, so the fill covers its inner half; repeating the first point
        // closed the loop.
        draw_polyline(loop, INK, 1.6f, true);
        draw_polygon(pts, cols);
    } else if (kind == HpBar::BOSS) {
        for (float g : {-1.0f, 1.0f})
            draw_colored_polygon({c + glm::vec2(g * 0.32f * s, -0.38f * s),
                                  c + glm::vec2(g * 0.86f * s, -0.92f * s),
                                  c + glm::vec2(g * 0.62f * s, -0.18f * s)},
                                 eng::Color::from_hex("c9a35a"));
        const eng::Color bone = eng::Color::from_hex("f3e6c8");
        draw_circle(c + glm::vec2(0.0f, -0.12f * s), 0.5f * s, INK);
        draw_circle(c + glm::vec2(0.0f, -0.12f * s), 0.44f * s, bone);
        draw_rect(eng::Rect2(c.x - 0.26f * s, c.y + 0.18f * s, 0.52f * s, 0.32f * s), bone);
        for (float g : {-1.0f, 1.0f})
            draw_circle(c + glm::vec2(g * 0.19f * s, -0.1f * s), 0.13f * s, eng::Color::from_hex("ff3020"));
        for (float dx : {-0.13f, 0.0f, 0.13f})
            draw_line({c.x + dx * s, c.y + 0.3f * s}, {c.x + dx * s, c.y + 0.5f * s}, INK, 0.6f);
    } else {
        const eng::Color claw = eng::Color::from_hex(kind == HpBar::HOSTILE ? "ffd0ec" : "ffd7cf");
        for (int k = 0; k < 3; ++k) {
            const float o = float(k - 1) * 0.36f * s;
            const glm::vec2 a = c + glm::vec2(o - 0.28f * s, -0.62f * s),
                            b = c + glm::vec2(o + 0.28f * s, 0.62f * s);
            draw_line(a, b, INK, 2.6f, true);
            draw_line(a, b, claw, 1.3f, true);
        }
    }
}

void TargetFrame::_draw() {
    eng::Node2D* t = target.get();
    if (!t) return;
    ++repaints;
    const bool gold = kind == HpBar::ELITE || kind == HpBar::BOSS;
    if (gold) {
        const float ws = kind == HpBar::BOSS ? 1.2f : 0.9f;
        // Wings go underneath: the medallion and the plate, painted later, cover these two anchor
        // points.
        HpBar::draw_wings(*this, {22.0f, 12.5f}, -1.0f, ws, kind);
        HpBar::draw_wings(*this, {204.0f, 9.0f}, 1.0f, ws, kind);
    }
    HpBar::draw_plate(*this, PLATE, kind, 6.0f);
    std::string tag;
    eng::Color tag_col;
    if (kind == HpBar::BOSS) tag = "BOSS", tag_col = eng::Color::from_hex("ff6a5a");
    if (kind == HpBar::ELITE) tag = "ELITE", tag_col = HpBar::GOLD;
    if (kind == HpBar::HOSTILE) tag = "PvP", tag_col = eng::Color::from_hex("ff7ac4");
    float name_w = 153.0f;
    if (!tag.empty()) {
        auto font = eng::Font::default_font();
        const float tw = font ? font->string_width(tag, 6.0f) : 0.0f;
        // The right edge stays at 204 and the ribbon grows to the left: a tag 20 wide spans 176 to
        // 204.
        const eng::Rect2 rb(205.0f - tw - 9.0f, 4.5f, tw + 8.0f, 7.5f);
        const float l = rb.position.x, r = l + rb.size.x, top = rb.position.y, bot = top + rb.size.y,
                    mid = top + rb.size.y * 0.5f;
        const std::vector<glm::vec2> ribbon{{l, top}, {r, top}, {r - 2.0f, mid},
                                            {r, bot}, {l, bot}, {l + 2.0f, mid}};
        draw_colored_polygon(ribbon, tag_col.darkened(0.55f).with_alpha(0.95f));
        std::vector<glm::vec2> loop = ribbon;
        loop.push_back(ribbon.front());
        draw_polyline(loop, tag_col, 0.75f, true);
        HpBar::draw_text(*this, {l + rb.size.x * 0.5f, 10.4f}, tag, 6.0f, tag_col.lightened(0.35f), 0);
        // The name starts at 49, so beside a tag 20 wide it may take 121 and ends at 170, 6 short
        // of the ribbon.
        name_w -= tw + 12.0f;
    }
    const eng::Color name_col = kind == HpBar::HOSTILE ? eng::Color::from_hex("ffd0e6")
                                : gold                 ? eng::Color::from_hex("ffe39a")
                                                       : UITheme::TEXT;
    HpBar::draw_text(*this, {49.0f, 11.0f}, shown_name, 8.0f, name_col, -1, name_w);
    bar.draw(*this, BAR, kind, 0.0, eng::Color(0, 0, 0, 0), 10);
    HpBar::draw_numbers(*this, BAR, num_of(t, "hp"), num_of(t, "max_hp"), 7.0f);
    const char* glow = kind == HpBar::HOSTILE ? "ff5ab8"
                       : kind == HpBar::ELITE ? "ffb347"
                       : kind == HpBar::BOSS  ? "ff3a2a"
                                              : "ff5a4a";
    const eng::Rect2 inner =
        HpBar::draw_medallion(*this, MED, MED_R, kind, eng::Color::from_hex(glow), portrait);
    if (!portrait) draw_glyph(inner);
    HpBar::draw_gloss(*this, MED, MED_R - 3.2f);
    if (kind == HpBar::BOSS) {
        const glm::vec2 a{31.0f, 4.0f};
        const glm::vec2 offs[7] = {{-7, 2},    {-6, -3.5f}, {-3, -0.5f}, {0, -6},
                                   {3, -0.5f}, {6, -3.5f},  {7, 2}};
        std::vector<glm::vec2> pts;
        std::vector<eng::Color> cols;
        for (const glm::vec2& o : offs) {
            pts.push_back(a + o);
            // Offsets run from -6 at the middle tip to 2 at the base, so t runs from 0 to 1; the
            // side tips at -3.5 get about 0.31.
            cols.push_back(gold_at((o.y + 6.0f) / 8.0f));
        }
        std::vector<glm::vec2> loop = pts;
        loop.push_back(pts.front());
        draw_polyline(loop, INK, 1.6f, true);
        draw_polygon(pts, cols);
        draw_circle(a + glm::vec2(0.0f, -0.2f), 1.1f, eng::Color::from_hex("ff4a3a"));
    }
}

} // namespace tol
