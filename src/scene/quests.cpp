// The quest tracker node: panel, PvP switch, markers and reports.
#include "scene/quests.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sound.hpp"
#include "engine/core/text.hpp"
#include "engine/core/tween.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/mesh_instance3d.hpp"
#include "engine/scene3d/primitive_meshes.hpp"
#include "engine/scene3d/standard_material3d.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "hud/hud.hpp"
#include "net/net_world.hpp"
#include "net/server_records.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_window.hpp"
#include "world/map_builder.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

// Turns the quest record from the server into a tracker panel, markers in the 3D world and reports
// back to the server. on_quest stores the raw record and rebuilds panel and markers from it; the
// other methods parse that record again when they need it. _process moves the orbs, follows the
// PvP state held by net_world and lets report_step tell the server when the hero stands at a goal.
// The panel and the PvP button live under the HUD and the markers in the 3D view, so this node
// keeps handles to them and removes them in _exit_tree.
const eng::Color BOX{0.05f, 0.05f, 0.12f, 0.42f};
const eng::Color BOX_HOVER{0.05f, 0.05f, 0.12f, 0.62f};
const eng::Color BORDER{0.37f, 0.91f, 1.0f, 0.3f};
const eng::Color BORDER_HOVER{0.37f, 0.91f, 1.0f, 0.75f};
const eng::Color TEXT = eng::Color::from_hex("#fff3c4");
const eng::Color PVP_ON = eng::Color::from_hex("#b8324a");
const eng::Color PVP_OFF = eng::Color::from_hex("#3a3f52");
const glm::vec4 RING{1.0f, 0.85f, 0.35f, 0.7f};
const glm::vec4 MARK{1.0f, 0.82f, 0.2f, 1.0f};
const glm::vec4 MARK_OUTLINE{0.24f, 0.13f, 0.04f, 1.0f};
const glm::vec4 ORB{0.45f, 1.0f, 0.95f, 0.9f};
constexpr float RING_IN = 1.0f, RING_OUT = 1.25f, RING_LIFT = 0.06f;
constexpr float ORB_R = 0.45f;
constexpr float BOB = 0.35f, ORB_BOB = 0.25f;
constexpr double BOB_TIME = 0.7;

void play(const char* name) {
    if (Sound* s = Sound::get()) s->ui(name);
}

// The ring and orb colours have an alpha below 1 and need blending. Without culling the flat ring
// shows from both sides.
eng::MaterialRef unlit(glm::vec4 c) {
    auto m = eng::StandardMaterial3D::plain(c);
    m->set_transparency(eng::StandardMaterial3D::Transparency::ALPHA);
    m->set_cull_mode(eng::CullMode::NONE);
    return m;
}

std::shared_ptr<eng::StyleBoxFlat> panel_box(bool hover) {
    return Hud::_box(hover ? BOX_HOVER : BOX, hover ? BORDER_HOVER : BORDER, 5);
}

} // namespace

Quests::Quests() : eng::Node("Quests") {}

Quests::~Quests() = default;

// Null until net_world is set, so callers check the result. net_world must be set before _ready,
// or neither the panel nor the PvP switch is built.
Game* Quests::game() const {
    return net_world ? net_world->game : nullptr;
}

const eng::Json& Quests::layout() const {
    // Static, so the reference handed out stays valid after the call when there is no map.
    static const eng::Json none = eng::Json::object();
    Game* g = game();
    return g && g->map ? g->map->layout : none;
}

void Quests::_ready() {
    build_panel();
    Game* g = game();
    if (g && g->map && std::find(PVP_MAPS.begin(), PVP_MAPS.end(), g->map->map_id) != PVP_MAPS.end())
        build_pvp_switch();
}

