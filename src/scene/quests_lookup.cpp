// The quest tracker's statics: layout lookups, goals, target names, the
// link line and the race's chain.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "audio/sound.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "hud/hud.hpp"
#include "net/server_records.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/quests.hpp"
#include "ui/ui_manager.hpp"
#include "world/map_builder.hpp"
#include "world/map_records.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

const eng::Color NO_ROUTE = eng::Color::from_hex("#ffb04a");

// Scans the named array for the first object whose id equals the given one and returns a copy of
// it. An empty id, a missing list or an unknown id gives an empty object, so callers can read
// fields from the result without checking it first.
eng::Json entry(const eng::Json& layout, const char* list, const std::string& id) {
    const eng::Json& l = eng::jget(layout, list);
    if (id.empty() || !l.is_array()) return eng::Json::object();
    for (const eng::Json& e : l)
        if (e.is_object() && eng::jstr(e, "id") == id) return e;
    return eng::Json::object();
}

// Guards the later reads of the pair: the first two elements must be numbers, and further ones are
// ignored.
bool has_pos(const eng::Json& e) {
    const eng::Json& p = eng::jget(e, "pos");
    return p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number();
}

// Works byte by byte, so the length stays the same and an offset found in the lowered copy also
// fits the original; link_line depends on that. The cast is needed because tolower is undefined
// for negative char values, which bytes of UTF-8 text can be.
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A prefix test, so a longer type that begins with "escort" counts as well.
bool is_escort(const std::string& type) {
    return type.starts_with("escort");
}

void click() {
    if (Sound* s = Sound::get()) s->ui("click");
}

} // namespace

// goal_m marks a missing goal with infinite coordinates, so one that is not finite is enough to
// say no.
bool Quests::has_goal(glm::vec2 goal) {
    return std::isfinite(goal.x) && std::isfinite(goal.y);
}

eng::Json Quests::npc(const eng::Json& layout, const std::string& id) {
    return entry(layout, "npcs", id);
}

eng::Json Quests::monster(const eng::Json& layout, const std::string& id) {
    return entry(layout, "monster_catalog", id);
}

eng::Json Quests::design(const eng::Json& q, const eng::Json& layout) {
    return entry(layout, "quests", eng::jstr(q, "id"));
}

// Keeps what stands before the first semicolon: "Find the gate; then rest" becomes "Find the
// gate". A semicolon at the very start leaves the text whole, as cutting there would leave
// nothing.
std::string Quests::_short(const std::string& text) {
    const std::size_t cut = text.find(';');
    return cut == std::string::npos || cut == 0 ? text : text.substr(0, cut);
}

std::string Quests::esc(const std::string& text) {
    return eng::RichTextLabel::escape(text);
}

// Talk and kill quests take the name from the layout, while collect, escort and equip return fixed
// labels. Other types, and ids the layout has no name for, fall back to words made from the raw
// target.
std::string Quests::target_name(const eng::Json& q, const eng::Json& layout) {
    const std::string type = eng::jstr(q, "type");
    const std::string target = eng::jstr(q, "target");
    std::string name;
    if (type == "talk")
        name = eng::jstr(npc(layout, target), "name");
    else if (type == "kill")
        name = eng::jstr(monster(layout, target), "name");
    else if (type == "collect")
        return "Nearest orb";
    else if (is_escort(type))
        return "Destination";
    else if (type == "equip")
        return "Bag";
    return name.empty() ? map_files::words(target) : name;
}

// Marks the target inside the objective when its name occurs there, else appends it. With the
// target "Mira", "Talk to mira" gets its last word marked at offset 8, while "Visit the healer"
// becomes "Visit the healer  > Mira".
std::string Quests::link_line(const eng::Json& q, const eng::Json& layout) {
    const std::string obj = _short(eng::jstr(q, "obj"));
    const std::string link = target_name(q, layout);
    auto mark = [](const std::string& text) {
        return "[u][color=#" + LINK_HEX + "]" + esc(text) + "[/color][/u]";
    };
    // An empty name is ruled out first, because find would report it at offset 0 and the link
    // would enclose nothing.
    const std::size_t at = link.empty() ? std::string::npos : lower(obj).find(lower(link));
    // The marked piece is cut from the objective, not from the name, so its own capitals stay.
    // Each piece is escaped on its own, which leaves the link tags as the only working markup.
    if (at != std::string::npos)
        return esc(obj.substr(0, at)) + mark(obj.substr(at, link.size())) + esc(obj.substr(at + link.size()));
    if (obj.empty()) return mark(link);
    return esc(obj) + "  > " + mark(link);
}

