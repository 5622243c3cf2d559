// PetWindow: the Merge and Skills tabs and the Pet Keeper's shop.
#include <algorithm>
#include <cmath>

#include "creatures/pet_view.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "ui/painted_icons.hpp"
#include "ui/pet_draw.hpp"
#include "ui/ui_theme.hpp"
#include "windows/pet_rules.hpp"
#include "windows/pet_window.hpp"
#include "windows/window_pieces.hpp"

namespace tol {

namespace {

using eng::Json;

// Rounds instead of truncating, because a share such as 0.29 times 100 comes out just below 29 in
// floating point and would show as 28.
int percent(double v) {
    return int(std::lround(v * 100.0));
}

std::unique_ptr<eng::Label> small(const std::string& text, eng::Color c) {
    return UITheme::label(text, "", UITheme::FS_SMALL, c);
}

// One flag sets both the accent style and the disabled state, so a button that looks available can
// be pressed. Callers may pass the reason for a block as the text.
std::unique_ptr<eng::Button> shop_button(const std::string& text, bool enabled) {
    auto b = UITheme::button(text, enabled ? "AccentButton" : "", {78.0f, 24.0f});
    b->add_theme_font_size_override("font_size", UITheme::FS_SMALL);
    b->set_disabled(!enabled);
    return b;
}

} // namespace

// Builds the preview of the step from st to st + 1 on the left and the payment on the right. The
// Merge button only opens the confirmation; the request goes out from the confirmed action.
void PetWindow::merge_tab(const PetRoster& r, const std::vector<PetEntry>& list, const PetEntry& e) {
    const Json& table = PetView::data();
    const Json& sp = PetView::species_def(e.sp);
    const std::string name = PetRules::shown_name(e, sp);
    const int st = int(e.star);
    auto row = UITheme::hbox(10);
    row->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    auto left = UITheme::vbox(3);
    left->set_custom_minimum_size({150.0f, 0.0f});
    auto g = glyph(sp, 0, 72.0f, 72.0f);
    g->set_size_flags_horizontal(eng::SIZE_SHRINK_CENTER);
    left->add_child(std::move(g));
    auto title_l = UITheme::label(name, "", UITheme::FS_BODY, PetDraw::rarity_color(sp));
    title_l->set_horizontal_alignment(eng::HAlignment::CENTER);
    left->add_child(std::move(title_l));
    auto right = UITheme::vbox(3);
    right->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);

    // Returns before the needs and the st + 1 values are looked up, since there is no further
    // grade to describe.
    if (st >= PetRules::MAX_STARS) {
        left->add_child(small("5 stars: fully merged", UITheme::GOLD));
        right->add_child(
            WindowPieces::note("This pet has the top star grade. Pick another pet in the Roster."));
        row->add_child(std::move(left));
        row->add_child(std::move(right));
        _page->add_child(std::move(row));
        return;
    }

    // Holds the price of this one step in three parts: credits, which are due either way, and
    // copies or cores, of which the chosen mode uses one.
    const PetRules::MergeNeeds need = PetRules::merge_needs(table, st);
    const long long credits = WindowPieces::credits(game);
    add_row(left.get(), "Stars", eng::format("%d  ->  %d", st, st + 1), UITheme::GOLD);
    add_row(left.get(), "Damage share",
            eng::format("%d %%  ->  %d %%", percent(PetRules::damage_share(table, st)),
                        percent(PetRules::damage_share(table, st + 1))),
            UITheme::ACCENT);
    // Pets without a special trait get no row. Name and colour come from the current grade, and
    // the right side of the arrow stays blank if the next grade has no entry.
    if (auto now = PetView::spec_info(e.sp, st)) {
        const auto next = PetView::spec_info(e.sp, st + 1);
        add_row(left.get(), now->name,
                eng::format("%s  ->  %s", now->pct.c_str(), next ? next->pct.c_str() : ""), now->color);
    }
    // Appears just for a step that raises the stage. A step that ends at 5 stars uses the Ascends
    // text, a lower one the Evolves text.
    if (PetView::stage(st + 1) > PetView::stage(st))
        left->add_child(
            small(st + 1 < 5 ? "Evolves: bigger, brighter, new aura" : "Ascends: final form, golden aura",
                  UITheme::GOLD));
    // Keep the 3 here in step with the st < 3 and st >= 3 tests in skills_tab and the e.star < 3
    // test in skill_lines, which decide when slot 2 reads as locked.
    if (st + 1 == 3) left->add_child(small("Opens skill slot 2", UITheme::GOOD));
    if (st + 1 == 5) left->add_child(small("Innate skill -> rank II", UITheme::GOOD));
    add_row(left.get(), "Credits", eng::format("%lld  (you: %lld)", need.credits, credits),
            credits >= need.credits ? UITheme::GOOD : UITheme::BAD);

