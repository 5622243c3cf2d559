// NpcTalk: reach, the talk button, E, clicks and the talk itself.
#include "scene/npc_talk.hpp"

#include <array>
#include <limits>

#include "audio/sound.hpp"
#include "engine/core/text.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "hud/hud.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/npc.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_window.hpp"
#include "world/map_builder.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

// Finds the NPC the hero can talk to and carries the talk out. Each frame _process takes the
// nearest layout record into near, which drives the talk button. The button, the E key and a click
// on an NPC in reach lead straight to talk; a click on a distant one stores its record in pending
// and starts a walk, and _process finishes the talk on arrival. talk shows the line, plays the
// greeting and opens the window, both line and window coming from the role table. NPCs are handled
// as layout records here, and figures are matched to them by comparing the whole record.
const eng::Color TALK_COLOR = eng::Color::from_hex("fff6a0");

// A null second word means the rule has one word. An empty window means the NPC only speaks.
struct RoleRule {
    std::array<const char*, 2> words; // either one matches
    const char* window;
    const char* line;
};

// In this order: the first rule whose word the role holds wins.
const RoleRule ROLE_RULES[] = {
    {{"quartermaster", nullptr},
     "pvpshop",
     "War Tokens and Arena Marks spend here. Earn them on the front line."},
    {{"forge", nullptr}, "forge", "Bring me your weapon and some credits."},
    {{"pet keeper", nullptr}, "pets", "Skill books for your companions, rank I, fair prices."},
    {{"trainer", nullptr}, "skills", "Show me what your class can do."},
    {{"bank", nullptr}, "bag", "Your storage is safe with me."},
    {{"vendor", nullptr}, "bag", "I buy what you do not need: open your bag and Salvage it for credits."},
    {{"trade", "auction"}, "bag", "Trade with other heroes face to face."},
    {{"portal", nullptr}, "", "The planet gate opens to heroes of level 15."},
    {{"quest", "relay"}, "", "Check your quest tracker; I will know when the work is done."},
};
const char* OTHER_LINE = "Safe travels.";

// The role is lowered before the search, so the words in the table must be lower case. A match may
// sit inside a longer role: "Vendor Trainer" holds two words and gets "skills", because the
// trainer rule comes before the vendor rule.
const RoleRule* rule_for(const std::string& role) {
    const std::string r = eng::to_lower(role);
    for (const RoleRule& rule : ROLE_RULES)
        for (const char* w : rule.words)
            if (w && r.find(w) != std::string::npos) return &rule;
    return nullptr;
}

bool has_pos(const eng::Json& spot) {
    const eng::Json& p = eng::jget(spot, "pos");
    return p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number();
}

// Call has_pos first: the two elements are read without a check.
glm::vec2 pos_of(const eng::Json& spot) {
    const eng::Json& p = eng::jget(spot, "pos");
    return {p[0].get<float>(), p[1].get<float>()};
}

// Distance from a point to the segment a-b.
float segment_distance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // t is the place of the closest point along a-b, clamped so it stays between the ends; a
    // segment of no length uses a and avoids dividing by zero. With a = (0, 0), b = (0, -40) and p
    // = (10, -50), t is 2000 / 1600 = 1.25, cut to 1, and the distance to b is about 14.1.
    const float t = len2 > 0.0f ? glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + ab * t);
}

} // namespace

NpcTalk::NpcTalk(Game* g) : eng::Node("NpcTalk"), game(g) {}

// Empty has two sources, a role without a rule and a rule without a window; talk treats them
// alike.
std::string NpcTalk::window_for(const std::string& role) {
    const RoleRule* r = rule_for(role);
    return r ? r->window : "";
}

std::string NpcTalk::greeting(const eng::Json& spot) {
    const RoleRule* r = rule_for(eng::jstr(spot, "role"));
    const std::string line = r ? r->line : OTHER_LINE;
    // A name made only of blanks counts as none after the trim.
    const std::string name = eng::trim(eng::jstr(spot, "name"));
    return name.empty() ? line : name + ": " + line;
}

eng::Json NpcTalk::nearest(const eng::Json& npcs, glm::vec2 at_m) {
    eng::Json best;
    // Starting at the reach makes one comparison do both jobs, the limit and the search for the
    // smallest; a spot exactly 3.5 m away still counts.
    double best_d = REACH_M;
    if (!npcs.is_array()) return best;
    for (const eng::Json& spot : npcs) {
        if (!has_pos(spot)) continue;
        const double d = glm::distance(pos_of(spot), at_m);
        if (d <= best_d) {
            best_d = d;
            best = spot;
        }
    }
    return best;
}

void NpcTalk::_ready() {
    Hud* h = game ? game->hud.get() : nullptr;
    // Without a HUD no button is made. E then does nothing, as it needs the visible button, while
    // clicks on NPCs still work.
    if (!h || !h->root) return;
    auto b = Hud::_button("", eng::Color::from_hex("2a3a5a"), 10);
    b->set_name("TalkButton");
    b->set_visible(false);
    eng::Button* btn = h->root->add_child(std::move(b));
    button = btn;
    btn->pressed.connect(this, [this] {
        if (!near.is_null()) talk(near);
    });
}

// Layout positions are in map metres, so the hero's canvas position goes through the 3D world and
// its ground axes x and z become the pair. out is left unset on false.
bool NpcTalk::hero_metres(glm::vec2& out) const {
    if (!game || !game->map) return false;
    Hero* p = game->player.get();
    if (!p) return false;
    const glm::vec3 m = World3DView::to_3d(p->global_position());
    out = {m.x, m.z};
    return true;
}

