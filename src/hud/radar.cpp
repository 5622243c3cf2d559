// The radar.
#include "hud/radar.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sound.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/canvas/font.hpp"
#include "engine/canvas/node_2d.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "hud/hud.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "scene/monster.hpp"
#include "ui/hp_bar.hpp"
#include "ui/ui_theme.hpp"
#include "world/map_builder.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

// Scans the target groups on a timer, keeps the result in `rows` and `count`, and draws the panel
// from them. Each scan is followed by a relayout, since the panel's height depends on the rows,
// and then by a redraw. Presses change the filter, the expanded state or the hero's lock and set
// scan_timer to 0, so the next _process shows the effect. press, panel_size and the drawing code
// share the same heights and must change together.
const eng::Color PANEL{0.05f, 0.06f, 0.13f, 0.78f};
const eng::Color LOCK_FILL{0.35f, 0.08f, 0.14f, 0.75f};
const eng::Color PLAYER = eng::Color::from_hex("#ff4d6d");

void say(const std::string& text, eng::Color c) {
    if (Fx* fx = Fx::get()) fx->message(text, c);
}

// Unknown kinds fall back to the ordinary monster bar, just as kind_colour falls back to its pale
// colour. A new kind needs an entry in both.
int bar_kind(const std::string& kind) {
    if (kind == "player") return HpBar::HOSTILE;
    if (kind == "boss") return HpBar::BOSS;
    if (kind == "elite") return HpBar::ELITE;
    return HpBar::MONSTER;
}

} // namespace

// The first string is the value scan compares with `filter`, the second the chip's label. press
// and _draw both count on exactly three entries.
const std::array<std::pair<const char*, const char*>, 3> Radar::FILTERS{
    {{"all", "All"}, {"players", "Players"}, {"monsters", "Mobs"}}};

Radar::Radar(Game* g) : eng::Control("Radar"), game(g) {}

eng::Color Radar::kind_colour(const std::string& kind) {
    if (kind == "player") return PLAYER;
    if (kind == "boss") return eng::Color::from_hex("#c77dff");
    if (kind == "elite") return eng::Color::from_hex("#ffd166");
    return {0.92f, 0.94f, 1.0f, 1.0f};
}

double Radar::metres_of(glm::vec2 d) {
    return glm::length(glm::vec2(d.x, d.y / Hero::SY)) / World3DView::PPU;
}

// Three rows give 12 + 10 + 2 + 36 + 2 = 62. An empty list still gets the height of one row, 38 in
// all, to hold the "No targets nearby" line.
glm::vec2 Radar::panel_size() const {
    if (!expanded) return {W_SMALL, HEAD_H};
    return {W_BIG, HEAD_H + CHIP_H + 2.0f + float(std::max<int>(1, int(rows.size()))) * ROW_H + 2.0f};
}

void Radar::_ready() {
    set_mouse_filter(eng::MouseFilter::STOP);
    add_to_group("ui_block");
    add_to_group("hud_relayout");
    for (const std::string& a : Launch::args()) {
        if (a == "--radar-open") expanded = true;
        if (a == "--radar-lock") test_lock = true;
    }
    // Read once, so the map and its catalog must be in place before this node becomes ready. A
    // missing level is stored as 0, which draw_row takes as "show no level".
    if (game && game->map)
        for (const MonsterCatalogEntry& e : game->map->records.monster_catalog)
            names[e.id] = {e.name, e.level.value_or(0)};
    relayout();
}

// Keeps the right edge 8 units from the layer's edge, so the panel grows to the left: on a 640
// wide HUD the expanded panel starts at 640 - 8 - 112 = 520. The canvas width serves while there
// is no HUD.
void Radar::relayout() {
    float layer_w = eng::CanvasView::size().x;
    if (Hud* h = game ? game->hud.get() : nullptr) layer_w = h->hud_size().x;
    const glm::vec2 s = panel_size();
    set_rect({layer_w - 8.0f - s.x, TOP, s.x, s.y});
}

// Monsters take their rank as kind and their name from the catalog, or from their own kind if the
// catalog has none. Other nodes count as players; those that are not a Hero supply their health as
// metadata.
Radar::Row Radar::row_of(eng::Node2D* n, glm::vec2 d) const {
    Row r;
    r.target = n;
    r.m = metres_of(d);
    double hp = 0.0, max_hp = 1.0;
    if (auto* e = dynamic_cast<Enemy*>(n)) {
        hp = e->hp;
        max_hp = e->max_hp;
        r.kind = e->rank;
        auto it = names.find(e->look);
        r.name = it != names.end() && !it->second.first.empty() ? it->second.first : eng::title_case(e->kind);
        r.lv = it != names.end() ? it->second.second : 0;
    } else {
        if (auto* h = dynamic_cast<Hero*>(n)) {
            hp = h->hp;
            max_hp = h->max_hp;
        } else {
            hp = n->get_meta_as<double>("hp", 0.0);
            max_hp = n->get_meta_as<double>("max_hp", 1.0);
        }
        r.kind = "player";
        r.name = n->get_meta_as<std::string>("display_name", "");
    }
    // Health 30 of 120 gives 0.25. Raising the maximum to at least 1 avoids a division by zero,
    // and the clamp keeps the bar within its frame.
    r.frac = std::clamp(hp / std::max(max_hp, 1.0), 0.0, 1.0);
    return r;
}

