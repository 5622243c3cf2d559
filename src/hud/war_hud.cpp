// The war scoreboard.
#include "hud/war_hud.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "audio/sound.hpp"
#include "engine/canvas/font.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "figures/paper_doll.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "ui/hp_bar.hpp"
#include "ui/ui_theme.hpp"
#include "world/map_builder.hpp"

namespace tol {

namespace {

// Keeps the latest war record and paints it as a scoreboard on the war map. set_state is the way
// in: it plays sounds for what changed, stores the record with its arrival time, passes the beacon
// owners to the map and updates visibility. Between records _process redraws each visible frame,
// so the clock runs on from the arrival time, and it counts down how long the result stays up
// after a war. The static helpers work from the records they are given, apart from the object's
// own state.
const eng::Color INK{0.0f, 0.0f, 0.0f, 0.85f};
constexpr float TAU = 6.2831853f;

struct Faction {
    const char* name;
    eng::Color colour;
};

const std::map<std::string, Faction>& factions() {
    static const std::map<std::string, Faction> f{{"terran", {"Terran", eng::Color::from_hex("#d9772e")}},
                                                  {"zyra", {"Zyra", eng::Color::from_hex("#8e5bb8")}},
                                                  {"solari", {"Solari", eng::Color::from_hex("#f2d06b")}}};
    return f;
}

// The record may lack this list, so callers test is_array before walking it.
const eng::Json& beacon_list(const eng::Json& s) {
    return eng::jget(s, "b");
}

} // namespace

// This order is also the left-to-right order of the score boxes.
const std::vector<std::string> WarHud::FACTIONS{"terran", "zyra", "solari"};
const eng::Color WarHud::NO_OWNER = eng::Color::from_hex("#b8bec6");
const eng::Color WarHud::CORE_FALLBACK = eng::Color::from_hex("#ff7a1a");

WarHud::WarHud(Game* g) : eng::Control("WarHud"), game(g) {
    set_mouse_filter(eng::MouseFilter::IGNORE);
    set_size({W, H});
    hide();
}

// A missing "on" counts as no war, so an empty state is a stopped one.
bool WarHud::running(const eng::Json& s) {
    return eng::jint(s, "on", 0) == 1;
}

std::string WarHud::faction_name(const std::string& race) {
    auto it = factions().find(race);
    return it != factions().end() ? it->second.name : race;
}

eng::Color WarHud::faction_colour(const std::string& race, eng::Color fallback) {
    auto it = factions().find(race);
    return it != factions().end() ? it->second.colour : fallback;
}

std::string WarHud::beacon_label(const std::string& id) {
    if (id == "cp_station_belt") return "Ember";
    if (id == "cp_siege_flats") return "Anvil";
    if (id == "cp_no_mans_land") return "Ash";
    return "?";
}

// Rounds up, so 0:00 appears only when the time is up: 61.2 becomes 62 and reads "1:02". Time
// below zero, as when the next record is late, stays at 0:00.
std::string WarHud::clock_text(double seconds) {
    const long s = std::max(0L, long(std::ceil(seconds)));
    return eng::format("%ld:%02ld", s / 60, s % 60);
}

// Compares two records and names the sounds for the change. An empty old state gives none, so the
// first record after a start or a clear() is silent. Starting or ending a war returns early,
// without phase or beacon sounds; an end without a winner is silent too.
std::vector<std::string> WarHud::sounds_for(const eng::Json& old_state, const eng::Json& next,
                                            const std::string& own_race) {
    std::vector<std::string> out;
    if (!old_state.is_object() || old_state.empty()) return out;
    const bool was = running(old_state), now = running(next);
    if (!was && now) return {"war_start"};
    if (was && !now) {
        const std::string win = eng::jstr(next, "win", "");
        if (!win.empty()) out.push_back(win == own_race ? "victory" : "defeat");
        return out;
    }
    if (!now) return out;
    if (eng::jint(old_state, "ph", 1) != eng::jint(next, "ph", 1)) out.push_back("war_phase");
    std::map<std::string, std::string> before;
    if (beacon_list(old_state).is_array())
        for (const eng::Json& b : beacon_list(old_state))
            if (b.is_object()) before[eng::jstr(b, "id", "")] = eng::jstr(b, "o", "");
    if (beacon_list(next).is_array())
        for (const eng::Json& b : beacon_list(next)) {
            if (!b.is_object()) continue;
            auto it = before.find(eng::jstr(b, "id", ""));
            const std::string owner = eng::jstr(b, "o", "");
            // A beacon not seen before has no old owner to compare with. When one passes from
            // terran to zyra, zyra heroes get "capture_ok", terran heroes "capture_lost" and
            // solari heroes nothing.
            if (it == before.end() || it->second == owner) continue;
            if (!own_race.empty() && owner == own_race)
                out.push_back("capture_ok");
            else if (!own_race.empty() && it->second == own_race)
                out.push_back("capture_lost");
        }
    return out;
}

// Gives "WAR  2/3  CORE BREACH" during a war and "SOLARI WIN THE WAR" after it.
std::string WarHud::headline(const eng::Json& s) {
    if (!running(s)) {
        const std::string win = eng::jstr(s, "win", "");
        if (win.empty()) return "FACTION WAR OVER";
        return eng::to_upper(faction_name(win)) + " WIN THE WAR";
    }
    return eng::format("WAR  %d/3  %s", int(eng::jint(s, "ph", 1)),
                       eng::to_upper(eng::jstr(s, "pn", "")).c_str());
}

// Holds a sample for each part of the running board: a clock at 32:12, a solari beacon 45 % taken
// by terran, and a core at about 64 % health. The keys must match those the drawing methods read.
eng::Json WarHud::demo_state() {
    return eng::Json{
        {"on", 1},
        {"ph", 2},
        {"pn", "Core Breach"},
        {"tl", 1932},
        {"sc", {{"terran", 214}, {"zyra", 188}, {"solari", 247}}},
        {"u", {{"terran", 0}, {"zyra", 0.1}, {"solari", 0}}},
        {"b", eng::Json::array({
                  {{"id", "cp_station_belt"}, {"mx", 86.6}, {"my", 50}, {"o", "zyra"}, {"c", ""}, {"p", 0}},
                  {{"id", "cp_siege_flats"},
                   {"mx", -86.6},
                   {"my", 50},
                   {"o", "solari"},
                   {"c", "terran"},
                   {"p", 0.45}},
                  {{"id", "cp_no_mans_land"}, {"mx", 0}, {"my", -100}, {"o", "terran"}, {"c", ""}, {"p", 0}},
              })},
        {"core", {{"o", "solari"}, {"c", ""}, {"p", 0}, {"hp", 262000}, {"mhp", 410000}}}};
}

std::string WarHud::map_id() const {
    return game && game->map ? game->map->map_id : "";
}

std::string WarHud::own_race() const {
    Hero* h = game ? game->player.get() : nullptr;
    return h && h->doll ? h->doll->race : "";
}

void WarHud::_ready() {
    for (const std::string& a : Launch::args())
        if (a == "--war-demo") set_state(demo_state());
}

// The order matters: the old state is needed for was and for the sounds, so it is replaced only
// after both, and result_t must be set before update_visible reads it. A record that isn't an
// object counts as empty and so ends a running war. Sounds are limited to the war map, while the
// state is kept on other maps too.
void WarHud::set_state(const eng::Json& record) {
    const eng::Json next = record.is_object() ? record : eng::Json::object();
    const bool was = running(state);
    if (map_id() == WAR_MAP)
        if (Sound* s = Sound::get())
            for (const std::string& name : sounds_for(state, next, own_race()))
                s->ui(name);
    state = next;
    arrived = eng::Clock::ticks_sec();
    if (was && !running(state)) result_t = RESULT_TIME;
    report_beacons();
    update_visible();
    queue_redraw();
}

void WarHud::report_beacons() {
    MapBuilder* m = game ? game->map.get() : nullptr;
    if (!m) return;
    // With no war on, a single call with an infinite position and no owner replaces the calls per
    // beacon.
    if (!running(state)) {
        const float inf = std::numeric_limits<float>::infinity();
        m->set_beacon_owner({inf, inf}, "");
        return;
    }
    if (beacon_list(state).is_array())
        for (const eng::Json& b : beacon_list(state))
            if (b.is_object())
                m->set_beacon_owner({float(eng::jnum(b, "mx", 0.0)), float(eng::jnum(b, "my", 0.0))},
                                    eng::jstr(b, "o", ""));
}

// Emptying the state also makes the next record silent in sounds_for.
void WarHud::clear() {
    state = eng::Json::object();
    result_t = 0.0;
    hide();
}

void WarHud::update_visible() {
    set_visible(map_id() == WAR_MAP && (running(state) || result_t > 0.0));
}

void WarHud::_process(double delta) {
    if (result_t > 0.0) {
        // The board goes when the result time runs out, unless a new war began meanwhile.
        result_t = std::max(0.0, result_t - delta);
        if (result_t <= 0.0 && !running(state)) hide();
    }
    if (is_visible_in_tree()) queue_redraw();
}

void WarHud::_draw() {
    static const auto back =
        UITheme::box({0.04f, 0.045f, 0.09f, 0.78f}, {1.0f, 0.6f, 0.29f, 0.55f}, 5.0f, 1.0f, 0.0f);
    back->draw(*this, {0.0f, 0.0f, W, H});
    auto font = eng::Font::default_font();
    // draw_scores and draw_beacons use the font without a check of their own, so this return must
    // stay ahead of them.
    if (!font) return;
    if (!running(state)) {
        const std::string win = eng::jstr(state, "win", "");
        draw_string_outlined(font, {0.0f, 14.0f}, headline(state), eng::HAlign::CENTER, W, 9.0f,
                             faction_colour(win, UITheme::WARN), 3.0f, INK);
        draw_scores(22.0f, win);
        return;
    }
    draw_string_outlined(font, {6.0f, 10.0f}, headline(state), eng::HAlign::LEFT, -1.0f, 7.0f, UITheme::WARN,
                         3.0f, INK);
    // The record's time left is aged by the seconds since it arrived: 1932 received 10.5 seconds
    // ago leaves 1921.5, shown as 32:02.
    const double left = eng::jnum(state, "tl", 0.0) - (eng::Clock::ticks_sec() - arrived);
    draw_string_outlined(font, {W - 6.0f - 40.0f, 10.0f}, clock_text(left), eng::HAlign::RIGHT, 40.0f, 8.0f,
                         UITheme::TEXT, 3.0f, INK);
    draw_scores(13.0f, "");
    draw_beacons();
    draw_gauge();
}

// Boxes 52 wide start at 6, 62 and 118, so the last ends at 170, level with the gauge. The
// winner's gold border takes precedence over the white one of the hero's own race; during a war
// the winner is empty and matches no box.
void WarHud::draw_scores(float y, const std::string& winner) {
    auto font = eng::Font::default_font();
    const std::string own = own_race();
    const eng::Json& sc = eng::jget(state, "sc");
    const eng::Json& u = eng::jget(state, "u");
    for (int i = 0; i < int(FACTIONS.size()); ++i) {
        const std::string& race = FACTIONS[i];
        const eng::Rect2 box(6.0f + 56.0f * float(i), y, 52.0f, 12.0f);
        eng::Color border(0, 0, 0, 0);
        if (race == winner)
            border = UITheme::GOLD;
        else if (race == own)
            border = {1.0f, 1.0f, 1.0f, 0.75f};
        UITheme::box({0.0f, 0.0f, 0.0f, 0.35f}, border, 3.0f, 1.0f, 0.0f)->draw(*this, box);
        draw_circle(box.position + glm::vec2(6.0f, 6.0f), 3.0f, faction_colour(race, NO_OWNER));
        std::string text = std::to_string(eng::jint(sc, race, 0));
        // Only the hero's own race gets the plus: with the demo record a zyra hero sees "188+",
        // the others plain numbers.
        if (race == own && eng::jnum(u, race, 0.0) > 0.0) text += "+";
        draw_string_outlined(font, box.position + glm::vec2(12.0f, 9.0f), text, eng::HAlign::LEFT, -1.0f,
                             8.0f, UITheme::TEXT, 3.0f, INK);
    }
}

void WarHud::draw_beacons() {
    const eng::Json& list = beacon_list(state);
    if (!list.is_array()) return;
    auto font = eng::Font::default_font();
    static const eng::Json empty = eng::Json::object();
    for (int i = 0; i < int(list.size()); ++i) {
        const eng::Json& b = list[i].is_object() ? list[i] : empty;
        const glm::vec2 c(18.0f + 52.0f * float(i), 35.0f);
        const std::string owner = eng::jstr(b, "o", ""), taking = eng::jstr(b, "c", "");
        draw_circle(c, 4.2f, {0.0f, 0.0f, 0.0f, 0.6f});
        draw_circle(c, 3.4f, faction_colour(owner, NO_OWNER));
        const double p = eng::jnum(b, "p", 0.0);
        if (p > 0.0 && !taking.empty()) {
            const float top = -TAU / 4.0f;
            // The arc grows from twelve o'clock in the colour of the race taking the beacon; 0.45
            // covers 162 degrees.
            draw_arc(c, 5.6f, top, top + float(std::clamp(p, 0.0, 1.0)) * TAU, 20,
                     faction_colour(taking, {1.0f, 1.0f, 1.0f, 1.0f}), 1.6f, true);
        }
        const eng::Color label = owner.empty() ? UITheme::TEXT : faction_colour(owner, NO_OWNER);
        draw_string_outlined(font, c + glm::vec2(8.0f, 3.0f), beacon_label(eng::jstr(b, "id", "")),
                             eng::HAlign::LEFT, -1.0f, 6.0f, label, 3.0f, INK);
    }
}

// Shows one gauge at most. An owned core comes first, in its owner's colour; without one, "ms" is
// shown in the fallback colour, and with neither nothing is drawn. g points into the state, which
// must not change while it is in use.
void WarHud::draw_gauge() {
    const eng::Json& core = eng::jget(state, "core");
    const eng::Json& ms = eng::jget(state, "ms");
    const eng::Json* g = nullptr;
    eng::Color col = CORE_FALLBACK;
    if (core.is_object() && !eng::jstr(core, "o", "").empty()) {
        g = &core;
        col = faction_colour(eng::jstr(core, "o", ""), CORE_FALLBACK);
    } else if (ms.is_object()) {
        g = &ms;
    }
    if (!g) return;
    // The maximum is held at 1 or more to avoid dividing by zero, and the result is clamped to the
    // bar.
    const double f =
        std::clamp(eng::jnum(*g, "hp", 0.0) / std::max(eng::jnum(*g, "mhp", 1.0), 1.0), 0.0, 1.0);
    HpBar::draw_bar(*this, {6.0f, 39.5f, 164.0f, 4.0f}, f, f, HpBar::BOSS, 0.0, 0.0, col);
}

} // namespace tol