    auto modes = UITheme::hbox(4);
    modes->add_child(chip("Use duplicates", !use_cores, [this] {
        use_cores = false;
        redraw();
    }));
    // Duplicates already chosen are dropped on the switch to cores. The confirmed action passes
    // picks along with the core amount, so leftovers would be sent in a merge paid with cores.
    modes->add_child(chip("Use Pet Cores", use_cores, [this] {
        use_cores = true;
        picks.clear();
        redraw();
    }));
    right->add_child(std::move(modes));

    // Whichever payment branch runs sets this. It covers the cores or copies alone; credits are
    // checked separately at the button.
    bool ready = false;
    if (use_cores) {
        add_row(right.get(), "Pet Cores needed",
                eng::format("%lld  (you: %lld)", need.cores, (long long)r.cores),
                r.cores >= need.cores ? UITheme::GOOD : UITheme::BAD);
        right->add_child(WindowPieces::note(
            "Pet Cores come from salvaging play-earned pets, daily missions, elites and bosses."));
        ready = r.cores >= need.cores;
    } else {
        // Must run before the payment text is made, because it removes picks that no longer count
        // and the text quotes picks.size().
        merge_picks(right.get(), r, list, e, need.copies, ready);
    }

    const std::string payment = use_cores ? eng::format("%lld Pet Cores", need.cores)
                                          : eng::format("%d duplicate(s) (gone for good)", int(picks.size()));
    auto merge =
        UITheme::button(eng::format("Merge  ->  %d stars", st + 1), "GoodButton", {0.0f, UITheme::TOUCH});
    // Both conditions must hold. With 3 of 3 duplicates chosen but 1500 credits against a price of
    // 2000, the button stays disabled.
    merge->set_disabled(!ready || credits < need.credits);
    // Everything taken from e and need is copied, as e refers to a local of _refresh() that is
    // gone when the button is pressed.
    merge->pressed.connect(this, [this, name, st, payment, need, id = e.id] {
        ask(eng::format("Merge %s to %d stars?\nUses %s and %lld credits.", name.c_str(), st + 1,
                        payment.c_str(), need.credits),
            [this, id, cores = use_cores ? need.cores : 0LL] {
                // Leaving here keeps the picks, so a refused merge does not cost the player the
                // choice.
                if (!need_online()) return;
                // The picks are read from the member at confirmation, not copied when the question
                // was opened.
                online()->pet_merge(id, picks, cores);
                picks.clear();
            });
    });
    right->add_child(std::move(merge));
    row->add_child(std::move(left));
    row->add_child(std::move(right));
    _page->add_child(std::move(row));
}

