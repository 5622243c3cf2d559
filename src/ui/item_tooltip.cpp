// ItemTooltip: the forms of the panel (gear, stone, potion, book, credit bag,
// message) and its placement beside a control.
#include "ui/item_tooltip.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/json.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/h_separator.hpp"
#include "engine/ui/label.hpp"
#include "rules/accessory_data.hpp"
#include "rules/class_data.hpp"
#include "rules/gear_options.hpp"
#include "ui/item_slot.hpp"
#include "ui/painted_icons.hpp"
#include "ui/potion_catalog.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

using eng::Color;

namespace {

// Fills one vertical list with the rows of a tooltip and then places the panel beside a control.
// set_item() picks the form from the record's "slot" value, set_message() writes plain text, and
// both empty the list, append rows from top to bottom, add the action buttons and let the panel
// shrink to its new content. show_near() shows the panel transparent and defers place(), which
// computes the corner through placement() once the size is settled. A generation number ties each
// deferred call to the show_near() that asked for it, so a stale one does nothing.
std::string slot_title(const std::string& slot) {
    auto it = UITheme::SLOT_NAMES.find(slot);
    return it != UITheme::SLOT_NAMES.end() ? it->second : eng::title_case(slot);
}

// Freed at the end of this frame, with itself or an ancestor queued, or out of the tree.
bool going(const eng::Node* n) {
    if (!n->is_inside_tree()) return true;
    for (; n; n = n->parent())
        if (n->is_queued_for_deletion()) return true;
    return false;
}

} // namespace

// The panel itself stops the pointer, while the list and the plain rows are set to ignore it, so
// taps between the buttons end at the panel and do not reach what lies below.
ItemTooltip::ItemTooltip() {
    set_name("ItemTooltip");
    set_theme_type_variation("ItemTooltip");
    set_mouse_filter(eng::MouseFilter::STOP);
    auto l = UITheme::vbox(3);
    l->set_mouse_filter(eng::MouseFilter::IGNORE);
    _list = add_child(std::move(l));
}

void ItemTooltip::clear() {
    // A button of the old content may be the one whose press rebuilds us:
    // it is freed at the end of the frame, not inside its own signal.
    for (eng::Node* c : _list->get_children()) {
        // The deferred lambda has no body: its captured shared_ptr is what keeps the removed node
        // alive until the call has run. A shared_ptr is used because a captured unique_ptr would
        // make the lambda impossible to copy. Without a tree the node is freed right here, at the
        // end of the iteration.
        std::shared_ptr<eng::Node> old(_list->remove_child(c).release());
        if (eng::SceneTree* t = tree()) t->call_deferred([old] {});
    }
}

void ItemTooltip::title(const std::string& text, Color c) {
    auto l = UITheme::label(text, "TitleLabel", UITheme::FS_TITLE, c);
    l->set_custom_minimum_size({fixed_width, 0.0f});
    _list->add_child(std::move(l));
}

void ItemTooltip::dim_line(const std::string& text) {
    _list->add_child(UITheme::label(text, "DimLabel"));
}

void ItemTooltip::wrapped(const std::string& text, const std::string& variation, float font_size) {
    auto l = UITheme::label(text, variation, font_size);
    l->set_autowrap(true);
    // An autowrapped label needs a width to break its lines against, and this sets it. Narrower
    // text still holds the panel open to fixed_width.
    l->set_custom_minimum_size({fixed_width, 0.0f});
    _list->add_child(std::move(l));
}

void ItemTooltip::small_note(const std::string& text, Color c) {
    _list->add_child(UITheme::label(text, "", UITheme::FS_SMALL, c));
}

void ItemTooltip::stat_row(const std::string& key, const std::string& value) {
    auto row = UITheme::hbox(4);
    row->set_mouse_filter(eng::MouseFilter::IGNORE);
    auto* k = row->add_child(UITheme::label(key));
    // The key takes all spare width, which pushes the value to the right edge.
    k->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    row->add_child(UITheme::label(value, "", 0, UITheme::ACCENT));
    _list->add_child(std::move(row));
}

void ItemTooltip::trade_row(const std::string& text) {
    _list->add_child(PaintedIcons::icon_row("icon_tradeable_badge", UITheme::label(text, "DimLabel")));
}

void ItemTooltip::separator() {
    auto s = std::make_unique<eng::HSeparator>();
    s->set_mouse_filter(eng::MouseFilter::IGNORE);
    _list->add_child(std::move(s));
}

