// The minimap and the full map.
#include "hud/minimap.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/sound.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/canvas/font.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/io/content.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "hud/hud.hpp"
#include "net/net_world.hpp"
#include "net/remote_player.hpp"
#include "net/server_records.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "hud/chat_box.hpp"
#include "scene/quests.hpp"
#include "ui/ui_theme.hpp"
#include "world/map_builder.hpp"
#include "world/world3d_view.hpp"

#include "figures/paper_doll.hpp"

namespace tol {

namespace {

// Paints the same map in two sizes, a small square around the hero and a full view over the HUD,
// and turns presses on the full view into travel goals. _ready loads the picture and zone names;
// redraws then read hero, route, party and quest state afresh. The flag big picks the layout, the
// drawing and what a press does. Map metres count from the map's centre, and a View holds the
// offset and scale to drawing units, so both sizes share the route and marker code.
const eng::Color SHADE{0.0f, 0.0f, 0.0f, 0.7f};
const eng::Color INK{0.0f, 0.0f, 0.0f, 0.8f};
const eng::Color QUEST_RING = eng::Color::from_hex("#ffe14d");

const eng::StyleBoxFlat* inset() {
    static const auto box = UITheme::box(UITheme::BG_INSET, UITheme::BORDER, 4.0f, 1.0f, 0.0f);
    return box.get();
}

// Canvas y comes out as z of the 3D world. Hero, waypoint and quest positions need this step,
// while the map records are in metres already.
glm::vec2 metres(glm::vec2 canvas) {
    const glm::vec3 v = World3DView::to_3d(canvas);
    return {v.x, v.z};
}

bool inside(const eng::Rect2& r, glm::vec2 p) {
    return p.x >= r.position.x && p.y >= r.position.y && p.x <= r.position.x + r.size.x &&
           p.y <= r.position.y + r.size.y;
}

glm::vec2 clamp_to(glm::vec2 p, const eng::Rect2& r) {
    return glm::clamp(p, r.position, r.position + r.size);
}

} // namespace

const std::vector<std::string> Minimap::PVP_MAPS{"ferrune", "nivora", "thalassa", "umbrael", "crucible"};
const eng::Color Minimap::OWN_RACE = eng::Color::from_hex("#6fb6ff");

Minimap::Minimap(Game* g) : eng::Control("Minimap"), game(g) {}

// Reverses the full view's mapping: a share of the box becomes a share of the map, shifted so that
// the centre is 0. In a box 324 wide on a 600 m map, 81 units from the left give 0.25 * 600 - 300
// = -150.
glm::vec2 Minimap::tap_goal(glm::vec2 at, const eng::Rect2& box, glm::vec2 map) {
    return (at - box.position) / box.size * map - map / 2.0f;
}

// Trims the VIEW_M window to the map, then gives the same piece in square units and in image
// pixels, so the picture does not stretch at a border. On a 600 m map at 2 pixels per metre, a
// hero at x = 280 keeps 215 to 300: destination 0, about 43 wide; source 1030, 170 wide.
Minimap::Cut Minimap::small_cut(glm::vec2 hero_m, glm::vec2 map, float img_scale) {
    const float half = VIEW_M / 2.0f, s = SIZE / VIEW_M;
    const glm::vec2 lo = glm::max(hero_m - half, -map / 2.0f);
    const glm::vec2 hi = glm::min(hero_m + half, map / 2.0f);
    Cut c;
    if (hi.x <= lo.x || hi.y <= lo.y) return c;
    c.empty = false;
    c.dst = eng::Rect2((lo - hero_m) * s + SIZE / 2.0f, (hi - lo) * s);
    c.src = eng::Rect2((lo + map / 2.0f) * img_scale, (hi - lo) * img_scale);
    return c;
}

// One scale for both axes keeps the map's shape. A 640 by 360 layer and a 600 m square map give a
// side of 324 at (158, 24); the shift of 6 leaves more room above, where the title goes. The 1e-3
// floor prevents a division by zero.
eng::Rect2 Minimap::big_box(glm::vec2 layer, glm::vec2 map) {
    const float side = std::min(layer.y - 36.0f, layer.x - 40.0f);
    const float scale = side / std::max({map.x, map.y, 1e-3f});
    const glm::vec2 sz = map * scale;
    return eng::Rect2((layer - sz) / 2.0f + glm::vec2(0.0f, 6.0f), sz);
}

// The order decides: a party member keeps the party colour even on a PvP map, then own race
// counts. Other heroes show only on the maps in PVP_MAPS.
std::optional<eng::Color> Minimap::hero_colour(bool in_party, bool own_race, const std::string& map_id) {
    if (in_party) return UITheme::GOOD;
    if (own_race) return OWN_RACE;
    if (std::find(PVP_MAPS.begin(), PVP_MAPS.end(), map_id) != PVP_MAPS.end()) return UITheme::BAD;
    return std::nullopt;
}

// A leg past one edge can collapse there: in a 66 unit square, (-10, 20) to (-40, 20) becomes (0,
// 20) twice and is dropped.
std::optional<std::pair<glm::vec2, glm::vec2>> Minimap::clamp_leg(glm::vec2 a, glm::vec2 b,
                                                                  const eng::Rect2& area) {
    a = clamp_to(a, area);
    b = clamp_to(b, area);
    if (glm::distance(a, b) < MIN_LEG) return std::nullopt;
    return std::make_pair(a, b);
}

glm::vec2 Minimap::clamp_inside(glm::vec2 p, const eng::Rect2& area) {
    const glm::vec2 lo = area.position + QUEST_INSET, hi = area.position + area.size - QUEST_INSET;
    // In an area narrower than twice QUEST_INSET, hi would fall below lo; taking the larger keeps
    // the bounds in order.
    return glm::clamp(p, lo, glm::max(lo, hi));
}

std::optional<glm::vec2> Minimap::parse_travel(const std::string& value) {
    const auto comma = value.find(',');
    if (comma == std::string::npos) return std::nullopt;
    // Lenient on purpose: what is not a number counts as 0.
    const auto num = [](const std::string& t) { return static_cast<float>(std::strtod(t.c_str(), nullptr)); };
    return glm::vec2(num(value.substr(0, comma)), num(value.substr(comma + 1)));
}

void Minimap::_ready() {
    set_mouse_filter(eng::MouseFilter::STOP);
    add_to_group("ui_block");
    add_to_group("hud_relayout");
    relayout();
    if (!game || !game->map) {
        hide();
        return;
    }
    load_map();
    if (!ground) hide();
    std::vector<glm::vec2> goals;
    bool open_big = false;
    for (const std::string& a : Launch::args()) {
        if (a.rfind("--travel-to=", 0) == 0)
            if (auto g = parse_travel(a.substr(12))) goals.push_back(*g);
        if (a == "--bigmap") open_big = true;
    }
    // Deferred until after this setup call, so the state is checked again inside. Travel goals
    // work without a ground picture, the full view does not. An already open view is left alone,
    // since toggle would close it.
    if (!goals.empty() || (open_big && ground))
        if (eng::SceneTree* t = tree())
            t->call_deferred(this, [this, goals, open_big] {
                for (const glm::vec2& g : goals)
                    if (game) game->route_to(g);
                if (open_big && ground && !big) toggle();
            });
}

void Minimap::load_map() {
    const MapLayout& rec = game->map->records;
    map_size = rec.size;
    const std::string path = "art/maps/" + game->map->map_id + "_ground.png";
    if (eng::Content::exists(path)) ground = eng::Texture::load(path);
    // Pixels per metre come from the width alone and serve both axes: 1200 pixels over 600 m give
    // 2. Without a usable picture ground ends up null, which hides the control and stops _draw.
    if (ground && ground->size().x > 0 && map_size.x > 0)
        image_scale = ground->size().x / map_size.x;
    else
        ground.reset();
    for (const MapZone& z : rec.zones) {
        if (z.poly.empty()) continue;
        glm::vec2 c(0.0f);
        for (const glm::vec2& p : z.poly)
            c += p;
        // The label sits at the mean of the corners. Entries are appended, so loading twice would
        // double them.
        zones.push_back({z.name.empty() ? z.id : z.name, c / float(z.poly.size())});
    }
}

glm::vec2 Minimap::layer_size() const {
    if (game && game->hud) return game->hud->hud_size();
    return eng::CanvasView::size();
}

glm::vec2 Minimap::hero_metres() const {
    Hero* h = game ? game->player.get() : nullptr;
    return h ? metres(h->global_position()) : glm::vec2(0.0f);
}

void Minimap::relayout() {
    const glm::vec2 layer = layer_size();
    if (big) {
        // The full view starts at the layer's origin, so its own units equal layer units; map_box
        // and press rely on that.
        set_rect({0.0f, 0.0f, layer.x, layer.y});
        map_box = big_box(layer, map_size);
    } else {
        set_rect({layer.x - MARGIN.x - SIZE, MARGIN.y, SIZE, SIZE});
    }
    queue_redraw();
}

void Minimap::toggle() {
    big = !big;
    // The full view covers the other HUD elements.
    if (big && parent()) parent()->move_child(this, -1);
    relayout();
}

// Routing comes before toggle, which flips big. A press beside the map box just closes the full
// view, and one on the small square just opens it.
void Minimap::press(glm::vec2 at) {
    if (big && inside(map_box, at) && game) game->route_to(tap_goal(at, map_box, map_size));
    toggle();
    if (Sound* s = Sound::get()) s->ui("click");
}

void Minimap::_gui_input(eng::InputEvent& e) {
    auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e);
    if (!mb || mb->button != eng::MOUSE_LEFT || !mb->pressed) return;
    press(mb->position + position());
    e.handled = true;
}