void Quests::build_panel() {
    Game* g = game();
    Hud* hud = g ? g->hud.get() : nullptr;
    if (!hud || !hud->root) return;
    auto p = std::make_unique<eng::PanelContainer>("QuestTracker");
    p->set_position({5.0f, 47.0f});
    p->set_custom_minimum_size({150.0f, 28.0f});
    p->set_default_cursor_shape(eng::CursorShape::POINTING_HAND);
    p->set_tooltip_text(HINT);
    p->add_to_group("ui_block");
    p->add_theme_stylebox_override("panel", panel_box(false));
    auto text = std::make_unique<eng::RichTextLabel>("QuestText");
    text->add_theme_font_size_override("font_size", 9);
    text->add_theme_color_override("default_color", TEXT);
    text->add_theme_color_override("font_outline_color", Hud::OUTLINE);
    text->add_theme_constant_override("outline_size", 3);
    text->set_autowrap(false);
    text->set_fit_content(true);
    // The text covers the panel and would otherwise take the hover and the clicks meant for it.
    text->set_mouse_filter(eng::MouseFilter::IGNORE);
    label = p->add_child(std::move(text));
    // Taken before p is moved into the HUD below. The handlers may hold it because they hang on
    // this panel's own signals.
    eng::PanelContainer* raw = p.get();
    raw->mouse_entered.connect(this, [raw] { raw->add_theme_stylebox_override("panel", panel_box(true)); });
    raw->mouse_exited.connect(this, [raw] { raw->add_theme_stylebox_override("panel", panel_box(false)); });
    raw->gui_input.connect(this, [this, raw](eng::InputEvent& e) {
        // A left press or a touch counts, while releases and other buttons are passed over.
        bool press = false;
        if (auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e))
            press = mb->pressed && mb->button == eng::MOUSE_LEFT;
        if (auto* t = dynamic_cast<eng::InputEventScreenTouch*>(&e)) press = t->pressed;
        if (!press) return;
        raw->accept_event();
        // Reads the quest at the time of the click, so the handler stays right when on_quest
        // replaces the record.
        go(game(), quest);
    });
    // Stays hidden until redraw has text to show.
    p->hide();
    panel = hud->root->add_child(std::move(p));
}

void Quests::build_pvp_switch() {
    Game* g = game();
    Hud* hud = g ? g->hud.get() : nullptr;
    if (!hud || !hud->root) return;
    auto b = Hud::_button("PvP OFF", PVP_OFF, 9);
    b->set_position({8.0f, 76.0f});
    b->set_custom_minimum_size({62.0f, 18.0f});
    b->set_size({62.0f, 18.0f});
    b->pressed.connect(this, [this] {
        // Only asks for the opposite state. The button changes when net_world's my_pvp does, which
        // _process notices, so a request without effect leaves it as it was.
        if (net_world) net_world->send_pvp(!net_world->my_pvp);
    });
    pvp_button = hud->root->add_child(std::move(b));
    // Matches the "PvP OFF" text above. If my_pvp is already true, the next _process sees the
    // difference and corrects the button.
    _pvp_shown = false;
}

void Quests::show_pvp(bool on) {
    eng::Button* b = pvp_button.get();
    if (!b) return;
    b->set_text(on ? "PvP ON" : "PvP OFF");
    Hud::_button_look(b, on ? PVP_ON : PVP_OFF);
}

void Quests::_exit_tree() {
    // Leaving the tree does not take these nodes along, as their parents are elsewhere. Left
    // alone, the panel, switch and markers would stay on screen without an owner.
    if (eng::PanelContainer* p = panel.get()) p->queue_free();
    if (eng::Button* b = pvp_button.get()) b->queue_free();
    if (eng::Node3D* m = markers.get()) m->queue_free();
    panel = nullptr;
    label = nullptr;
    pvp_button = nullptr;
    markers = nullptr;
    orbs.clear();
}

// ---- handlers ----

void Quests::on_quest(const eng::Json& q) {
    // Anything but an object becomes an empty record, which hides the panel and clears the
    // markers.
    const eng::Json next = q.is_object() ? q : eng::Json::object();
    // The first record has nothing to be compared with and plays no sound.
    if (!quest.empty()) {
        const QuestRecord was = ServerRecords::quest(quest);
        const QuestRecord now = ServerRecords::quest(next);
        // The tests run from the largest event to the smallest and one sound at most is played.
        // Going from step 2 with n = 3 to step 3 with n = 0 plays "quest_done"; n rising from 1 to
        // 2 in the same step plays "quest_step".
        if (now.done && !was.done)
            play("quest_chain");
        else if (now.name != was.name || now.step != was.step)
            play("quest_done");
        else if (now.n > was.n)
            play("quest_step");
    }
    // Stored only after the comparison above, which needs the old record; the rebuild and redraw
    // below read the new one.
    quest = next;
    rebuild_markers();
    redraw();
    Game* g = game();
    Hud* hud = g ? g->hud.get() : nullptr;
    if (hud && hud->ui) {
        auto it = hud->ui->windows.find("quests");
        // The quest window is refreshed only if it has already been made; this does not open it.
        if (it != hud->ui->windows.end() && it->second) it->second->refresh();
    }
}