void ItemTooltip::add_actions(const std::vector<TooltipAction>& actions) {
    for (const TooltipAction& a : actions) {
        auto b = UITheme::button(a.text, a.variation, {fixed_width, UITheme::TOUCH});
        b->set_disabled(a.disabled);
        // An action without a callback still gets its button, which then does nothing when
        // pressed.
        if (a.run) {
            // The callback is copied because the press comes long after this call, when the
            // caller's vector may be gone. The connection has to be made before b is moved into
            // the list below.
            std::function<void()> run = a.run;
            b->pressed.connect(b.get(), [run] { run(); });
        }
        _list->add_child(std::move(b));
        if (!a.hint.empty()) wrapped(a.hint);
    }
}

void ItemTooltip::set_message(const std::string& text, const std::vector<TooltipAction>& actions) {
    clear();
    wrapped(text);
    add_actions(actions);
    reset_size();
}

// Only the gear form uses compare, equipped, reroll and stones; the other forms ignore them. A
// record that is empty or not an object becomes the "Empty slot" message, and its actions are
// dropped.
void ItemTooltip::set_item(const ItemRecord& item, const ItemRecord& compare,
                           const std::vector<TooltipAction>& actions, bool equipped, const Reroll& reroll,
                           int stones) {
    if (!item.is_object() || item.empty()) {
        set_message("Empty slot");
        return;
    }
    clear();
    const std::string slot = eng::jstr(item, "slot");
    if (slot == "stone") {
        title(UITheme::item_name(item), UITheme::GOLD);
        wrapped("Rerolls the TIER (T1-T5) of one option on a gear piece; the stat never changes. Open a "
                "piece's details and press Reroll next to an option.");
        trade_row("Monster drop - tradeable");
    } else if (slot == "potion") {
        potion(item);
    } else if (slot == "book") {
        book(item);
    } else if (slot == "cbag") {
        title(UITheme::item_name(item), UITheme::GOLD);
        wrapped(eng::format("%lld credits, packed. Sell it on the Market for Veviza, or Unpack it to get the "
                            "credits back.",
                            (long long)eng::jint(item, "n", 0)));
        trade_row("Tradeable on the Market");
    } else {
        // Every slot value not named above lands here, an absent one included. A compare that is
        // not an object is replaced by an empty one, which gear() reads as nothing worn.
        gear(item, compare.is_object() ? compare : eng::Json::object(), equipped, reroll, stones);
    }
    add_actions(actions);
    reset_size();
}

// Appends the heading, the stats by kind (accessory, weapon, other armour), the option lines, the
// bound note, the comparison and the trade note, in that order.
void ItemTooltip::gear(const ItemRecord& item, const ItemRecord& compare, bool equipped, const Reroll& reroll,
                       int stones) {
    const std::string slot = eng::jstr(item, "slot");
    const int tier = int(eng::jint(item, "tier", 1));
    const bool acc = AccessoryData::is_accessory(slot);
    title(UITheme::item_name(item), UITheme::tier_color(tier));
    dim_line(
        eng::format("%s  -  Tier %d%s", slot_title(slot).c_str(), tier, equipped ? "  -  EQUIPPED" : ""));
    separator();

    // Used for the stat rows and again for the comparison below, where an accessory's value is
    // labelled as a tier instead of power.
    const int pw = UITheme::item_power(item);
    if (acc) {
        for (const auto& [label, value] : AccessoryData::stat_lines(item))
            stat_row(label, value);
        small_note("Accessory: cannot be Forged", UITheme::TEXT_DIM);
    } else if (slot == "weapon") {
        const int forge = int(eng::jint(item, "forge", 0));
        stat_row("Gear power", eng::format("+%d", pw));
        // The type row comes from the shared view_weapon setting and not from the item, so the
        // same record can show another type, or none, when that setting changes.
        if (PaintedIcons::view_weapon == "sword_shield") stat_row("Type", "Sword + shield");
        if (PaintedIcons::view_weapon == "staff_medic") stat_row("Type", "Wand + shield");
        // Each forge level adds 5 and each point of power 2: power 10 at forge 3 shows 2 * 10 + 5
        // * 3 = +35.
        stat_row("Attack", eng::format("+%d", 2 * pw + 5 * forge));
        stat_row("Forge (base only)", eng::format("+%d / 12", forge));
    } else {
        const int fg = int(eng::jint(item, "fg", 0));
        stat_row("Gear power", eng::format("+%d", pw));
        // 1.5% per point of power, so power 10 shows -15.0%. The minus sign is part of the format
        // and the number itself is passed as positive.
        stat_row("Damage taken", eng::format("-%.1f%%", pw * 1.5));
        const std::string w = eng::jstr(item, "w");
        auto wn = ClassData::WEIGHT_NAMES.find(w);
        // A missing or unknown weight code falls back to "Class standard".
        stat_row("Weight", wn != ClassData::WEIGHT_NAMES.end() ? wn->second : "Class standard");
        stat_row("Forge (base only)", eng::format("+%d / 12", fg));
        // 0.4% per forge level: level 4 shows -1.6%. Level 0 gets no row.
        if (fg > 0) stat_row("Forge: damage taken", eng::format("-%.1f%%", fg * 0.4));
    }

    options(item, reroll, stones);

    // Any value other than null marks the piece as bound; its content is not looked at.
    if (const eng::Json& b = eng::jget(item, "b"); !b.is_null())
        small_note("Bound: cannot be traded", UITheme::TEXT_DIM);

    if (!compare.empty() && !equipped) {
        // Positive when this piece is the better one: 12 against a worn 9 prints "+3 power vs
        // equipped" in the good colour, 9 against 12 prints "-3" in the bad one. The worn piece
        // itself gets no comparison line.
        const int diff = pw - UITheme::item_power(compare);
        const char* unit = acc ? "tier" : "power";
        if (diff == 0)
            small_note(eng::format("same %s as equipped", unit), UITheme::TEXT_DIM);
        else
            small_note(eng::format("%+d %s vs equipped", diff, unit),
                       diff > 0 ? UITheme::GOOD : UITheme::BAD);
    } else if (compare.empty() && !equipped && !slot.empty()) {
        small_note("slot is empty: pure gain", UITheme::GOOD);
    }

    if (slot != "weapon") trade_row("Loot drop - tradeable");
}

