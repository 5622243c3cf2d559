// PetWindow: the Roster, Details and Collection tabs.
#include <algorithm>
#include <cmath>
#include <set>

#include "creatures/pet_view.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "ui/painted_icons.hpp"
#include "ui/pet_draw.hpp"
#include "ui/ui_theme.hpp"
#include "windows/pet_card.hpp"
#include "windows/pet_rules.hpp"
#include "windows/pet_window.hpp"
#include "windows/window_pieces.hpp"

namespace tol {

namespace {

using eng::Json;

// Height of the experience bar in details_tab; GEL_GOLD is the colour of its filled part.
constexpr float GEL_BAR_H = 7.0f;
const eng::Color GEL_GOLD = eng::Color::from_hex("ffd25e");

// Turns the table's lower-case word into a label, such as "rare" into "Rare". A species without a
// rarity reads as "Common".
std::string rarity_word(const Json& sp) {
    return eng::title_case(eng::jstr(sp, "rarity", "common"));
}

std::unique_ptr<eng::GridContainer> grid(int cols) {
    auto g = std::make_unique<eng::GridContainer>(cols);
    g->add_theme_constant_override("h_separation", 4);
    g->add_theme_constant_override("v_separation", 4);
    return g;
}

} // namespace

// Draws the chips, the cards and the footer from the full list. Filtering and sorting work on a
// copy, so "all" keeps its order and its size for the pet count below.
void PetWindow::roster_tab(const PetRoster& r, const std::vector<PetEntry>& all) {
    auto bar = UITheme::hbox(4);
    // Each pair holds the label and the id kept in filter. Apart from "all", an id must equal the
    // species' "family" value, or its chip would show no pets.
    static const std::pair<const char*, const char*> FILTERS[] = {
        {"All", "all"}, {"Drones", "drone"}, {"Creatures", "creature"}};
    static const std::pair<const char*, const char*> SORTS[] = {
        {"Stars", "stars"}, {"Level", "level"}, {"Rarity", "rarity"}};
    for (const auto& [label, id] : FILTERS)
        bar->add_child(chip(label, filter == id, [this, f = std::string(id)] {
            filter = f;
            redraw();
        }));
    auto gap = std::make_unique<eng::Control>();
    gap->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    bar->add_child(std::move(gap));
    bar->add_child(UITheme::label("Sort", "DimLabel", UITheme::FS_SMALL));
    for (const auto& [label, id] : SORTS)
        bar->add_child(chip(label, sort == id, [this, s = std::string(id)] {
            sort = s;
            redraw();
        }));
    _page->add_child(std::move(bar));

    const Json& table = PetView::data();
    std::vector<PetEntry> shown;
    for (const PetEntry& e : all)
        if (filter == "all" || eng::jstr(PetView::species_def(e.sp), "family") == filter) shown.push_back(e);
    PetRules::sort_entries(shown, sort, table);

    eng::BoxContainer* list = scroll_list(_page);
    auto cards = grid(ROSTER_COLS);
    for (const PetEntry& e : shown) {
        const Json& sp = PetView::species_def(e.sp);
        auto card = std::make_unique<PetCard>();
        card->set_custom_minimum_size({CARD_W, CARD_H});
        card->sp = sp;
        card->e = e;
        card->name = PetRules::shown_name(e, sp);
        card->active = e.id == r.active;
        // Compares with sel_id as stored, without calling selected(), so no card is marked until a
        // pet has been chosen.
        card->picked = e.id == sel_id;
        // The text from the inner format() is a temporary that lasts until the whole statement
        // ends, so its c_str() is still valid while the outer call reads it.
        card->set_tooltip_text(
            eng::format("%s  -  %s %s", card->name.c_str(), rarity_word(sp).c_str(),
                        PetRules::is_bought(e.src) ? eng::format("(%s copy)", e.src.c_str()).c_str() : ""));
        card->on_tap = [this, id = e.id] {
            // Set before the tab changes, so the Details tab is drawn for the pet just tapped.
            sel_id = id;
            show_tab(DETAILS);
        };
        cards->add_child(std::move(card));
    }
    list->add_child(std::move(cards));

    // The pet count uses the full list, so it does not shrink when a filter hides cards.
    auto foot = UITheme::label(eng::format("Pet Cores %lld     Nutrient Gel %lld     Pets %d / 60     %s",
                                           (long long)r.cores, (long long)r.gel, int(all.size()),
                                           online() ? "" : "(offline preview)"),
                               "", UITheme::FS_SMALL, UITheme::GOLD);
    _page->add_child(PaintedIcons::icon_row("icon_pet_merge_material", std::move(foot), 14.0f));
}

void PetWindow::finish_rename(const std::string& id, const std::string& text) {
    // Cleared first, so the redraw at the end brings back the plain title even if the name was
    // blank or the player is offline.
    renaming = false;
    const std::string name = eng::trim(text);
    // The connection is tested first, so offline the refusal appears for a blank name too. A name
    // of spaces alone is trimmed to nothing and not sent, which leaves the old name in place.
    if (need_online() && !name.empty()) online()->pet_cmd({{"name", name}, {"id", id}});
    redraw();
}

// Puts the portrait on the left and a scrolling column of facts on the right. The name row has two
// forms, chosen by renaming: a title with a Rename button, or an edit field with OK.
void PetWindow::details_tab(const PetRoster& r, const PetEntry& e) {
    const Json& table = PetView::data();
    const Json& sp = PetView::species_def(e.sp);
    const eng::Color rar = PetDraw::rarity_color(sp);
    const long long owner = owner_level();
    auto row = UITheme::hbox(8);
    row->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);