bool Minimap::typing() const {
    if (eng::Gui* g = gui())
        if (dynamic_cast<eng::LineEdit*>(g->focus_owner())) return true;
    Hud* h = game ? game->hud.get() : nullptr;
    return h && h->chat && h->chat->is_typing();
}

void Minimap::_unhandled_input(eng::InputEvent& event) {
    if (!is_visible_in_tree() || !eng::is_key_press(event, eng::Key::M) || typing()) return;
    toggle();
    event.handled = true;
}

void Minimap::_process(double) {
    if (is_visible_in_tree()) queue_redraw();
}

void Minimap::_draw() {
    if (!ground) return;
    if (big)
        draw_big();
    else
        draw_small();
}

void Minimap::draw_small() {
    const float s = SIZE / VIEW_M;
    const glm::vec2 m = hero_metres();
    const eng::Rect2 area(0.0f, 0.0f, SIZE, SIZE);
    inset()->draw(*this, area.grow(2.0f));
    const Cut c = small_cut(m, map_size, image_scale);
    if (!c.empty) draw_texture_rect_region(ground, c.dst, c.src);
    View v;
    v.area = area;
    v.scale = s;
    // Chosen so that v.at(m) is the middle of the square. For a hero at x = 100 the origin is
    // about -17.8, and a point at x = 120 lands some 10 units right of the middle.
    v.origin = glm::vec2(SIZE / 2.0f) - m * s;
    draw_route(v);
    draw_markers(v);
    draw_hero(v.at(m), 2.6f, 1.8f);
    if (auto font = eng::Font::default_font())
        draw_string_outlined(font, {58.0f, 8.0f}, "M", eng::HAlign::LEFT, -1.0f, 6.0f, UITheme::TEXT_DIM,
                             3.0f, INK);
}