// Picks a goal by precedence. The nearest matching spawn or orb replaces the record's own point,
// which stays when none matches; after that come the NPC's place or the end of the escort path,
// and last the position in the quest's layout entry. The hero's position must be in map metres, as
// distances are measured against it directly.
glm::vec2 Quests::goal_m(const eng::Json& q, const eng::Json& layout, glm::vec2 me) {
    const glm::vec2 none{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    const QuestRecord r = ServerRecords::quest(q);
    if (r.type == "equip") return none;
    glm::vec2 goal = none;
    // Points in the server record are canvas coordinates and need this conversion; layout
    // positions are used as they are.
    auto metres = [](double x, double y) {
        const glm::vec3 p = World3DView::to_3d({float(x), float(y)});
        return glm::vec2(p.x, p.z);
    };
    if (r.x && r.y) goal = metres(*r.x, *r.y);
    if (r.type == "kill") {
        float best = std::numeric_limits<float>::infinity();
        const eng::Json& spawns = eng::jget(layout, "spawns");
        if (spawns.is_array())
            for (const eng::Json& s : spawns) {
                if (!s.is_object() || eng::jstr(s, "monster") != r.target || !has_pos(s)) continue;
                const glm::vec2 p = map_files::pair(s["pos"]);
                const float d = glm::distance(p, me);
                // Both assignments belong to the if through the comma. The strict test keeps the
                // first of two equally near spawns.
                if (d < best) best = d, goal = p;
            }
    } else if (r.type == "collect") {
        float best = std::numeric_limits<float>::infinity();
        for (const QuestPoint& o : r.pts) {
            const glm::vec2 p = metres(o.x, o.y);
            const float d = glm::distance(p, me);
            if (d < best) best = d, goal = p;
        }
    }
    if (has_goal(goal)) return goal;
    if (r.type == "talk") {
        const eng::Json n = npc(layout, r.target);
        if (has_pos(n)) return map_files::pair(n["pos"]);
    } else if (is_escort(r.type)) {
        const eng::Json e = entry(layout, "escorts", r.target);
        const eng::Json& pts = eng::jget(e, "points");
        if (pts.is_array() && !pts.empty()) return map_files::pair(pts.back());
    }
    const eng::Json d = design(q, layout);
    if (has_pos(d)) return map_files::pair(d["pos"]);
    return none;
}

// Returns true when the tap led to something: the bag for an equip quest, a route for the others.
// A finished or empty quest, or a missing hero, returns false without sound or message.
bool Quests::go(Game* game, const eng::Json& q) {
    if (!game || !q.is_object() || q.empty() || ServerRecords::quest(q).done) return false;
    Hero* hero = game->player.get();
    if (!hero) return false;
    // Handled before the goal lookup, because goal_m reports no goal for equip quests and the tap
    // would end in the no-route message.
    if (eng::jstr(q, "type") == "equip") {
        click();
        if (Hud* h = game->hud.get(); h && h->ui) h->ui->open("bag");
        return true;
    }
    const glm::vec3 me = World3DView::to_3d(hero->global_position());
    const glm::vec2 goal = game->map ? goal_m(q, game->map->layout, {me.x, me.z})
                                     : glm::vec2(std::numeric_limits<float>::infinity());
    if (!has_goal(goal)) {
        if (Fx* fx = Fx::get()) fx->message("No route to this quest target", NO_ROUTE);
        return false;
    }
    click();
    game->route_to(goal);
    return true;
}

// Drops quests whose id carries another faction's prefix and keeps the layout's order. For "zyra",
// "q_terran_1" goes, while "q_zyra_1" and an id without a faction prefix stay. A race outside
// FACTIONS keeps just the entries without such a prefix.
std::vector<eng::Json> Quests::chain(const eng::Json& layout, const std::string& race) {
    std::vector<eng::Json> out;
    const eng::Json& list = eng::jget(layout, "quests");
    if (!list.is_array()) return out;
    for (const eng::Json& d : list) {
        if (!d.is_object()) continue;
        const std::string id = eng::jstr(d, "id");
        bool other = false;
        for (const std::string& f : FACTIONS)
            if (f != race && id.starts_with("q_" + f + "_")) other = true;
        if (!other) out.push_back(d);
    }
    return out;
}

} // namespace tol