// Lists the other pets of e's species as toggle buttons, brings picks in line with them and
// reports through ready whether the choice pays for the merge. Picks live in the window, so they
// survive the rebuild that each toggle causes.
void PetWindow::merge_picks(eng::BoxContainer* right, const PetRoster& r, const std::vector<PetEntry>& list,
                            const PetEntry& e, long long copies, bool& ready) {
    const Json& sp = PetView::species_def(e.sp);
    right->add_child(WindowPieces::note(
        eng::format("Pick %lld duplicate(s) of %s:", copies, eng::jstr(sp, "name", "?").c_str()), 180.0f));
    eng::BoxContainer* box = scroll_list(right, 2);
    std::vector<std::string> enabled;
    for (const PetEntry& c : list) {
        // The pet being merged is of the same species too and must not be offered as its own
        // payment.
        if (c.sp != e.sp || c.id == e.id) continue;
        // An empty string means the pet may be used. A blocked one is still listed, disabled and
        // with its reason, so the player sees why it does not count.
        const std::string why = PetRules::duplicate_block(c, r.active);
        std::string text =
            eng::format("%s   %d*   Lv %d", PetRules::shown_name(c, sp).c_str(), int(c.star), int(c.lvl));
        if (!why.empty()) text += "   -   " + why;
        auto b = UITheme::button(text, "", {0.0f, 24.0f});
        b->add_theme_font_size_override("font_size", UITheme::FS_SMALL);
        b->set_text_alignment(eng::HAlignment::LEFT);
        b->set_toggle_mode(true);
        b->set_disabled(!why.empty());
        // Set without the signal, because the toggled handler calls redraw() and would start
        // another rebuild in the middle of this one.
        b->set_pressed_no_signal(std::find(picks.begin(), picks.end(), c.id) != picks.end());
        b->toggled.connect(this, [this, id = c.id](bool on) {
            // Erasing first, even when the button is switched on, keeps each id in picks at most
            // once, which the size comparison below relies on.
            picks.erase(std::remove(picks.begin(), picks.end(), id), picks.end());
            if (on) picks.push_back(id);
            redraw();
        });
        if (why.empty()) enabled.push_back(c.id);
        box->add_child(std::move(b));
    }
    // Tests the listed buttons and not enabled, so the note stays away when duplicates exist but
    // all are blocked.
    if (box->get_children().empty())
        box->add_child(WindowPieces::note("No duplicates of this species. Use Pet Cores instead.", 180.0f));
    // Picks made for another pet, or for a pet since summoned or gone, no longer count.
    picks.erase(std::remove_if(picks.begin(), picks.end(),
                               [&](const std::string& id) {
                                   return std::find(enabled.begin(), enabled.end(), id) == enabled.end();
                               }),
                picks.end());
    // The number must match exactly; too many is refused as well. With copies at 3, two picks show
    // "2 / 3" dimmed and four picks also leave ready false.
    const bool exact = (long long)picks.size() == copies;
    add_row(right, "Chosen", eng::format("%d / %lld", int(picks.size()), copies),
            exact ? UITheme::GOOD : UITheme::TEXT_DIM);
    ready = exact;
}