// Rebuilds the list from nothing, so without a hero or a scene tree it ends up empty with a count
// of 0.
void Radar::scan() {
    ++scans;
    rows.clear();
    count = 0;
    Hero* h = game ? game->player.get() : nullptr;
    eng::SceneTree* t = tree();
    if (!h || !t) return;
    const glm::vec2 me = h->global_position();
    for (const char* group : {"hostiles", "enemies"}) {
        // Tells the two groups apart by their first letter; renaming either one has to keep that
        // difference.
        const bool hostile = group[0] == 'h';
        for (eng::Node* node : t->get_nodes_in_group(group)) {
            auto* n = dynamic_cast<eng::Node2D*>(node);
            if (!n || n->is_queued_for_deletion()) continue;
            auto* e = dynamic_cast<Enemy*>(n);
            if (e ? e->dead : Hero::is_dead(n)) continue;
            const glm::vec2 d = n->global_position() - me;
            // Measured in canvas units with the vertical squash left in, whereas the sorting below
            // uses ground metres.
            if (glm::length(d) > RANGE) continue;
            // Counted before the filter, so the header shows everything in range whichever chip is
            // on.
            ++count;
            if ((filter == "players" && !hostile) || (filter == "monsters" && hostile)) continue;
            rows.push_back(row_of(n, d));
        }
    }
    eng::Node2D* locked = h->locked.get();
    // The locked target comes first and the rest by distance. Because the cut to MAX_ROWS follows,
    // a locked target that is in range and passes the filter keeps its row even when four others
    // are nearer.
    std::stable_sort(rows.begin(), rows.end(), [locked](const Row& a, const Row& b) {
        const bool la = locked && a.target.get() == locked, lb = locked && b.target.get() == locked;
        if (la != lb) return la;
        return a.m < b.m;
    });
    if (rows.size() > MAX_ROWS) rows.resize(MAX_ROWS);
    // Waits for the first scan that finds something, then clears itself so that later scans do not
    // take the lock back.
    if (test_lock && !rows.empty()) {
        h->lock_target(rows.front().target.get());
        test_lock = false;
    }
}

void Radar::_process(double delta) {
    scan_timer -= delta;
    if (scan_timer > 0.0) return;
    scan_timer = SCAN_EVERY;
    scan();
    relayout();
    queue_redraw();
}

// `at` is relative to the panel's top left corner. The bands are tested from the top down: header,
// chips, then rows.
void Radar::press(glm::vec2 at) {
    if (Sound* s = Sound::get()) s->ui("click");
    if (at.y < HEAD_H) {
        expanded = !expanded;
        scan_timer = 0.0;
        return;
    }
    if (!expanded) return;
    const float w = panel_size().x;
    if (at.y < HEAD_H + CHIP_H + 2.0f) {
        // On a panel 112 wide each third is about 37.3, so x = 80 gives 2, the "Mobs" chip. The
        // clamp catches a press right on the edge.
        const int k = std::clamp(int(std::floor(at.x / (w / 3.0f))), 0, 2);
        filter = FILTERS[k].first;
        scan_timer = 0.0;
        return;
    }
    // Rows begin at 24 and are 12 high: y = 40 gives 16 / 12, so row 1. The bounds test drops
    // presses in the padding below the last row.
    const int i = int(std::floor((at.y - (HEAD_H + CHIP_H + 2.0f)) / ROW_H));
    if (i < 0 || i >= int(rows.size())) return;
    eng::Node2D* target = rows[i].target.get();
    Hero* h = game ? game->player.get() : nullptr;
    // The row dates from the last scan, and its target may have gone since then.
    if (!target || !h) return;
    if (h->locked.get() == target) {
        h->lock_target(nullptr);
        say("Target released", {0.8f, 0.8f, 0.9f, 1.0f});
    } else {
        h->lock_target(target);
        say(eng::format("Target: %s", rows[i].name.c_str()), eng::Color::from_hex("#ff8a9a"));
    }
    // Rescans on the next frame, so that the new lock moves to the top.
    scan_timer = 0.0;
}

void Radar::_gui_input(eng::InputEvent& e) {
    auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e);
    if (!mb || mb->button != eng::MOUSE_LEFT || !mb->pressed) return;
    press(mb->position);
    e.handled = true;
}

