// The pet portrait.
#include "hud/pet_portrait.hpp"

#include <algorithm>
#include <cstdlib>

#include "audio/sound.hpp"
#include "creatures/pet_view.hpp"
#include "engine/canvas/font.hpp"
#include "engine/core/clock.hpp"
#include "engine/ui/label.hpp"
#include "hud/hero_bar.hpp"
#include "hud/hud.hpp"
#include "hud/press_state.hpp"
#include "net/net_world.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"
#include "ui/pet_draw.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

namespace {

// Keeps one pet entry in step with the online roster and draws it as a round button. The roster
// arrives through a signal that _process connects, and _process then rebuilds the shown entry
// every frame. press and _process share press_t and fired to tell a tap from a hold. A tap only
// asks the world for the other mode and leaves the roster as it is, so the look changes once a new
// roster comes in.
constexpr float TAU = 6.2831853f;
const eng::Color FACE{0.06f, 0.07f, 0.14f, 0.92f};
const eng::Color PASSIVE_GREY{0.5f, 0.5f, 0.6f, 0.6f};
const eng::Color OUTLINE{0.0f, 0.0f, 0.0f, 0.9f};

} // namespace

PetPortrait::PetPortrait() : eng::Control("PetPortrait") {
    set_size({SIZE, SIZE});
    set_tooltip_text("Pet: tap = Assist / Passive, hold = Pet window (P)");
    hide();
}

// "wolf:3" gives {"wolf", 3} and plain "wolf" gives star 1. strtol yields 0 for a missing or
// unreadable number, which the clamp lifts to 1; "wolf:9" ends at 5.
std::pair<std::string, int> PetPortrait::parse_preview(const std::string& value) {
    const auto colon = value.find(':');
    if (colon == std::string::npos) return {value, 1};
    const long star = std::strtol(value.c_str() + colon + 1, nullptr, 10);
    return {value.substr(0, colon), int(std::clamp<long>(star, 1, 5))};
}

// The result points into r.list, so it holds only until that roster is replaced. The test for an
// empty id keeps an entry without an id from counting as active.
const PetEntry* PetPortrait::active_pet(const PetRoster& r) {
    if (r.active.empty()) return nullptr;
    for (const PetEntry& p : r.list)
        if (p.id == r.active) return &p;
    return nullptr;
}

std::string PetPortrait::next_mode(const PetRoster& r) {
    return r.mode == "passive" ? "assist" : "passive";
}

NetWorld* PetPortrait::online() const {
    NetWorld* n = game ? game->net_world.get() : nullptr;
    return n && n->is_online() ? n : nullptr;
}

// The last roster stays in memory when the connection drops, so the online test keeps an old
// "passive" from greying the portrait.
bool PetPortrait::passive() const {
    return online() && roster.mode == "passive";
}

// Returns the share of the cooldown still to run, for the first skill that has a definition and is
// not passive; later skills are never looked at. With a 10 s cooldown used 4 s ago it is 1 - 4/10
// = 0.6. `now` must come from the same clock as the times given to on_pet_fx.
double PetPortrait::cooldown_frac(double now) const {
    if (!online()) return 0.0;
    const eng::Json& skills = eng::jget(PetView::data(), "skills");
    for (const std::string& s : entry.skills) {
        // Only the part before ':' names the skill; an entry without a colon is used whole.
        const std::string id = s.substr(0, s.find(':'));
        const eng::Json& def = eng::jget(skills, id);
        if (!def.is_object() || eng::jbool(def, "passive", false)) continue;
        auto it = skill_used_at.find(id);
        // A skill never seen in use counts as used at -1000 s: at now = 0 with a 10 s cooldown
        // this gives 1 - 100, clamped to 0, so it shows as ready.
        const double at = it != skill_used_at.end() ? it->second : NEVER;
        const double cd = std::max(eng::jnum(def, "cd", DEFAULT_CD), 1e-6);
        return std::clamp(1.0 - (now - at) / cd, 0.0, 1.0);
    }
    return 0.0;
}

void PetPortrait::on_roster(const eng::Json& record) {
    roster = ServerRecords::pet_roster(record);
}

// `skill` must be the bare id without a ':' part, since cooldown_frac looks it up in that form.
void PetPortrait::on_pet_fx(const std::string& skill, double at) {
    skill_used_at[skill] = at;
}

void PetPortrait::_ready() {
    set_mouse_filter(eng::MouseFilter::STOP);
    add_to_group("ui_block");
    for (const std::string& a : Launch::args())
        if (a.rfind("--pet=", 0) == 0) std::tie(preview_sp, preview_star) = parse_preview(a.substr(6));
}

