/*
 * Shows one chosen piece with its next forge step and turns a press into a result by comparing
 * levels. A press stores the piece's level, asks the game to forge and enters a pending state; the
 * per-frame tick then compares the current level with the stored one until it differs or the watch
 * time runs out. While pending, neither another pick nor another press is accepted, so the
 * comparison stays with the same piece. The redraw reads levels, costs and credits afresh from the
 * game and relies on the widget pointers filled in by the build step.
 */
#include "windows/forge_window.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/json.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "figures/paper_doll.hpp"
#include "scene/arg_list.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"
#include "windows/weapon_view.hpp"
#include "windows/window_pieces.hpp"

namespace tol {

// These strings are the keys for the game's forge levels, the pick buttons and the doll's gear,
// and their order is the order of the buttons.
const std::array<const char*, 7> ForgeWindow::PIECES{"weapon", "helmet", "chest", "gloves",
                                                     "legs",   "boots",  "back"};
// The build step makes one label per entry and the redraw matches them by index. success_sound()
// names levels 7 and 10 itself, so a moved threshold has to change there as well.
const std::array<std::pair<int, const char*>, 3> ForgeWindow::MILESTONES{
    {{7, "Blue glow"}, {10, "Gold glow + sparks"}, {12, "Prismatic + realm announce"}}};

namespace {

std::unique_ptr<eng::Label> centred(const std::string& text, float size, eng::Color c) {
    auto l = UITheme::label(text, "", size, c);
    l->set_horizontal_alignment(eng::HAlignment::CENTER);
    return l;
}

// One key-value row of the inset box; returns the value label.
eng::Label* key_value(eng::BoxContainer* box, const std::string& key) {
    auto row = UITheme::hbox(4);
    auto k = UITheme::label(key, "DimLabel");
    // The key takes the spare width, which pushes the value to the right edge.
    k->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    row->add_child(std::move(k));
    auto v = UITheme::label("", "", 0, UITheme::ACCENT);
    v->set_horizontal_alignment(eng::HAlignment::RIGHT);
    eng::Label* raw = row->add_child(std::move(v));
    box->add_child(std::move(row));
    return raw;
}

} // namespace

ForgeWindow::ForgeWindow() {
    title = "Forge";
    window_size = {392.0f, 292.0f};
}

// Two thresholds, each inclusive: 0.99 gives GOOD, 0.5 gives WARN and 0.49 gives BAD.
eng::Color ForgeWindow::chance_color(double chance) {
    if (chance >= 0.99) return UITheme::GOOD;
    return chance >= 0.5 ? UITheme::WARN : UITheme::BAD;
}

// Takes the level before the attempt. The clamp keeps the table index within 0 to 11, so level 12
// reads the last step's chance. A risky step from +5 says it drops to +4, and from +0 the text
// stays at +0.
std::string ForgeWindow::note_for(int level, bool armour) {
    const double ch = Game::FORGE_CHANCE[std::size_t(std::clamp(level, 0, MAX_LEVEL - 1))];
    std::string note =
        ch >= 0.99 ? "Safe: never fails." : eng::format("On fail it drops to +%d.", std::max(0, level - 1));
    if (armour) note += "  Each + = 0.4% less damage taken.";
    return note;
}

// Takes the level just reached: 7 and 10 give the glow sound, 12 the maximum sound, and 8 the
// plain one.
const char* ForgeWindow::success_sound(int level) {
    if (level >= MAX_LEVEL) return "forge_max";
    return level == 7 || level == 10 ? "forge_glow" : "forge_ok";
}

// Uses find() because operator[] would insert a null button for an unknown slot; such a slot
// returns null instead.
eng::Button* ForgeWindow::pick_button(const std::string& slot) const {
    auto it = _picks.find(slot);
    return it != _picks.end() ? it->second : nullptr;
}

void ForgeWindow::_build(eng::BoxContainer* c) {
    auto picks = UITheme::hbox(3);
    for (const char* slot : PIECES) {
        auto b = UITheme::button(WindowPieces::slot_name(slot), "", {0.0f, 26.0f});
        b->set_toggle_mode(true);
        b->add_theme_font_size_override("font_size", UITheme::FS_SMALL);
        b->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
        const std::string s = slot;
        b->pressed.connect(this, [this, s] { pick(s); });
        _picks[s] = picks->add_child(std::move(b));
    }
    c->add_child(std::move(picks));

    auto row = UITheme::hbox(8);
    row->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    auto left = UITheme::vbox(2);
    auto view = std::make_unique<WeaponView>();
    view->set_custom_minimum_size({150.0f, 150.0f});
    _view = left->add_child(std::move(view));
    _name = left->add_child(centred("", UITheme::FS_BODY, UITheme::TEXT));
    _milestones = left->add_child(UITheme::vbox(0));
    // The labels start empty; _refresh() fills them in the order of MILESTONES.
    for (std::size_t i = 0; i < MILESTONES.size(); ++i)
        _milestones->add_child(UITheme::label("", "", UITheme::FS_SMALL));
    row->add_child(std::move(left));

    auto right = UITheme::vbox(4);
    right->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    _step = right->add_child(centred("", UITheme::FS_BIG, UITheme::GOLD));
    auto box = UITheme::vbox(3);
    eng::BoxContainer* b = box.get();
    _chance = key_value(b, "Success chance");
    _cost = key_value(b, "Cost");
    _credits = key_value(b, "Your credits");
    _note = b->add_child(WindowPieces::note("", 160.0f));
    right->add_child(UITheme::inset(std::move(box)));
    // Takes the free height so that the result line and the forge button sit at the bottom of the
    // column.
    auto spacer = std::make_unique<eng::Control>();
    spacer->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    spacer->set_mouse_filter(eng::MouseFilter::IGNORE);
    right->add_child(std::move(spacer));
    _result = right->add_child(centred("", UITheme::FS_TITLE, UITheme::TEXT));
    _result->set_visible(false);
    auto forge = UITheme::button("FORGE", "ForgeButton", {0.0f, 34.0f});
    forge->add_theme_font_size_override("font_size", UITheme::FS_TITLE);
    forge->pressed.connect(this, [this] { press_forge(); });
    _forge = right->add_child(std::move(forge));
    row->add_child(std::move(right));
    c->add_child(std::move(row));

    if (ui) ui->inventory_changed.connect(this, [this] { refresh(); });

    // The look test of the glow bands: offline the weapon starts at that level.
    const std::string level = arg_value(Launch::args(), "--forge-level=");
    Hero* h = game ? game->player.get() : nullptr;
    if (!level.empty() && h && h->doll && !game->online) {
        // Text that is not a number parses to 0, and 20 is cut to 12.
        h->doll->forge = std::clamp(std::atoi(level.c_str()), 0, MAX_LEVEL);
        h->doll->refresh();
    }
}

// The weapon's tier is a field of the doll, while an armour piece's tier sits in its gear record.
// Without a hero, a doll or a stored tier the answer is 1.
int ForgeWindow::tier_of(const std::string& slot) const {
    const Hero* h = game ? game->player.get() : nullptr;
    const PaperDoll* d = h ? h->doll.get() : nullptr;
    if (!d) return 1;
    if (slot == "weapon") return d->weapon_tier;
    return int(eng::jint(eng::jget(d->gear, slot), "tier", 1));
}

std::string ForgeWindow::set_of(const std::string& slot) const {
    const Hero* h = game ? game->player.get() : nullptr;
    const PaperDoll* d = h ? h->doll.get() : nullptr;
    return d ? eng::jstr(eng::jget(d->gear, slot), "set") : "";
}

void ForgeWindow::_refresh() {
    // _build() sets _forge after the other widgets used below, so a non-null _forge means that
    // they exist too, including a button in _picks for each slot.
    if (!game || !_forge) return;
    for (const char* slot : PIECES) {
        eng::Button* b = _picks[slot];
        const int lv = game->forge_of(slot);
        b->set_pressed_no_signal(_piece == slot);
        // A negative level marks a slot that cannot be forged now, so its button is greyed out.
        b->set_disabled(lv < 0);
        b->set_text(WindowPieces::slot_name(slot) + (lv > 0 ? eng::format(" +%d", lv) : ""));
    }
    // The chosen piece may have lost its level since the last redraw. The selection then returns
    // to the weapon, and the loop below sets the toggles again because the first loop used the old
    // choice.
    if (game->forge_of(_piece) < 0) _piece = "weapon";
    for (const char* slot : PIECES)
        _picks[slot]->set_pressed_no_signal(_piece == slot);

    const int f = std::max(0, game->forge_of(_piece));
    const int tier = tier_of(_piece);
    const bool weapon = _piece == "weapon";
    _view->set_piece(tier, f, _piece);
    // The two kinds of record differ: a weapon keeps its level under "forge", while armour uses
    // "fg" and also carries its set.
    const eng::Json rec =
        weapon ? eng::Json{{"slot", "weapon"}, {"tier", tier}, {"forge", f}}
               : eng::Json{{"slot", _piece}, {"set", set_of(_piece)}, {"tier", tier}, {"fg", f}};
    _name->set_text(UITheme::item_name(rec));
    WindowPieces::recolour(_name, UITheme::tier_color(tier));

    const auto& marks = _milestones->get_children();
    for (std::size_t i = 0; i < MILESTONES.size() && i < marks.size(); ++i) {
        auto* l = dynamic_cast<eng::Label*>(marks[i]);
        // At +8 the first milestone is ticked and those at 10 and 12 are not.
        const bool reached = f >= MILESTONES[i].first;
        l->set_text(
            eng::format("%s +%d  %s", reached ? "[x]" : "[ ]", MILESTONES[i].first, MILESTONES[i].second));
        WindowPieces::recolour(l, reached ? UITheme::tier_color(tier) : UITheme::TEXT_DIM);
    }

    const long long cost = game->forge_cost(_piece);
    const long long credits = game->credits;
    // The top level is split off first because it has no next step; the other branch can then
    // index the chance table with f.
    if (f >= MAX_LEVEL) {
        _step->set_text("MAX  +12");
        _chance->set_text("-");
        WindowPieces::recolour(_chance, UITheme::ACCENT);
        _cost->set_text("-");
        WindowPieces::recolour(_cost, UITheme::ACCENT);
        _note->set_text("Fully forged.");
        _forge->set_disabled(true);
        _forge->set_text("MAXED");
    } else {
        const double ch = Game::FORGE_CHANCE[std::size_t(f)];
        _step->set_text(eng::format("+%d  ->  +%d", f, f + 1));
        // Rounds instead of cutting off, since 0.29 * 100 is slightly below 29 in floating point
        // and would show as 28%.
        _chance->set_text(eng::format("%d%%", int(std::lround(ch * 100.0))));
        WindowPieces::recolour(_chance, chance_color(ch));
        _cost->set_text(eng::format("%lld cr", cost));
        WindowPieces::recolour(_cost, credits >= cost ? UITheme::ACCENT : UITheme::BAD);
        _note->set_text(note_for(f, !weapon));
        // Too few credits colour the cost but leave the button enabled, so that a press can
        // explain the refusal. A redraw during a pending attempt keeps it disabled.
        _forge->set_disabled(_pending);
        _forge->set_text(eng::format("FORGE  (%lld cr)", cost));
    }
    _credits->set_text(eng::format("%lld cr", credits));
}

void ForgeWindow::pick(const std::string& slot) {
    // Switching pieces during an attempt would compare the new piece's level with the old piece's
    // stored one and report a false result.
    if (_pending || !game || game->forge_of(slot) < 0) {
        // A toggle the press flipped goes back to what the window shows.
        _refresh();
        return;
    }
    _piece = slot;
    _refresh();
}

void ForgeWindow::press_forge() {
    if (_pending || !game) return;
    const int f = game->forge_of(_piece);
    if (f < MAX_LEVEL && game->credits < game->forge_cost(_piece)) {
        show_result("Not enough credits", UITheme::BAD);
        WindowPieces::sound("error");
        // The game refuses it with its own message and sends nothing.
        game->forge_item(_piece);
        return;
    }
    // The level has to be stored before forge_item(), which may change it before returning. In
    // that case the check_result() call below reports at once; otherwise _tick() keeps looking.
    _before = f;
    _pending = true;
    _watch = WATCH;
    _forge->set_disabled(true);
    game->forge_item(_piece);
    check_result();
}

void ForgeWindow::check_result() {
    if (!_pending || !game) return;
    const int now = game->forge_of(_piece);
    // An equal level means no answer yet, so the attempt stays pending. With 5 stored, 6 is a
    // success and 4 a failure.
    if (now == _before) return;
    // Cleared before the redraw, which would otherwise leave the forge button disabled.
    _pending = false;
    if (now > _before) {
        show_result(eng::format("SUCCESS!  +%d", now), UITheme::GOOD);
        WindowPieces::sound(success_sound(now));
    } else {
        show_result(eng::format("FAILED  ->  +%d", now), UITheme::BAD);
        WindowPieces::sound("forge_fail");
    }
    _refresh();
}

void ForgeWindow::show_result(const std::string& text, eng::Color c) {
    _result->set_text(text);
    WindowPieces::recolour(_result, c);
    _result->set_visible(true);
    // An earlier message may have been partly faded, so full opacity is restored along with the
    // timer.
    _result->set_modulate(eng::Color(1.0f, 1.0f, 1.0f, 1.0f));
    _result_t = RESULT_SHOW;
    _view->start_flash(c);
}

void ForgeWindow::_tick(double delta) {
    if (_pending) {
        _watch -= delta;
        // Checked before the time limit, so a level that changes in the last frame still counts as
        // a result.
        check_result();
        if (_pending && _watch <= 0.0) {
            // No answer: the unchanged level stands, without a word.
            _pending = false;
            _refresh();
        }
    }
    _view->fade(delta);
    if (_result_t > 0.0) {
        _result_t = std::max(0.0, _result_t - delta);
        // The message stays opaque until 0.6 seconds are left, then fades in a straight line: 0.3
        // seconds left gives an alpha of 0.5.
        const float a = _result_t < RESULT_FADE ? float(_result_t / RESULT_FADE) : 1.0f;
        _result->set_modulate(eng::Color(1.0f, 1.0f, 1.0f, a));
        if (_result_t <= 0.0) _result->set_visible(false);
    }
}

} // namespace tol