void Radar::_draw() {
    const glm::vec2 s = size();
    UITheme::box(PANEL, expanded ? UITheme::ACCENT : UITheme::BORDER, 5.0f, 1.0f, 0.0f)
        ->draw(*this, {0.0f, 0.0f, s.x, s.y});
    const glm::vec2 c{8.0f, 6.0f};
    // The hand turns 4 radians a second, so redraws 0.25 s apart move it one radian at a time.
    // Multiplying as double keeps a large millisecond count from being rounded first.
    const float a = float(double(eng::Clock::ticks_msec()) * 0.004);
    draw_arc(c, 4.0f, 0.0f, 6.2832f, 16, UITheme::ACCENT, 1.0f, true);
    draw_arc(c, 2.0f, 0.0f, 6.2832f, 12, UITheme::ACCENT.with_alpha(UITheme::ACCENT.a * 0.6f), 1.0f, true);
    draw_line(c, c + 4.0f * glm::vec2(std::cos(a), std::sin(a)), UITheme::ACCENT, 1.0f, true);
    auto font = eng::Font::default_font();
    if (font)
        draw_string(font, {15.0f, 8.5f}, eng::format("Targets %d", count), eng::HAlign::LEFT, -1.0f, 6.0f,
                    UITheme::TEXT);
    const glm::vec2 ac{s.x - 8.0f, 6.0f};
    // Flips the arrow: its tip lies above its base when expanded and below it when collapsed.
    const float up = expanded ? 1.0f : -1.0f;
    draw_colored_polygon(
        {ac + glm::vec2(-3.0f, 1.5f * up), ac + glm::vec2(3.0f, 1.5f * up), ac + glm::vec2(0.0f, -2.0f * up)},
        UITheme::TEXT_DIM);
    if (!expanded || !font) return;
    const float third = s.x / 3.0f;
    for (int k = 0; k < 3; ++k) {
        // The chips are drawn slightly narrower than the thirds that press tests, so the gaps
        // between them react too.
        const eng::Rect2 chip{k * third + 2.0f, HEAD_H, third - 3.0f, CHIP_H};
        const bool on = filter == FILTERS[k].first;
        if (on)
            UITheme::box({0.12f, 0.16f, 0.3f, 0.9f}, UITheme::ACCENT, 4.0f, 1.0f, 0.0f)->draw(*this, chip);
        else
            UITheme::box({0.08f, 0.09f, 0.18f, 0.7f}, {0, 0, 0, 0}, 4.0f, 0.0f, 0.0f)->draw(*this, chip);
        draw_string(font, {chip.position.x, chip.end().y - 3.0f}, FILTERS[k].second, eng::HAlign::CENTER,
                    chip.size.x, 5.0f, on ? UITheme::ACCENT : UITheme::TEXT_DIM);
    }
    if (rows.empty()) {
        draw_string(font, {5.0f, 32.0f}, "No targets nearby", eng::HAlign::LEFT, -1.0f, 6.0f,
                    UITheme::TEXT_DIM);
        return;
    }
    Hero* h = game ? game->player.get() : nullptr;
    eng::Node2D* locked = h ? h->locked.get() : nullptr;
    for (int i = 0; i < int(rows.size()); ++i)
        draw_row(rows[i], i, locked);
}

// Relies on _draw having returned already when there is no default font.
void Radar::draw_row(const Row& r, int i, eng::Node2D* locked) {
    auto font = eng::Font::default_font();
    const float w = size().x - 4.0f;
    const glm::vec2 o{2.0f, HEAD_H + CHIP_H + 2.0f + ROW_H * i};
    if (locked && r.target.get() == locked)
        UITheme::box(LOCK_FILL, PLAYER, 3.0f, 1.0f, 0.0f)->draw(*this, {o.x, o.y, w, 11.0f});
    const eng::Color col = kind_colour(r.kind);
    draw_circle(o + glm::vec2(4.0f, 4.5f), 2.0f, col);
    const std::string label = r.lv > 0 ? eng::format("Lv%d %s", r.lv, r.name.c_str()) : r.name;
    // The width stops 30 short of the row's end, leaving room for the distance on the right.
    draw_string(font, o + glm::vec2(8.0f, 7.0f), label, eng::HAlign::LEFT, w - 30.0f, 6.0f, col);
    draw_string(font, {o.x, o.y + 7.0f}, eng::format("%d m", int(std::lround(r.m))), eng::HAlign::RIGHT,
                w - 2.0f, 5.0f, UITheme::TEXT_DIM);
    HpBar::draw_slim(*this, {o.x + 8.0f, o.y + 8.0f, w - 12.0f, 3.0f}, r.frac, bar_kind(r.kind));
}

} // namespace tol