// The left side shows what the two slots hold, the right side the books owned and, near a keeper,
// the shop. The star count decides whether slot 2 counts as open in the texts, while learn_block
// decides whether a given book can be used.
void PetWindow::skills_tab(const PetRoster& r, const PetEntry& e) {
    const Json& table = PetView::data();
    const Json& sp = PetView::species_def(e.sp);
    const Json& skills = eng::jget(table, "skills");
    const int st = int(e.star);
    const std::string name = PetRules::shown_name(e, sp);
    auto row = UITheme::hbox(10);
    row->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    auto left = UITheme::vbox(4);
    left->set_custom_minimum_size({196.0f, 0.0f});
    left->add_child(UITheme::label(eng::format("%s  -  %d stars", name.c_str(), st), "", UITheme::FS_BODY,
                                   PetDraw::rarity_color(sp)));
    // Index 0 is the innate skill and index 1 the slot filled by books.
    for (int i = 0; i < 2; ++i) {
        auto panel = UITheme::vbox(2);
        panel->add_child(UITheme::label(i == 0   ? "Slot 1  -  innate (fixed)"
                                        : st < 3 ? "Slot 2  -  locked until 3 stars"
                                                 : "Slot 2  -  skill book",
                                        "HeaderLabel"));
        const PetRules::Slot s = PetRules::slot_of(e, i);
        // The text depends on stars alone, so it tells an open but unused slot from one that still
        // needs merging.
        if (s.empty()) {
            panel->add_child(UITheme::label(st >= 3 ? "empty" : "Merge to 3 stars to open it", "DimLabel",
                                            UITheme::FS_SMALL));
        } else {
            const Json& sd = eng::jget(skills, s.skill);
            panel->add_child(small(
                eng::format("%s %s   %s", eng::jstr(sd, "name", "?").c_str(), PetRules::roman(s.rank).c_str(),
                            eng::jbool(sd, "passive")
                                ? "passive"
                                : eng::format("cooldown %d s", int(eng::jnum(sd, "cd"))).c_str()),
                UITheme::TEXT));
            panel->add_child(WindowPieces::note(PetRules::skill_desc(table, sd, s.rank), 180.0f));
        }
        left->add_child(UITheme::inset(std::move(panel)));
    }
    left->add_child(
        WindowPieces::note("Rank II / III hit 25 / 50 % harder (passives: 25 / 50 % more range or "
                           "speed). Pets never heal or shield.",
                           190.0f));
    auto right = UITheme::vbox(3);
    right->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    right->add_child(UITheme::label("Skill books", "HeaderLabel"));
    eng::BoxContainer* list = scroll_list(right.get(), 3);

    // The roster's books arrive sorted by id.
    if (r.books.empty())
        list->add_child(WindowPieces::note(
            "No skill books. Rank I books: Pet Keeper (credits); rank II / III: elites and bosses.", 180.0f));
    const Json& books = eng::jget(table, "books");
    // Books go into this slot, so its present skill is what a newly learned one would replace.
    const PetRules::Slot s1 = PetRules::slot_of(e, 1);
    for (const auto& [book, count] : r.books) {
        const Json& bd = eng::jget(books, book);
        // Skips ids the table does not define and entries with nothing left in stock.
        if (!bd.is_object() || count <= 0) continue;
        const std::string skill = eng::jstr(bd, "skill");
        // A missing rank counts as 1 and anything outside 1 to 3 is pulled to the nearest end, so
        // a 5 is shown and checked as rank III.
        const int rank = std::clamp(int(eng::jint(bd, "rank", 1)), 1, 3);
        const Json& sd = eng::jget(skills, skill);
        const std::string skill_name = eng::jstr(sd, "name", "?");
        auto line = UITheme::hbox(4);
        auto label = small(
            eng::format("%s %s  x%lld", skill_name.c_str(), PetRules::roman(rank).c_str(), (long long)count),
            UITheme::TEXT);
        label->set_tooltip_text(PetRules::skill_desc(table, sd, rank));
        label->set_mouse_filter(eng::MouseFilter::PASS);
        auto icon = PaintedIcons::icon_row("icon_pet_skill", std::move(label), 14.0f);
        icon->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
        line->add_child(std::move(icon));
        // Empty when the book can be learned. Otherwise the reason itself becomes the text of the
        // disabled button.
        const std::string why = PetRules::learn_block(e, sp, skill, rank);
        auto b = shop_button(why.empty() ? "Learn" : why, why.empty());
        // Stays empty for a free slot, so the question below then has no second line.
        std::string replaces;
        if (!s1.empty())
            replaces = eng::format("\nReplaces %s %s (lost).",
                                   eng::jstr(eng::jget(skills, s1.skill), "name", "?").c_str(),
                                   PetRules::roman(s1.rank).c_str());
        // Copies the strings and ids, since the roster and entry behind them do not outlive this
        // redraw.
        b->pressed.connect(this, [this, skill_name, rank, name, replaces, book, id = e.id] {
            ask(eng::format("Teach %s %s to %s?%s", skill_name.c_str(), PetRules::roman(rank).c_str(),
                            name.c_str(), replaces.c_str()),
                [this, id, book] {
                    if (need_online()) online()->pet_learn(id, book);
                });
        });
        line->add_child(std::move(b));
        list->add_child(std::move(line));
    }
    // Goes into the same scrolling list, so the shop follows the owned books.
    build_keeper_shop(list, r);
    row->add_child(std::move(left));
    row->add_child(std::move(right));
    _page->add_child(std::move(row));
}

