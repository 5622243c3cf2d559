// ItemTooltip: the texts of every form, the option rows and their reroll
// buttons, action rows, the rebuild freeing the old content, placement with
// fake rectangles, and a target freed before placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../window_kit/kit_fixture.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "ui/item_tooltip.hpp"
#include "ui/ui_theme.hpp"

using tol::ItemTooltip;
using tol::TooltipAction;
using tol::UITheme;
using tol::testing::FakeFiles;

namespace {

// One text found in the panel. button is set for buttons alone, and their color stays at the
// default. The pointer is borrowed from the panel and dies with the next rebuild of its content.
struct Line {
    std::string text;
    eng::Color color;
    eng::Button* button = nullptr;
};

// Walks the tree depth first, parents before children, so the output follows the order in which
// the rows were added. Nodes that are neither button nor label add no line but are still searched.
void collect(eng::Node* n, std::vector<Line>& out) {
    for (eng::Node* c : n->get_children()) {
        if (auto* b = dynamic_cast<eng::Button*>(c)) {
            out.push_back({b->text(), eng::Color(), b});
            // A button is a single entry; its own children are not visited, so a label inside it
            // would not be listed twice.
            continue;
        }
        if (auto* l = dynamic_cast<eng::Label*>(c))
            out.push_back({l->text(), l->get_theme_color("font_color")});
        collect(c, out);
    }
}

// Every label and button text of the panel, in order.
class Tip {
  public:
    // The panel is not in a scene tree, so the theme is set on it directly for the colour lookups
    // in collect().
    Tip() { panel.set_theme(UITheme::get_theme()); }
    // Collected anew on each call, so the result matches the content after the latest set_item()
    // or set_message().
    std::vector<Line> lines() {
        std::vector<Line> out;
        collect(panel.list(), out);
        return out;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const Line& l : lines())
            out.push_back(l.text);
        return out;
    }
    // Compares whole texts; a part of a longer line does not count.
    bool has(const std::string& t) {
        for (const std::string& s : texts())
            if (s == t) return true;
        return false;
    }
    const Line* find(const std::string& t) {
        // Static, so the returned pointer outlives the call. The next find(), on any Tip,
        // overwrites the list, so a result must be used before searching again.
        static std::vector<Line> keep;
        keep = lines();
        for (const Line& l : keep)
            if (l.text == t) return &l;
        return nullptr;
    }
    // The text right after a key (a stat row's value).
    std::string after(const std::string& key) {
        const std::vector<std::string> t = texts();
        for (std::size_t i = 0; i + 1 < t.size(); ++i)
            if (t[i] == key) return t[i + 1];
        return "<none>";
    }
    ItemTooltip panel;
};