void Minimap::draw_big() {
    const glm::vec2 layer = size();
    // Worked out again from the current size, so the box that press tests is the one on screen.
    map_box = big_box(layer, map_size);
    const float scale = map_box.size.x / std::max(map_size.x, 1e-3f);
    draw_rect({0.0f, 0.0f, layer.x, layer.y}, eng::Color(0.0f, 0.0f, 0.04f, 0.72f));
    inset()->draw(*this, map_box.grow(3.0f));
    draw_texture_rect(ground, map_box);
    View v;
    v.area = map_box;
    v.k = 1.4f;
    v.labels = true;
    v.scale = scale;
    // Metre 0 lies half a map in from the box corner: 158 + 300 * 0.54 = 320, the middle of a 640
    // wide layer.
    v.origin = map_box.position + map_size / 2.0f * scale;
    auto font = eng::Font::default_font();
    if (font)
        for (const Zone& z : zones)
            draw_string_outlined(font,
                                 v.at(z.centre) - glm::vec2(font->string_width(z.name, 7.0f) / 2.0f, 0.0f),
                                 z.name, eng::HAlign::LEFT, -1.0f, 7.0f, eng::Color(1.0f, 1.0f, 1.0f, 0.85f),
                                 3.0f, eng::Color(0.0f, 0.0f, 0.0f, 0.75f));
    draw_route(v);
    draw_markers(v);
    draw_hero(v.at(hero_metres()), 4.0f, 2.8f);
    if (!font) return;
    std::string name = game && game->map ? game->map->records.name : "";
    if (name.empty() && game && game->map) name = eng::title_case(game->map->map_id);
    draw_string_outlined(font, {0.0f, map_box.position.y - 6.0f}, name + "  -  tap a spot to travel there",
                         eng::HAlign::CENTER, layer.x, UITheme::FS_TITLE, UITheme::ACCENT, 3.0f, INK);
}