void PetWindow::build_keeper_shop(eng::BoxContainer* list, const PetRoster& r) {
    const int tier = keeper_tier();
    // Zero means no keeper is near, and nothing is added to the list.
    if (tier <= 0) return;
    const Json& table = PetView::data();
    const Json& skills = eng::jget(table, "skills");
    const long long credits = WindowPieces::credits(game);
    list->add_child(UITheme::label("Pet Keeper  -  rank I books", "HeaderLabel"));
    const Json& books = eng::jget(table, "books");
    std::vector<std::string> ids;
    if (books.is_object())
        for (auto it = books.begin(); it != books.end(); ++it)
            ids.push_back(it.key());
    // Sorting by id gives the shop a fixed order that does not depend on how the table stores its
    // keys.
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
        const Json& bd = books[id];
        // The default rank is 0 here, not 1 as in skills_tab, so a book without a rank is not
        // sold. A book without a numeric price is left out too.
        if (eng::jint(bd, "rank", 0) != 1 || !eng::jget(bd, "price").is_number()) continue;
        // The keeper's tier multiplies the base price: a book listed at 200 costs 600 at tier 3.
        const long long cost = eng::jint(bd, "price") * tier;
        const Json& sd = eng::jget(skills, eng::jstr(bd, "skill"));
        const std::string skill_name = eng::jstr(sd, "name", "?");
        auto line = UITheme::hbox(4);
        auto label = small(skill_name + " I", UITheme::TEXT);
        label->set_tooltip_text(PetRules::skill_desc(table, sd, 1));
        label->set_mouse_filter(eng::MouseFilter::PASS);
        label->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
        line->add_child(std::move(label));
        auto b = shop_button(eng::format("Buy %lld", cost), credits >= cost);
        b->pressed.connect(this, [this, skill_name, cost, id] {
            ask(eng::format("Buy a %s I skill book for %lld credits?", skill_name.c_str(), cost), [this, id] {
                // The request names the book but not the price; cost is used for the button and
                // the question.
                if (need_online()) online()->pet_cmd({{"buy", id}});
            });
        });
        line->add_child(std::move(b));
        list->add_child(std::move(line));
    }
    for (const Json& sp : eng::jget(table, "species")) {
        const long long cost = PetRules::core_price(sp);
        // A price of zero or less marks a species that cannot be had for cores. Unlike the books,
        // this price is not multiplied by tier.
        if (cost <= 0) continue;
        const std::string name = eng::jstr(sp, "name", "?");
        auto line = UITheme::hbox(4);
        auto label = small(eng::format("%s (%s pet)", name.c_str(), eng::jstr(sp, "rarity").c_str()),
                           PetDraw::rarity_color(sp));
        label->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
        line->add_child(std::move(label));
        auto b = shop_button(eng::format("%lld Cores", cost), r.cores >= cost);
        b->set_tooltip_text(eng::format("Trade %lld Pet Cores for a %s (you have %lld)", cost, name.c_str(),
                                        (long long)r.cores));
        // The species id is copied into sid for the request, while name and cost serve the
        // question.
        b->pressed.connect(this, [this, cost, name, sid = eng::jstr(sp, "id")] {
            ask(eng::format("Trade %lld Pet Cores for a %s?", cost, name.c_str()), [this, sid] {
                if (need_online()) online()->pet_cmd({{"exchange", sid}});
            });
        });
        line->add_child(std::move(b));
        list->add_child(std::move(line));
    }
}

} // namespace tol