// Alpha is not compared here; only the red, green and blue of the font colour matter.
bool same(eng::Color a, eng::Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

TEST(ItemTooltip, PlainArmourPiece) {
    FakeFiles files;
    Tip t;
    // fg is 0, so the forge row reads +0 / 12 and the row for the forge's effect must be absent.
    // No worn item is passed, which gives the "pure gain" line.
    t.panel.set_item({{"id", "a"}, {"slot", "chest"}, {"set", "nova"}, {"tier", 3}, {"fg", 0}});
    const Line* title = t.find(UITheme::item_name({{"slot", "chest"}, {"set", "nova"}, {"tier", 3}}));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(same(title->color, UITheme::tier_color(3)));
    EXPECT_TRUE(t.has("Chest  -  Tier 3"));
    EXPECT_EQ(t.after("Gear power"), "+3");
    EXPECT_EQ(t.after("Damage taken"), "-4.5%");
    EXPECT_EQ(t.after("Weight"), "Class standard");
    EXPECT_EQ(t.after("Forge (base only)"), "+0 / 12");
    EXPECT_FALSE(t.has("Forge: damage taken"));
    EXPECT_FALSE(t.has("OPTIONS"));
    EXPECT_TRUE(t.has("slot is empty: pure gain"));
    EXPECT_TRUE(t.has("Loot drop - tradeable"));

    // The same panel is filled again: forge 5 now brings the effect row, w replaces the class
    // standard weight and b turns the tradeable line into the bound one.
    t.panel.set_item({{"slot", "legs"}, {"tier", 2}, {"fg", 5}, {"w", "heavy"}, {"b", true}});
    EXPECT_EQ(t.after("Weight"), "Heavy");
    EXPECT_EQ(t.after("Forge: damage taken"), "-2.0%");
    EXPECT_TRUE(t.has("Bound: cannot be traded"));
}

TEST(ItemTooltip, WeaponPowerAndAttack) {
    FakeFiles files;
    // Static state that is not part of the item record. It has to be set before set_item(), which
    // builds the Type row.
    tol::PaintedIcons::view_weapon = "sword_shield";
    Tip t;
    t.panel.set_item({{"slot", "weapon"}, {"tier", 2}, {"forge", 4}}, {{"slot", "weapon"}, {"tier", 1}});
    EXPECT_EQ(t.after("Gear power"), "+4");
    EXPECT_EQ(t.after("Attack"), "+28");
    EXPECT_EQ(t.after("Type"), "Sword + shield");
    EXPECT_EQ(t.after("Forge (base only)"), "+4 / 12");
    // Gear power is 4 and the difference is +2, so the worn tier 1 weapon without forge counts as
    // 2.
    EXPECT_TRUE(t.has("+2 power vs equipped"));
    EXPECT_FALSE(t.has("Loot drop - tradeable"));
}

TEST(ItemTooltip, RingAgainstAWornRing) {
    FakeFiles files;
    Tip t;
    const tol::ItemRecord ring{{"slot", "ring"}, {"set", "acc"}, {"tier", 4}};
    const tol::ItemRecord worn{{"slot", "ring"}, {"set", "acc"}, {"tier", 5}};
    t.panel.set_item(ring, worn);
    EXPECT_EQ(t.after("Attack"), "+14");
    EXPECT_TRUE(t.has("Accessory: cannot be Forged"));
    // Rings are compared by tier instead of power: 4 against a worn 5 gives -1, in the colour for
    // a loss.
    const Line* cmp = t.find("-1 tier vs equipped");
    ASSERT_NE(cmp, nullptr);
    EXPECT_TRUE(same(cmp->color, UITheme::BAD));

    // The fourth argument says that the shown item is itself the worn one. The header then says
    // so, and both the comparison and the empty slot line must go, even though a worn record is
    // passed.
    t.panel.set_item(ring, worn, {}, true);
    EXPECT_TRUE(t.has("Ring  -  Tier 4  -  EQUIPPED"));
    for (const std::string& s : t.texts()) {
        // The search is case sensitive, so the EQUIPPED of the header does not trip it.
        EXPECT_EQ(s.find("equipped"), std::string::npos) << s;
        EXPECT_NE(s, "slot is empty: pure gain");
    }
}

TEST(ItemTooltip, OptionRowsAndRerollButtons) {
    FakeFiles files;
    Tip t;
    // The o field packs the options as key:value pairs split by commas; this piece has two.
    const tol::ItemRecord piece{{"slot", "chest"}, {"tier", 2}, {"o", "hp:3,dr:1"}};
    t.panel.set_item(piece);
    EXPECT_TRUE(t.has("OPTIONS"));
    // Without a reroll callback the options are listed but get no buttons.
    for (const Line& l : t.lines())
        EXPECT_NE(l.text, "Reroll");

    std::vector<int> rerolled;
    // A callback with 0 stones still shows both buttons, but disabled and with a hint that
    // explains it.
    t.panel.set_item(
        piece, eng::Json::object(), {}, false, [&](int i) { rerolled.push_back(i); }, 0);
    EXPECT_TRUE(t.has("OPTIONS   (stones: 0)"));
    int buttons = 0;
    for (const Line& l : t.lines())
        if (l.text == "Reroll") {
            ++buttons;
            EXPECT_TRUE(l.button->is_disabled());
            EXPECT_EQ(l.button->tooltip_text(), ItemTooltip::REROLL_HINT);
        }
    EXPECT_EQ(buttons, 2);

    t.panel.set_item(
        piece, eng::Json::object(), {}, false, [&](int i) { rerolled.push_back(i); }, 3);
    std::vector<eng::Button*> rr;
    for (const Line& l : t.lines())
        if (l.text == "Reroll") rr.push_back(l.button);
    // Stops the test here if a button is missing, because rr[1] is read next.
    ASSERT_EQ(rr.size(), 2u);
    EXPECT_FALSE(rr[1]->is_disabled());
    // Emits the signal directly, with no mouse event. The callback receives the zero-based option
    // index, so the second row reports 1. The list holds nothing else, since the disabled buttons
    // were never pressed.
    rr[1]->pressed.emit();
    EXPECT_EQ(rerolled, std::vector<int>{1});

    // Keys outside the slot's pool parse to nothing.
    t.panel.set_item({{"slot", "chest"}, {"tier", 2}, {"o", "nonsense:3"}});
    // When no option can be parsed the heading goes too, not just the rows.
    EXPECT_FALSE(t.has("OPTIONS"));
}

TEST(ItemTooltip, OtherKinds) {
    FakeFiles files;
    Tip t;
    t.panel.set_item({{"slot", "potion"}, {"set", "no_such_potion"}});
    // Text 0 is the title and text 1 the description. at() throws if the description is missing,
    // and find() allows more text around the sentence. An unknown potion falls back to 0% and
    // level 1.
    EXPECT_NE(t.texts().at(1).find("Heals 0% of your max HP at once. Level 1."), std::string::npos);

    t.panel.set_item({{"slot", "potion"}, {"set", "medgel_m"}});
    EXPECT_NE(t.texts().at(1).find("Heals 25% of your max HP at once. Level 10."), std::string::npos);

    t.panel.set_item({{"slot", "book"}, {"set", "blade_knee"}});
    EXPECT_TRUE(t.has("Blade  -  Active skill  -  level 8"));
    EXPECT_TRUE(t.has("Read it to learn the skill for good (the book is used up). Only a Blade of level 8 or "
                      "higher can read it."));
    t.panel.set_item({{"slot", "book"}, {"set", "blade_grit"}});
    EXPECT_TRUE(t.has("Blade  -  Passive  -  level 1"));
    t.panel.set_item({{"slot", "book"}, {"set", "blade_barrage"}});
    EXPECT_TRUE(t.has("Blade  -  Ultimate  -  level 35"));
    // An unknown book still gets a full line, with ? for the class, active as the kind and level
    // 1.
    t.panel.set_item({{"slot", "book"}, {"set", "nobody_knows"}});
    EXPECT_TRUE(t.has("?  -  Active skill  -  level 1"));

    // The tooltip spells out the whole amount, unlike the cell, which shortens it to thousands.
    t.panel.set_item({{"slot", "cbag"}, {"n", 12000}});
    EXPECT_TRUE(
        t.has("12000 credits, packed. Sell it on the Market for Veviza, or Unpack it to get the credits "
              "back."));
    EXPECT_TRUE(t.has("Tradeable on the Market"));

    t.panel.set_item({{"slot", "stone"}, {"n", 2}});
    EXPECT_TRUE(t.has("Monster drop - tradeable"));

    t.panel.set_item(eng::Json::object());
    // The whole list is compared, so nothing from the stone shown before may remain.
    EXPECT_EQ(t.texts(), std::vector<std::string>{"Empty slot"});
}

TEST(ItemTooltip, ActionRowsAndTheRebuild) {
    FakeFiles files;
    Tip t;
    int ran = 0;
    // One row of each sort: enabled with a callback, disabled with a reason, and enabled without a
    // callback. The reason appears as a label right after its button, which makes five texts out
    // of a message and three actions.
    std::vector<TooltipAction> actions{{"Equip", "GoodButton", [&] { ++ran; }},
                                       {"Sell", "", nullptr, true, "Needs the market"},
                                       {"Drop", "DangerButton", nullptr, false, ""}};
    t.panel.set_message("Pick one", actions);
    EXPECT_EQ(t.texts(), (std::vector<std::string>{"Pick one", "Equip", "Sell", "Needs the market", "Drop"}));
    // Entry 0 is the message and 3 the reason, both labels with a null button. The pointers are
    // used up before the next set_message() rebuilds the rows.
    const std::vector<Line> lines = t.lines();
    EXPECT_FALSE(lines[1].button->is_disabled());
    EXPECT_TRUE(lines[2].button->is_disabled());
    // Each action is meant to be touched: at least as wide as the panel's fixed width and at least
    // TOUCH high.
    EXPECT_GE(lines[1].button->get_combined_minimum_size().x, t.panel.fixed_width);
    EXPECT_GE(lines[1].button->get_combined_minimum_size().y, UITheme::TOUCH);
    lines[1].button->pressed.emit();
    EXPECT_EQ(ran, 1);

    const int before = t.panel.list()->child_count();
    t.panel.set_message("Pick one", actions);
    // No frame runs in between, so the old rows must be gone when set_message() returns. Rows that
    // merely waited for deletion would raise the count.
    EXPECT_EQ(t.panel.list()->child_count(), before);
    t.panel.clear_to("Nothing");
    EXPECT_EQ(t.texts(), std::vector<std::string>{"Nothing"});
}

TEST(ItemTooltip, PlacementBesideTheTarget) {
    const eng::Rect2 parent({0, 0}, {800, 600});
    const glm::vec2 panel(150, 200);
    struct Case {
        const char* what;
        eng::Rect2 target;
        bool over;
        glm::vec2 at;
    };
    // The gap is 4 and results are rounded down: 100.5 + 32 + 4 = 136.5 gives 136. At x 620 the
    // panel would end at 656 + 150 = 806, past 800, so it goes left to 620 - 4 - 150 = 466; at 610
    // it ends at 796 and stays. The lowest top is 600 - 4 - 200 = 396. Over the target the
    // position is just rounded down, with no clamping, and a flipped panel may end up at a
    // negative x, here 60 - 4 - 150 = -94.
    const Case cases[] = {
        {"right of the target", {{100.5f, 50.7f}, {32, 32}}, false, {136, 50}},
        {"flipped near the right edge", {{620, 50}, {32, 32}}, false, {466, 50}},
        {"just fits on the right", {{610, 50}, {32, 32}}, false, {646, 50}},
        {"moved up from the bottom", {{100, 560}, {32, 32}}, false, {136, 396}},
        {"kept off the top", {{100, -20}, {32, 32}}, false, {136, 4}},
        {"over the target", {{620.6f, 560.9f}, {32, 32}}, true, {620, 560}},
        {"past the left edge when flipped", {{60, 50}, {700, 32}}, false, {-94, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemTooltip::placement(c.target, panel, parent, c.over), c.at) << c.what;
}

// A real tree with a cell near the bottom right corner of an 800 by 600 root, so the panel has to
// flip left and move up at once. The tip starts hidden but already has its content.
class Placed : public ::testing::Test {
  protected:
    Placed() {
        root = driver.root()->add<eng::Control>("Root");
        root->set_theme(UITheme::get_theme());
        root->set_size({800, 600});
        target = root->add<eng::Control>("Cell");
        target->set_position({700, 580});
        target->set_size({32, 32});
        tip = root->add<ItemTooltip>();
        tip->hide();
        tip->clear_to("Hello");
    }
    // Declared before driver and therefore destroyed after it, so the fake files are still there
    // while the tree is torn down.
    FakeFiles files;
    eng::HeadlessDriver driver;
    eng::Control* root = nullptr;
    eng::Control* target = nullptr;
    ItemTooltip* tip = nullptr;
};

TEST_F(Placed, TransparentUntilTheEndOfTheFrame) {
    tip->show_near(target);
    EXPECT_TRUE(tip->is_visible());
    // Already visible, but with alpha 0, so a panel at its old place is not seen before the
    // placement has run.
    EXPECT_EQ(tip->modulate().a, 0.0f);
    driver.step(1);
    EXPECT_EQ(tip->modulate().a, 1.0f);
    const eng::Rect2 r = tip->global_rect();
    EXPECT_EQ(r.position.x + r.size.x, 700 - ItemTooltip::GAP); // flipped to the left
    // The top is rounded down, so the bottom edge can sit slightly higher than the gap asks. With
    // a gap of 4 and a height of 40.5 the top is 555, not 555.5, and the bottom 595.5.
    EXPECT_EQ(r.position.y + r.size.y, std::floor(600 - ItemTooltip::GAP - r.size.y) + r.size.y);
}

TEST_F(Placed, ATargetFreedBeforePlacementHidesThePanel) {
    int lost = 0;
    for (bool own_hide : {true, false}) {
        // The first pass leaves the handler empty, so the panel must hide by itself. In the second
        // the handler is called and does the hiding.
        tip->on_target_lost = own_hide ? std::function<void()>() : [&] {
            ++lost;
            tip->hide();
        };
        // Each pass needs a new cell, because the previous one has been freed.
        eng::Control* cell = root->add<eng::Control>("Doomed");
        cell->set_size({32, 32});
        tip->show_near(cell);
        cell->queue_free(); // the window rebuilt its cells in the same frame
        driver.step(1);
        EXPECT_FALSE(tip->is_visible()) << own_hide;
    }
    // One call in total: the pass without a handler adds nothing, and the other reports the loss
    // once.
    EXPECT_EQ(lost, 1);
}

} // namespace
