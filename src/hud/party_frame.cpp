// The party frame: rows from the party record, live bars, Leave and row taps.
#include "hud/party_frame.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sound.hpp"
#include "engine/canvas/font.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "hud/hud.hpp"
#include "net/net_world.hpp"
#include "net/remote_player.hpp"
#include "scene/game.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

// Turns the party record into rows and keeps one health bar per row. set_party rebuilds both and
// sizes the frame, hiding it when no one else is in the party. While it is visible, _process feeds
// the bars from the heroes in view, and _draw picks a live or a grey bar by the same in_view test.
// _gui_input finds rows with the constants _draw lays them out by, so the two must change
// together.
PartyFrame::PartyFrame() : eng::Control("PartyFrame") {
    add_to_group("ui_block");
    set_mouse_filter(eng::MouseFilter::STOP);
    set_size({W, HEAD_H});
    hide();
}

NetWorld* PartyFrame::net() const {
    return game ? game->net_world.get() : nullptr;
}

// A name of 16 stays whole; one of 17 becomes 15 and a point, again 16 long.
std::string PartyFrame::short_name(const std::string& name) {
    return name.size() > 16 ? name.substr(0, 15) + "." : name;
}

// Being offline wins over a map still named in the row.
std::string PartyFrame::location(const Row& row) {
    if (!row.on) return "offline";
    return row.m.empty() ? "away" : NetWorld::zone_name(row.m);
}

// The pointer leads into _bars, which set_party replaces, so it must not be kept across a new
// record.
const HpBar* PartyFrame::bar_of(const std::string& uid) const {
    auto it = _bars.find(uid);
    return it == _bars.end() ? nullptr : &it->second;
}

void PartyFrame::set_party(const eng::Json& record) {
    _rows.clear();
    NetWorld* n = net();
    const std::string me = n ? n->my_uid() : std::string();
    const std::string id = eng::jstr(record, "id", "");
    const std::string leader = eng::jstr(record, "leader", "");
    if (!id.empty() && record.contains("members") && record["members"].is_array())
        for (const eng::Json& m : record["members"]) {
            // Tested before the own entry is skipped, but that entry adds no row and so takes none
            // of the MAX_ROWS places.
            if (int(_rows.size()) >= MAX_ROWS) break;
            const std::string u = eng::jstr(m, "u", "");
            if (u == me) continue;
            // Only a real boolean true counts as online; a missing field or a number 1 reads as
            // offline.
            const bool on = m.is_object() && m.contains("on") && m["on"].is_boolean() && m["on"].get<bool>();
            _rows.push_back(Row{u, eng::jstr(m, "n", "?"), eng::jstr(m, "m", ""), on, u == leader});
        }
    // Bars of members who stay are carried over with their state, newcomers get a fresh one, and
    // those of members who left are dropped.
    std::map<std::string, HpBar> bars;
    for (const Row& r : _rows) {
        auto it = _bars.find(r.u);
        bars[r.u] = it == _bars.end() ? HpBar() : it->second;
    }
    _bars = std::move(bars);
    // Two rows give 13 + 2 * 15 = 43 units of height.
    set_size({W, HEAD_H + ROW_H * float(_rows.size())});
    set_visible(!_rows.empty());
    queue_redraw();
}

// A listed player whose node is gone counts as out of view. A true result also means net() is not
// null, which _process relies on when it reads the player.
bool PartyFrame::in_view(const std::string& uid) const {
    NetWorld* n = net();
    return n && n->players.contains(uid) && n->players.at(uid).get();
}

void PartyFrame::_process(double delta) {
    if (!is_visible()) return;
    NetWorld* n = net();
    for (const Row& r : _rows) {
        if (!in_view(r.u)) continue;
        const RemotePlayer* p = n->players.at(r.u).get();
        HpBar& b = _bars[r.u];
        // The floor of 1 prevents a division by zero while max_hp is 0; 50 of 200 gives 0.25.
        b.set_value(p->hp / std::max(1.0, p->max_hp));
        b.update(delta);
    }
    queue_redraw();
}