    auto left = UITheme::vbox(4);
    left->add_child(glyph(sp, int(e.star), 112.0f, 124.0f));
    auto src = WindowPieces::note(eng::jstr(sp, "source_text"), 112.0f);
    src->set_horizontal_alignment(eng::HAlignment::CENTER);
    src->set_size_flags_horizontal(eng::SIZE_FILL);
    left->add_child(std::move(src));
    row->add_child(std::move(left));

    auto right = UITheme::vbox(2);
    right->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    eng::BoxContainer* info = scroll_list(right.get(), 2);

    auto name_row = UITheme::hbox(6);
    // Remembers the edit field until the whole row is part of the page, where it can take the
    // focus.
    eng::LineEdit* focus = nullptr;
    if (renaming) {
        auto field = std::make_unique<eng::LineEdit>();
        field->set_max_length(16);
        // Starts from the pet's own name and not shown_name(), so a pet without one gives an empty
        // field with the species name as placeholder.
        field->set_text(e.name);
        field->set_placeholder(eng::jstr(sp, "name"));
        field->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
        eng::LineEdit* raw = field.get();
        // Enter and the OK button both end in finish_rename. The id is copied, because e is gone
        // by the time either fires.
        field->text_submitted.connect(this,
                                      [this, id = e.id](const std::string& t) { finish_rename(id, t); });
        name_row->add_child(std::move(field));
        auto ok = UITheme::button("OK", "GoodButton", {40.0f, 24.0f});
        // Reads the field at the moment of the click. The raw pointer is valid there because field
        // and button belong to the same row.
        ok->pressed.connect(this, [this, raw, id = e.id] { finish_rename(id, raw->text()); });
        name_row->add_child(std::move(ok));
        focus = raw;
    } else {
        auto title_l = UITheme::label(PetRules::shown_name(e, sp), "", UITheme::FS_TITLE, rar);
        title_l->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
        name_row->add_child(std::move(title_l));
        auto rename = UITheme::button("Rename", "", {56.0f, 22.0f});
        rename->add_theme_font_size_override("font_size", UITheme::FS_SMALL);
        rename->pressed.connect(this, [this] {
            renaming = true;
            redraw();
        });
        name_row->add_child(std::move(rename));
    }
    info->add_child(std::move(name_row));