void ItemTooltip::options(const ItemRecord& item, const Reroll& reroll, int stones) {
    const OptionList opts = GearOptions::parse(eng::jstr(item, "o"), eng::jstr(item, "slot"));
    // Without options there is no heading either.
    if (opts.empty()) return;
    // The stone count appears only when a reroll callback was given, as it matters only beside the
    // Reroll buttons.
    small_note(reroll ? eng::format("OPTIONS   (stones: %d)", stones) : std::string("OPTIONS"),
               UITheme::TEXT_DIM);
    for (std::size_t i = 0; i < opts.size(); ++i) {
        const OptionEntry& e = opts[i];
        const Color c = UITheme::tier_color(e.tier);
        auto row = UITheme::hbox(3);
        row->set_mouse_filter(eng::MouseFilter::IGNORE);
        auto* name = row->add_child(UITheme::label(GearOptions::stat_name(e.key), "", UITheme::FS_SMALL, c));
        name->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
        // A long stat name is cut off here, so that it cannot push the value and the button out of
        // the row.
        name->set_clip_text(true);
        row->add_child(
            UITheme::label(eng::format("%s T%d", GearOptions::value_text(e.key, e.tier).c_str(), e.tier), "",
                           UITheme::FS_SMALL, c));
        if (reroll) {
            auto b = UITheme::button("Reroll", "", REROLL_SIZE);
            b->add_theme_font_size_override("font_size", 8);
            // With no stones the buttons stay visible but cannot be pressed.
            b->set_disabled(stones <= 0);
            b->set_tooltip_text(REROLL_HINT);
            // The callback receives the option's position in the parsed list, counted from 0. Both
            // the index and the callback are captured by copy, since the loop variable and the
            // caller's reference do not outlive this call.
            const int idx = int(i);
            Reroll fn = reroll;
            b->pressed.connect(b.get(), [fn, idx] { fn(idx); });
            row->add_child(std::move(b));
        }
        _list->add_child(std::move(row));
    }
}

void ItemTooltip::potion(const ItemRecord& item) {
    title(UITheme::item_name(item), ItemSlot::POTION_GREEN);
    double heal = 0.0;
    long long lvl = 1;
    const std::string id = eng::jstr(item, "set");
    // The first definition with a matching id supplies the numbers. If none matches, the defaults
    // stay and the text reads 0% and level 1.
    for (const eng::Json& d : PotionCatalog::defs())
        if (eng::jstr(d, "id") == id) {
            heal = eng::as_num(eng::jget(d, "heal"), 0.0);
            lvl = eng::jint(d, "min_lvl", 1);
            break;
        }
    // heal is a fraction of max HP, so 0.25 is printed as 25%.
    wrapped(
        eng::format("Heals %d%% of your max HP at once. Level %lld. 10 s shared cooldown; the potion button "
                    "(Q) drinks it, or auto-use below the HP percent you set (hold the button).",
                    int(heal * 100.0), lvl));
    dim_line("Bought from the supply list - bound");
}