void PetPortrait::_process(double delta) {
    NetWorld* world = game ? game->net_world.get() : nullptr;
    // Connects once per world. Without the comparison every frame would connect the handler again.
    if (world && world != _watched) {
        _watched = world;
        world->pets_changed.connect(this, [this](const eng::Json& r) { on_roster(r); });
    }
    // Starts from nothing each frame, so a pet that is no longer active cannot linger. An empty
    // `sp` is what hides the portrait.
    entry = PetEntry();
    entry.sp.clear();
    if (online()) {
        // Copied, because the pointer leads into a roster that the next signal overwrites.
        if (const PetEntry* p = active_pet(roster)) entry = *p;
    } else if (!world && !preview_sp.empty()) {
        // The preview needs the world to be absent altogether; a world that is merely offline
        // shows no pet.
        entry.sp = preview_sp;
        entry.star = preview_star;
    }
    const bool show = !entry.sp.empty() && !PetView::species_def(entry.sp).empty();
    set_visible(show);
    // Runs before the early return below, so a hold is still timed when the portrait is hidden or
    // cannot be placed. `fired` makes the window open once per press.
    if (press_t >= 0.0) {
        press_t += delta;
        if (press_t >= LONG_PRESS && !fired) {
            fired = true;
            if (hud && hud->ui) hud->ui->open("pets");
        }
    }
    if (!show || !hud || !hud->info) return;
    // Sits right of both the hero bar and the info block, whichever reaches further. A bar at x 10
    // that is 120 wide asks for 134; an info block ending at 140 asks for 146 and wins. The height
    // is left alone.
    const float bar_x = hud->hp_bar ? hud->hp_bar->position().x + hud->hp_bar->size().x + 4.0f : 150.0f;
    const float info_x = hud->info->position().x + hud->info->get_minimum_size().x + 6.0f;
    set_position({std::max(bar_x, info_x), position().y});
    queue_redraw();
}

void PetPortrait::press(bool down) {
    if (down) {
        press_t = 0.0;
        fired = false;
        return;
    }
    // A release with no press before it finds press_t at -1 and does nothing; one after a
    // completed hold finds `fired` set and is no tap.
    if (press_t >= 0.0 && !fired) tap();
    press_t = -1.0;
}

void PetPortrait::tap() {
    if (Sound* s = Sound::get()) s->ui("click");
    NetWorld* n = online();
    if (!n) {
        if (Fx* fx = Fx::get()) fx->message("Offline preview: pets need the online server", UITheme::WARN);
        return;
    }
    // Two quick taps before a new roster arrives ask for the same mode twice, as both read the
    // unchanged roster.
    last_request = next_mode(roster);
    ++mode_requests;
    n->pet_mode(last_request);
}

void PetPortrait::_gui_input(eng::InputEvent& e) {
    if (auto down = press_state(e)) {
        press(*down);
        e.handled = true;
    }
}

void PetPortrait::_draw() {
    if (entry.sp.empty()) return;
    const eng::Json& sp = PetView::species_def(entry.sp);
    const glm::vec2 c(SIZE / 2.0f);
    const bool pas = passive();
    const eng::Color col = PetDraw::rarity_color(sp);
    draw_circle(c, 14.0f, FACE);
    PetDraw::draw_pet(*this, {3.0f, 3.0f, SIZE - 6.0f, SIZE - 6.0f}, sp, pas ? col.darkened(0.55f) : col);
    draw_arc(c, 13.0f, 0.0f, TAU, 32, pas ? PASSIVE_GREY : col.with_alpha(0.55f), 1.5f, true);
    const double f = cooldown_frac(eng::Clock::ticks_sec());
    if (f > 0.0) {
        // A quarter turn back from angle 0 starts the arc at the top; f = 0.25 then covers a
        // quarter of the ring.
        const float top = -TAU / 4.0f;
        draw_arc(c, 13.0f, top, top + float(f) * TAU, 32, {0.0f, 0.0f, 0.0f, 0.75f}, 2.5f, true);
    } else {
        draw_arc(c, 13.0f, 0.0f, TAU, 32, pas ? PASSIVE_GREY : UITheme::ACCENT.with_alpha(0.9f), 1.5f, true);
    }
    auto font = eng::Font::default_font();
    if (!font) return;
    draw_string_outlined(font, {19.0f, 27.0f}, std::to_string(entry.star), eng::HAlign::LEFT, -1.0f, 7.0f,
                         UITheme::GOLD, 3.0f, OUTLINE);
    if (pas)
        draw_string_outlined(font, {1.0f, 8.0f}, "P", eng::HAlign::LEFT, -1.0f, 7.0f, UITheme::TEXT_DIM, 3.0f,
                             OUTLINE);
}

} // namespace tol