void Quests::on_level(const eng::Json& d) {
    const LevelUpdate l = ServerRecords::level(d);
    // Compared before level is overwritten. An equal or lower level is taken over without the
    // sound.
    if (l.l > level) play("levelup");
    level = l.l;
    // An update without xp leaves both xp values alone. With xp but no xpn the old need stays, and
    // the need is kept at 1 or more.
    if (l.xp) {
        xp = *l.xp;
        xp_need = std::max<std::int64_t>(1, l.xpn.value_or(xp_need));
    }
    sync_level();
}

void Quests::on_state(const eng::Json& hero) {
    // Each value keeps its present setting when the key is absent. No sound is played here, even
    // if the level rises.
    level = eng::jint(hero, "lvl", level);
    xp = eng::jint(hero, "xp", xp);
    xp_need = std::max<std::int64_t>(1, eng::jint(hero, "xpn", xp_need));
    sync_level();
    // The tracker's "Reach level" line depends on the level just read.
    redraw();
}

void Quests::sync_level() {
    // The portal gate reads the online level from the scene root.
    if (Game* g = game()) g->_quest_level = static_cast<int>(level);
}

// ---- tracker ----

std::string Quests::tracker_text() const {
    // The empty text is the sign for redraw to hide the panel.
    if (quest.empty()) return "";
    const QuestRecord q = ServerRecords::quest(quest);
    if (q.done) return esc("All quests here are done.");
    // The label reads markup, as the colour tag below shows, so the name is escaped. A quest
    // "Scout" at step 2 of 5 with n = 3 and need = 8 reads "Scout  (2/5)", and its second line
    // ends in "  3/8".
    std::string out = esc(q.name) + eng::format("  (%lld/%lld)", static_cast<long long>(q.step),
                                                static_cast<long long>(q.total));
    out += "\n" + link_line(quest, layout());
    // A goal of a single item gets no counter.
    if (q.need > 1)
        out += eng::format("  %lld/%lld", static_cast<long long>(q.n), static_cast<long long>(q.need));
    // At level 7 with a quest for level 10 a third line asks for level 10; once the level is
    // reached the line is left out.
    if (level < q.lvl)
        out += "\n[color=#" + LEVEL_HEX + "]" +
               eng::format("Reach level %lld: hunt monsters to continue", static_cast<long long>(q.lvl)) +
               "[/color]";
    return out;
}

void Quests::redraw() {
    eng::PanelContainer* p = panel.get();
    eng::RichTextLabel* l = label.get();
    if (!p || !l) return;
    const std::string text = tracker_text();
    if (text.empty()) {
        p->hide();
        return;
    }
    l->set_text(text);
    // The content can be measured only after set_text. The panel is then resized last, so it fits
    // the new text.
    l->set_custom_minimum_size({l->get_content_width(), l->get_content_height()});
    p->show();
    p->reset_size();
}

// ---- markers ----