    // The species names its innate skill, and that skill's "kind" gives the role word. An unknown
    // kind is shown as "?".
    const Json& innate = eng::jget(eng::jget(table, "skills"), eng::jstr(sp, "innate"));
    auto role = PetRules::ROLE.find(eng::jstr(innate, "kind"));
    info->add_child(UITheme::label(
        eng::format("%s  -  %s  -  %s%s", rarity_word(sp).c_str(),
                    eng::jstr(sp, "family") == "drone" ? "Drone" : "Creature",
                    role == PetRules::ROLE.end() ? "?" : role->second.c_str(),
                    PetRules::is_bought(e.src) ? eng::format("  -  %s copy", e.src.c_str()).c_str() : ""),
        "DimLabel", UITheme::FS_SMALL));
    if (auto spec = PetView::spec_info(e.sp, int(e.star))) {
        auto l = WindowPieces::line(eng::format("%s:  %s", spec->name.c_str(), spec->text.c_str()),
                                    spec->color, UITheme::FS_SMALL);
        l->set_autowrap(true);
        l->set_custom_minimum_size({200.0f, 0.0f});
        info->add_child(std::move(l));
    }
    // The star numbers in these texts are fixed words, so they must be changed by hand if the
    // stages ever begin at other grades.
    static const char* STAGE_TEXT[] = {"Base form  -  evolves at 3 stars", "Evolved  -  ascends at 5 stars",
                                       "Ascended  -  final form"};
    const int stage = PetView::stage(int(e.star));
    // Stages count from 1, hence the - 1. PetView::stage() must return 1 to 3, or the index leaves
    // the array; stage 3 takes the last text and the gold colour.
    info->add_child(UITheme::label(STAGE_TEXT[stage - 1], stage == 3 ? "" : "DimLabel", UITheme::FS_SMALL,
                                   stage == 3 ? UITheme::GOLD : eng::Color(0, 0, 0, 0)));

    // Prefers the value in the roster and falls back to xp_need() when that is zero or less. The
    // floor of 1 keeps the division for the bar below from dividing by zero.
    const long long xpn = std::max(1LL, e.xpn > 0 ? (long long)e.xpn : PetRules::xp_need(e.lvl));
    add_row(info, eng::format("Level %lld  (max = your level %lld)", (long long)e.lvl, owner),
            eng::format("%lld / %lld XP", (long long)e.xp, xpn), UITheme::ACCENT);
    auto bar = std::make_unique<eng::Control>();
    bar->set_custom_minimum_size({0.0f, GEL_BAR_H});
    bar->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    eng::Control* b = bar.get();
    // With 150 of 600 XP this is 0.25, so a quarter of the bar is filled. The clamp keeps the fill
    // inside the bar when xp exceeds xpn.
    const float frac = float(std::clamp(double(e.xp) / double(xpn), 0.0, 1.0));
    // The background must be drawn first, as the fill lies on top of it. The width is read at draw
    // time, so the bar follows the layout, while frac stays as it was when the tab was built.
    bar->draw.connect(b, [b, frac] {
        b->draw_rect({0.0f, 0.0f, b->size().x, b->size().y}, UITheme::BG_INSET);
        b->draw_rect({0.0f, 0.0f, b->size().x * frac, b->size().y}, GEL_GOLD);
    });
    info->add_child(std::move(bar));
    // Shows the two factors side by side as rounded percentages and leaves the multiplication to
    // the reader: a share of 0.5 and a level factor of 0.8 read "50 %  x  80 %".
    add_row(info, "Damage share x level",
            eng::format("%d %%  x  %d %%",
                        int(std::lround(PetRules::damage_share(table, int(e.star)) * 100.0)),
                        int(std::lround(PetRules::level_factor(e.lvl, owner) * 100.0))),
            UITheme::ACCENT);
    // The interval comes from the "combat" section of the table, with ATTACK_INTERVAL as the
    // fallback.
    add_row(info, "Attacks",
            eng::format("every %.1f s, from your side",
                        eng::jnum(eng::jget(table, "combat"), "interval", PetRules::ATTACK_INTERVAL)),
            UITheme::ACCENT);
    skill_lines(info, e);