void ItemTooltip::book(const ItemRecord& item) {
    const auto [cls, sk] = ClassData::book_skill(eng::jstr(item, "set"));
    std::string cname = "?";
    // The class is looked up only when the book names one; otherwise the texts show "?". A class
    // definition without a name shows its key.
    if (!cls.empty()) cname = eng::jstr(ClassData::get_class_def(cls), "name", cls);
    const long long unlock = eng::jint(sk, "unlock", 1);
    // The mere presence of "passive" decides first, whatever its value, so a skill that also has
    // "ult" set is still called Passive.
    const char* kind = sk.contains("passive")                      ? "Passive"
                       : eng::as_bool(eng::jget(sk, "ult"), false) ? "Ultimate"
                                                                   : "Active skill";
    title(UITheme::item_name(item), UITheme::GOLD);
    dim_line(eng::format("%s  -  %s  -  level %lld", cname.c_str(), kind, unlock));
    separator();
    wrapped(eng::jstr(sk, "desc"), "", UITheme::FS_BODY);
    wrapped(
        eng::format("Read it to learn the skill for good (the book is used up). Only a %s of level %lld or "
                    "higher can read it.",
                    cname.c_str(), unlock));
    trade_row("Monster drop - tradeable");
}

// Placement waits for the end of the frame, and alpha 0 keeps the panel from flashing at its old
// position until then. If this is called twice in a frame, the first deferred place() sees an
// older generation and returns, so only the last target counts.
void ItemTooltip::show_near(eng::Control* target, bool over) {
    show();
    reset_size();
    set_modulate(Color(1, 1, 1, 0));
    _target = target;
    _over = over;
    const std::uint64_t gen = ++_generation;
    if (eng::SceneTree* t = tree()) t->call_deferred(this, [this, gen] { place(gen); });
}

void ItemTooltip::place(std::uint64_t generation) {
    // A later show_near or a hide since then owns the panel now.
    if (generation != _generation || !is_visible()) return;
    eng::Control* target = _target.get();
    // The target may have been deleted or queued for deletion since show_near(), for instance by a
    // window that rebuilt its cells. When on_target_lost is set it replaces the hide, so it has to
    // take the panel away itself.
    if (!target || going(target)) {
        // A transparent panel would still swallow taps.
        if (on_target_lost)
            on_target_lost();
        else
            hide();
        return;
    }
    // The content may have changed since show_near(), and placement() needs the final size.
    reset_size();
    set_modulate(Color(1, 1, 1, 1));
    eng::Control* parent = parent_control();
    // Without a parent control the area is practically endless to the right and below, so only the
    // top limit still has an effect.
    const eng::Rect2 area = parent ? parent->global_rect() : eng::Rect2(glm::vec2(0.0f), glm::vec2(1e9f));
    set_global_position(placement(target->global_rect(), size(), area, _over));
}

glm::vec2 ItemTooltip::placement(const eng::Rect2& target, glm::vec2 panel, const eng::Rect2& parent,
                                 bool over) {
    // Over the target means on its own corner, with no fitting into the parent.
    if (over) return glm::floor(target.position);
    glm::vec2 p(target.position.x + target.size.x + GAP, target.position.y);
    // Flips to the left side when the right one has no room. With a parent 640 wide, a target at x
    // 560 of width 32 and a panel of 150, x starts at 596; 596 + 150 passes 636, so x becomes 560
    // - 4 - 150 = 406.
    if (p.x + panel.x > parent.position.x + parent.size.x - GAP) p.x = target.position.x - GAP - panel.x;
    const float top = parent.position.y + GAP;
    const float bottom = parent.position.y + parent.size.y - GAP - panel.y;
    // The top limit is applied last and wins when the panel is taller than the parent, so its
    // title stays in view. In a parent 360 high, a panel of 100 beside a target at y 300 moves up
    // to 360 - 4 - 100 = 256.
    p.y = std::max(top, std::min(p.y, bottom));
    return glm::floor(p);
}

} // namespace tol