void Quests::rebuild_markers() {
    // The old markers go before the checks below, so a finished or cleared quest leaves none
    // behind.
    if (eng::Node3D* m = markers.get()) m->queue_free();
    markers = nullptr;
    orbs.clear();
    World3DView* view = World3DView::inst();
    const QuestRecord q = ServerRecords::quest(quest);
    if (!view || quest.empty() || q.done) return;
    // One parent for the ring, the mark and the orbs, so freeing it removes the whole set.
    eng::Node3D* holder = view->add<eng::Node3D>("QuestMarkers");
    markers = holder;
    // Collect quests are marked by their orbs alone. Other types get the ring and mark if the
    // record has both coordinates.
    if (q.type != "collect" && q.x && q.y) {
        const glm::vec3 at = World3DView::to_3d({float(*q.x), float(*q.y)});
        auto* ring = holder->add<eng::MeshInstance3D>("QuestRing",
                                                      eng::make_annulus(RING_IN, RING_OUT, 48, unlit(RING)));
        // The small lift keeps the flat ring out of the plane of the ground, where the two
        // surfaces would flicker.
        ring->set_position(at + glm::vec3(0.0f, RING_LIFT, 0.0f));
        ring->set_cast_shadow(false);
        auto* mark = holder->add<eng::Label3D>("QuestMark");
        mark->set_text("!");
        mark->set_font_size(96);
        mark->set_outline_size(5);
        mark->set_outline_modulate(MARK_OUTLINE);
        mark->set_modulate(MARK);
        mark->set_pixel_size(0.02f);
        mark->set_billboard(eng::StandardMaterial3D::Billboard::ENABLED);
        // Drawn without a depth test, the mark shows through whatever stands in front of it.
        mark->set_no_depth_test(true);
        mark->set_render_priority(10);
        mark->set_cast_shadow(false);
        const glm::vec3 top = at + glm::vec3(0.0f, MARK_H, 0.0f);
        mark->set_position(top);
        if (eng::SceneTree* t = tree()) {
            // The functions below hold the bare mark pointer, so the tween must not run on after
            // that node is gone.
            auto tw = t->create_tween(mark);
            tw->set_loops();
            auto get = [mark] { return mark->position().y; };
            auto set = [mark](float y) {
                glm::vec3 p = mark->position();
                mark->set_position({p.x, y, p.z});
            };
            // Rises by 0.35 in 0.7 s, and the next step brings it back, so one loop takes 1.4 s
            // and ends where it began.
            tw->tween_property<float>(get, set, top.y + BOB, BOB_TIME).set_trans(eng::Trans::SINE);
            tw->tween_property<float>(get, set, top.y, BOB_TIME).set_trans(eng::Trans::SINE);
        }
    }
    for (const QuestPoint& p : q.pts) {
        const glm::vec3 at = World3DView::to_3d({float(p.x), float(p.y)});
        auto* orb = holder->add<eng::MeshInstance3D>(
            "QuestOrb", eng::make_sphere(ORB_R, 2.0f * ORB_R, 16, 8, unlit(ORB)));
        orb->set_position(at + glm::vec3(0.0f, ORB_H, 0.0f));
        orb->set_cast_shadow(false);
        // Keyed by the point's k, the same value report_step sends to the server; _process also
        // uses it to shift the bobbing.
        orbs[p.k] = orb;
    }
}

// ---- per frame ----

void Quests::_process(double delta) {
    _clock += delta;
    // Compares the state last shown with net_world's, so sound and button change once per switch,
    // whether it came from the button or from the server.
    if (net_world && pvp_button && net_world->my_pvp != _pvp_shown) {
        _pvp_shown = net_world->my_pvp;
        play(_pvp_shown ? "pvp_on" : "pvp_off");
        show_pvp(_pvp_shown);
    }
    for (auto& [k, h] : orbs)
        if (eng::MeshInstance3D* o = h.get()) {
            glm::vec3 p = o->position();
            // The height is worked out from ORB_H each frame instead of being added up, so it
            // cannot drift. It swings 0.25 either way in about 2.1 s, and k shifts the phase so
            // that orbs with different keys move out of step.
            o->set_position({p.x, ORB_H + ORB_BOB * float(std::sin(3.0 * _clock + double(k))), p.z});
        }
    report_step(delta);
}

void Quests::report_step(double delta) {
    if (quest.empty() || !net_world || !net_world->is_online()) return;
    const QuestRecord q = ServerRecords::quest(quest);
    if (q.done) return;
    // The timer is set again only after a report, so it runs below zero while the hero is away and
    // the first report on arrival goes out at once. Later ones wait SEND_EVERY.
    _report_t -= delta;
    if (_report_t > 0.0) return;
    Game* g = game();
    Hero* h = g ? g->player.get() : nullptr;
    if (!h) return;
    // Distances are measured on the ground in the 3D world's units, on x and z; height plays no
    // part.
    const glm::vec3 me3 = World3DView::to_3d(h->global_position());
    const glm::vec2 me{me3.x, me3.z};
    auto near = [&me](double x, double y, float reach) {
        const glm::vec3 p = World3DView::to_3d({float(x), float(y)});
        return glm::distance(me, glm::vec2(p.x, p.z)) <= reach;
    };
    if (q.type == "talk" && q.x && q.y) {
        if (near(*q.x, *q.y, TALK_M)) {
            net_world->send_talk(q.target);
            _report_t = SEND_EVERY;
        }
        // A talk quest ends here whether or not the hero was near, and leaves the timer expired so
        // the next frame tests again.
        return;
    }
    if (q.type == "collect")
        for (const QuestPoint& p : q.pts)
            if (near(p.x, p.y, COLLECT_M)) {
                // Sends the first point in reach in the record's order, not the nearest, and just
                // one per interval. The record is not changed here; a new one arrives through
                // on_quest.
                net_world->send_collect(p.k);
                _report_t = SEND_EVERY;
                return;
            }
}

} // namespace tol