void PartyFrame::_gui_input(eng::InputEvent& e) {
    glm::vec2 at{0.0f};
    bool press = false;
    if (auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e))
        press = mb->pressed && mb->button == eng::MOUSE_LEFT, at = mb->position;
    if (auto* t = dynamic_cast<eng::InputEventScreenTouch*>(&e)) press = t->pressed, at = t->position;
    if (!press) return;
    // The grown button reaches down to 11 + 3 = 14, past HEAD_H into the top of the first row, so
    // it is tested before the rows and wins there.
    const eng::Rect2 leave = LEAVE.grow(3.0f);
    if (leave.has_point(at)) {
        if (Sound* s = Sound::get()) s->ui("click");
        if (NetWorld* n = net(); n && n->is_online()) n->party_leave();
        accept_event();
        return;
    }
    if (at.y < HEAD_H) return;
    // A press at y = 30 gives (30 - 13) / 15 = 1.13, so row 1, the second. The gap of 2 units
    // under each painted row belongs to that row.
    const int i = int(std::floor((at.y - HEAD_H) / ROW_H));
    if (i < 0 || i >= int(_rows.size())) return;
    if (Sound* s = Sound::get()) s->ui("click");
    if (hud) hud->open_player_menu(_rows[std::size_t(i)].u, _rows[std::size_t(i)].n);
    accept_event();
}

void PartyFrame::_draw() {
    auto font = eng::Font::default_font();
    if (!font) return;
    NetWorld* n = net();
    const eng::Color ink(0, 0, 0, 0.85f);
    std::string head = "PARTY";
    if (n && n->is_party_leader()) head += "  (lead)";
    draw_string_outlined(font, {1.0f, 9.0f}, head, eng::HAlign::LEFT, -1.0f, 7.0f, UITheme::ACCENT, 3.0f,
                         ink);

    eng::StyleBoxFlat leave(eng::Color(0.35f, 0.1f, 0.16f, 0.85f));
    leave.set_border_color(UITheme::BAD.darkened(0.2f));
    leave.set_border_width_all(1);
    leave.set_corner_radius_all(3);
    leave.set_content_margin_all(0);
    leave.draw(*this, LEAVE);
    draw_string(font, {LEAVE.position.x, 8.5f}, "Leave", eng::HAlign::CENTER, LEAVE.size.x, 7.0f,
                UITheme::TEXT);

    eng::StyleBoxFlat row_bg(eng::Color(0.04f, 0.05f, 0.1f, 0.6f));
    row_bg.set_corner_radius_all(3);
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        const Row& r = _rows[i];
        const float y = HEAD_H + ROW_H * float(i);
        row_bg.draw(*this, eng::Rect2(0.0f, y, W, 13.0f));
        float x = 3.0f;
        if (r.leader) {
            draw_colored_polygon({{3, y + 7},
                                  {3, y + 2.5f},
                                  {5, y + 4.5f},
                                  {6.5f, y + 2},
                                  {8, y + 4.5f},
                                  {10, y + 2.5f},
                                  {10, y + 7}},
                                 UITheme::GOLD);
            x = 12.0f;
        }
        const bool seen = in_view(r.u);
        draw_string_outlined(font, {x, y + 7.5f}, short_name(r.n), eng::HAlign::LEFT, -1.0f, 7.0f,
                             seen ? UITheme::TEXT : UITheme::TEXT_DIM, 3.0f, eng::Color(0, 0, 0, 0.8f));
        const eng::Rect2 bar(2.0f, y + 8.5f, 108.0f, 4.5f);
        if (seen) {
            _bars[r.u].draw(*this, bar, HpBar::ALLY);
            continue;
        }
        // No health is known for a member out of view, so the bar is painted full in grey.
        HpBar::draw_bar(*this, bar, 1.0, 1.0, HpBar::ALLY, 0.0, 0.0, eng::Color(0.35f, 0.37f, 0.45f));
        const std::string where = location(r);
        const float w = font->string_width(where, 6.0f);
        // Right-aligned to end at 109: a text 20 wide starts at 89.
        draw_string(font, {109.0f - w, y + 7.5f}, where, eng::HAlign::LEFT, -1.0f, 6.0f, UITheme::TEXT_DIM);
    }
}

} // namespace tol