bool NpcTalk::in_reach(const eng::Json& spot, glm::vec2 hero_m) const {
    return has_pos(spot) && glm::distance(pos_of(spot), hero_m) <= REACH_M;
}

void NpcTalk::_process(double delta) {
    glm::vec2 me;
    if (!hero_metres(me)) return;
    eng::Json found = nearest(eng::jget(game->map->layout, "npcs"), me);
    // Whole records are compared, so the button's text is rebuilt only when the choice changes.
    if (found != near) {
        near = std::move(found);
        show_button();
    }
    if (!pending.is_null()) {
        pending_t -= delta;
        // Reach is tested before the time limit, so a hero arriving in the frame the time runs out
        // still gets the talk.
        if (in_reach(pending, me)) {
            const eng::Json spot = std::move(pending);
            pending = nullptr;
            // The walk was for this talk: it ends here, and its "Arrived" does
            // not replace the greeting.
            if (Hero* p = game->player.get()) p->route.clear();
            talk(spot);
        } else if (pending_t <= 0.0) {
            pending = nullptr;
        }
    }
    place_button();
}

void NpcTalk::show_button() {
    eng::Button* b = button.get();
    if (!b) return;
    b->set_visible(!near.is_null());
    if (near.is_null()) return;
    b->set_text("  " + Npc::role_title(eng::jstr(near, "role")) + " - " + Npc::shown_name(near) + "  ");
    // The size has to follow the new text, because place_button centres the button by its size.
    b->reset_size();
}

void NpcTalk::place_button() {
    eng::Button* b = button.get();
    Hud* h = game ? game->hud.get() : nullptr;
    if (!b || !b->is_visible() || !h || !h->root) return;
    const glm::vec2 s = h->root->size();
    // Redone each frame to follow changes of HUD size and text. A 200 wide button on a 640 x 360
    // HUD lands at x = 220, y = 300.
    b->set_position({(s.x - b->size().x) / 2.0f, s.y - BUTTON_UP});
}

void NpcTalk::_unhandled_input(eng::InputEvent& event) {
    if (const eng::InputEventKey* k = eng::as_key_press(event)) {
        if (k->key != eng::Key::E) return;
        eng::Button* b = button.get();
        // Without a visible button the key stays unhandled and is left for others.
        if (!b || !b->is_visible() || near.is_null()) return;
        talk(near);
        event.handled = true;
        return;
    }
    auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&event);
    if (!mb || !mb->pressed || mb->button != eng::MOUSE_LEFT || !game) return;
    eng::Node2D* layer = game->world.get();
    if (!layer) return;
    Npc* npc = npc_at(layer->get_global_mouse_position());
    if (!npc) return;
    // Set once a figure is hit, so the same press is not also taken as a click on the ground
    // behind it.
    event.handled = true;
    click(npc);
}

Npc* NpcTalk::npc_at(glm::vec2 canvas) const {
    Npc* best = nullptr;
    float best_d = CLICK_R;
    eng::SceneTree* t = tree();
    if (!t) return nullptr;
    for (eng::Node* n : t->get_nodes_in_group("npcs")) {
        auto* npc = dynamic_cast<Npc*>(n);
        if (!npc || !npc->is_visible_in_tree() || !has_pos(npc->info)) continue;
        const glm::vec2 feet = npc->global_position();
        const float d = segment_distance(canvas, feet, feet + glm::vec2(0.0f, -BODY_PX));
        // Strictly less, so a click exactly CLICK_R from a body misses.
        if (d < best_d) {
            best_d = d;
            best = npc;
        }
    }
    return best;
}

void NpcTalk::click(Npc* npc) {
    glm::vec2 me;
    if (!hero_metres(me)) return;
    const eng::Json spot = npc->info;
    if (in_reach(spot, me)) {
        // Talking here drops an earlier walk-and-talk, which would otherwise fire when the hero
        // came near that NPC.
        pending = nullptr;
        talk(spot);
        return;
    }
    if (!game->map) return;
    if (Sound* s = Sound::get()) s->ui("click");
    // A later click on another far NPC replaces this record and restarts the time, so one talk at
    // most is waiting.
    pending = spot;
    pending_t = PENDING_TIME;
    game->route_to(pos_of(spot));
}

void NpcTalk::talk(const eng::Json& spot) {
    // Shows the chosen NPC on the button at once. The next _process puts the nearest one back if
    // that is a different NPC.
    near = spot;
    show_button();
    if (Sound* s = Sound::get()) s->ui("talk");
    Hud* h = game ? game->hud.get() : nullptr;
    if (h) h->show_message(greeting(spot), TALK_COLOR, false);
    if (eng::SceneTree* t = tree())
        for (eng::Node* n : t->get_nodes_in_group("npcs"))
            if (auto* npc = dynamic_cast<Npc*>(n); npc && npc->info == spot) npc->greet();
    const std::string id = window_for(eng::jstr(spot, "role"));
    if (id.empty() || !h || !h->ui) return;
    h->ui->open(id);
    // The tab is chosen after open has been called, and only if the window node can be found.
    if (id == "pets")
        if (UiWindow* w = h->ui->get_window_node(id)) w->show_tab(PETS_SKILL_TAB);
}

} // namespace tol