    // The buttons stay under the scrolling details, at the bottom of the column.
    detail_actions(right.get(), r, e, sp);
    row->add_child(std::move(right));
    _page->add_child(std::move(row));
    // Done last, after the row has joined the page, because a control needs to be in the window's
    // tree to take the focus.
    if (focus) focus->grab_focus();
}

// Writes one line and one description for each filled slot. An empty innate slot is passed over
// silently, while an empty second slot gets a hint that depends on the stars.
void PetWindow::skill_lines(eng::BoxContainer* to, const PetEntry& e) {
    const Json& table = PetView::data();
    for (int i = 0; i < 2; ++i) {
        const PetRules::Slot s = PetRules::slot_of(e, i);
        if (s.empty()) {
            if (i == 1)
                to->add_child(UITheme::label(e.star < 3 ? "Slot 2: locked until 3 stars"
                                                        : "Slot 2: empty (learn a book)",
                                             "DimLabel", UITheme::FS_SMALL));
            continue;
        }
        const Json& sd = eng::jget(eng::jget(table, "skills"), s.skill);
        const std::string how = eng::jbool(sd, "passive")
                                    ? "(passive)"
                                    : eng::format("(cooldown %d s)", int(eng::jnum(sd, "cd")));
        const std::string desc = PetRules::skill_desc(table, sd, s.rank);
        auto l = UITheme::label(eng::format("%s%s %s  %s", i == 0 ? "Innate: " : "",
                                            eng::jstr(sd, "name", "?").c_str(),
                                            PetRules::roman(s.rank).c_str(), how.c_str()),
                                "", UITheme::FS_SMALL);
        l->set_tooltip_text(desc);
        l->set_mouse_filter(eng::MouseFilter::PASS);
        to->add_child(std::move(l));
        to->add_child(WindowPieces::note("    " + desc, 280.0f));
    }
}