void Minimap::draw_route(const View& v) {
    Hero* h = game ? game->player.get() : nullptr;
    if (!h || h->route.empty()) return;
    const eng::Color line = UITheme::ACCENT.with_alpha(0.9f);
    glm::vec2 prev = v.at(metres(h->global_position()));
    for (const glm::vec2& wp : h->route) {
        const glm::vec2 next = v.at(metres(wp));
        if (auto leg = clamp_leg(prev, next, v.area))
            draw_dashed_line(leg->first, leg->second, line, 1.2f, 3.0f);
        // Keeps the unclamped point, so the next leg starts from the true waypoint and not from
        // the edge.
        prev = next;
    }
    if (inside(v.area, prev)) draw_circle(prev, 2.2f, UITheme::ACCENT);
}

void Minimap::draw_markers(const View& v) {
    if (!game || !game->map) return;
    const MapLayout& rec = game->map->records;
    const float k = v.k;
    for (const NpcSpot& n : rec.npcs) {
        const glm::vec2 p = v.at(n.pos);
        if (!inside(v.area, p)) continue;
        draw_circle(p, 1.4f * k, SHADE);
        draw_circle(p, 1.0f * k, UITheme::GOLD);
    }
    auto font = eng::Font::default_font();
    for (const MapPortal& pt : rec.portals) {
        const glm::vec2 p = v.at(pt.pos);
        if (!inside(v.area, p)) continue;
        const float r = 2.6f * k;
        draw_colored_polygon(
            {p + glm::vec2(0, -r), p + glm::vec2(r, 0), p + glm::vec2(0, r), p + glm::vec2(-r, 0)},
            UITheme::ACCENT);
        if (v.labels && font)
            draw_string_outlined(font, p + glm::vec2(5.0f, 3.0f), "to " + eng::title_case(pt.to),
                                 eng::HAlign::LEFT, -1.0f, 7.0f, UITheme::ACCENT, 3.0f, INK);
    }
    draw_online(v);
}

void Minimap::draw_online(const View& v) {
    NetWorld* n = game ? game->net_world.get() : nullptr;
    if (!n || !n->is_online()) return;
    const float k = v.k;
    if (Quests* q = n->quests.get()) {
        const QuestRecord qr = ServerRecords::quest(q->quest);
        if (!q->quest.empty() && !qr.done && qr.x && qr.y) {
            // Clamped to the rim, so the ring still shows the goal's direction when it is out of
            // view; hero dots are dropped there instead.
            const glm::vec2 p = clamp_inside(v.at(metres({float(*qr.x), float(*qr.y)})), v.area);
            draw_arc(p, 3.2f * k, 0.0f, 6.2832f, 16, SHADE, 2.4f, true);
            draw_arc(p, 3.2f * k, 0.0f, 6.2832f, 16, QUEST_RING, 1.4f, true);
        }
    }
    const PartyRecord party = ServerRecords::party(n->party);
    Hero* me = game->player.get();
    const std::string my_race = me && me->doll ? me->doll->race : "";
    const std::string map_id = game->map ? game->map->map_id : "";
    for (const auto& [uid, node] : n->players) {
        RemotePlayer* other = node.get();
        if (!other) continue;
        const bool in_party = std::any_of(party.members.begin(), party.members.end(),
                                          [&](const PartyMember& m) { return m.u == uid; });
        // While the own race is unknown, heroes with an empty race must not count as matching.
        const bool own = !my_race.empty() && other->race == my_race;
        const auto colour = hero_colour(in_party, own, map_id);
        const glm::vec2 p = v.at(metres(other->global_position()));
        if (!colour || !inside(v.area, p)) continue;
        draw_circle(p, 1.6f * k, SHADE);
        draw_circle(p, 1.1f * k, *colour);
    }
}

void Minimap::draw_hero(glm::vec2 at, float outer, float inner) {
    draw_circle(at, outer, INK);
    draw_circle(at, inner, eng::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace tol