// Builds the row of buttons. They stay enabled offline unless a rule of their own blocks them, and
// need_online() then answers the click with the refusal.
void PetWindow::detail_actions(eng::BoxContainer* to, const PetRoster& r, const PetEntry& e, const Json& sp) {
    auto row = UITheme::hbox(4);
    // Captured by the handler below, so a click does what the button's text said when it was
    // drawn.
    const bool summoned = e.id == r.active;
    row->add_child(
        action(summoned ? "Dismiss" : "Summon", "AccentButton", 62.0f, [this, summoned, id = e.id] {
            if (!need_online()) return;
            if (summoned)
                online()->pet_dismiss();
            else
                online()->pet_summon(id);
        }));
    // A mode other than "passive" is treated as assist, and a click asks for the opposite of what
    // is shown.
    const bool passive = r.mode == "passive";
    auto mode = action(passive ? "Mode: Passive" : "Mode: Assist", "", 80.0f, [this, passive] {
        if (need_online()) online()->pet_mode(passive ? "assist" : "passive");
    });
    mode->set_tooltip_text("Assist: the pet joins your fights.  Passive: it never attacks.");
    row->add_child(std::move(mode));

    auto gel = action("Feed Gel", "", 62.0f, [this, id = e.id] {
        if (need_online()) online()->pet_cmd({{"gel", 1}, {"id", id}});
    });
    // The limit itself is excluded: with an owner at level 20, a pet at level 14 can still be fed
    // and one at level 15 cannot.
    if (e.lvl >= owner_level() - 5) {
        gel->set_disabled(true);
        gel->set_tooltip_text("Nutrient Gel works only below your level - 5");
    } else {
        // The tooltip ends with the stock while there is some, and with the credit price once it
        // is used up.
        gel->set_tooltip_text(eng::format("Nutrient Gel: +10 %% of a level, up to your level - 5. %s",
                                          r.gel > 0 ? eng::format("%lld in stock", (long long)r.gel).c_str()
                                                    : "300 credits each"));
    }
    row->add_child(std::move(gel));

    const std::vector<std::string> skins = PetRules::owned_skins(sp, r.skins);
    // The owned skins and the current one are copied into the handler, which works out the next
    // skin at the click.
    auto skin = action("Skin", "", 44.0f, [this, skins, id = e.id, cur = e.skin] {
        if (need_online()) online()->pet_cmd({{"skin", PetRules::next_skin(skins, cur)}, {"id", id}});
    });
    // With fewer than two skins there is nothing to switch to.
    skin->set_disabled(skins.size() < 2);
    std::string names;
    // Joins the names with commas; the separator is left out while the string is still empty, so
    // none leads the list.
    for (const std::string& s : skins)
        names += (names.empty() ? "" : ", ") + s;
    skin->set_tooltip_text("Skins: " + names);
    row->add_child(std::move(skin));

    const std::string block = PetRules::salvage_block(e, r.active);
    const std::string shown = PetRules::shown_name(e, sp);
    // The one button in this row that goes through ask(), because salvaging cannot be undone. The
    // entry is captured by value, since the question quotes its stars and level after the redraw's
    // own copy is gone.
    auto salvage = action("Salvage", "DangerButton", 56.0f, [this, shown, e] {
        ask(eng::format("Salvage %s (%d stars, level %d) into 10 Pet Cores?\nThe pet is gone for good.",
                        shown.c_str(), int(e.star), int(e.lvl)),
            [this, id = e.id] {
                if (need_online()) online()->pet_cmd({{"salvage", id}});
            });
    });
    // An empty block means salvage is allowed; otherwise the same string disables the button and
    // explains why in its tooltip.
    salvage->set_disabled(!block.empty());
    salvage->set_tooltip_text(block.empty() ? "Turn this pet into 10 Pet Cores" : block);
    row->add_child(std::move(salvage));
    to->add_child(std::move(row));
}

void PetWindow::collection_tab(const PetRoster& r, const std::vector<PetEntry>& list) {
    const Json& species = eng::jget(PetView::data(), "species");
    // Joins the species seen before with those in the present list, so an owned pet counts even if
    // the seen record lacks it. Seen a and b with pets of b and c gives three known species.
    std::set<std::string> known(r.seen.begin(), r.seen.end());
    for (const PetEntry& e : list)
        known.insert(e.sp);
    int total = 0, have = 0;
    // Counts over the table and not over known, so an id the table no longer has cannot push the
    // first number above the total.
    for (const Json& sp : species) {
        if (!sp.is_object()) continue;
        ++total;
        have += known.count(eng::jstr(sp, "id")) ? 1 : 0;
    }
    _page->add_child(UITheme::label(
        eng::format("Collected %d / %d species  -  every species can reach 5 stars by play", have, total), "",
        UITheme::FS_SMALL, UITheme::GOLD));
    eng::BoxContainer* box = scroll_list(_page);
    auto cards = grid(COLLECTION_COLS);
    for (const Json& sp : species) {
        if (!sp.is_object()) continue;
        auto card = std::make_unique<PetCard>();
        card->set_custom_minimum_size({86.0f, 64.0f});
        card->sp = sp;
        // Unknown species keep their card but are drawn dark. The tooltip then hides the name,
        // while rarity and source stay readable as a hint on where to find the pet.
        card->dark = !known.count(eng::jstr(sp, "id"));
        card->sub = eng::jstr(sp, "source_text");
        card->set_tooltip_text(eng::format("%s  -  %s  -  %s",
                                           card->dark ? "Unknown species" : eng::jstr(sp, "name").c_str(),
                                           rarity_word(sp).c_str(), card->sub.c_str()));
        cards->add_child(std::move(card));
    }
    box->add_child(std::move(cards));
}

} // namespace tol
