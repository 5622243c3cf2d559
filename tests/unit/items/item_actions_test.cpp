// The window manager's item actions in an offline play scene, and online
// against the online world's recorded requests: rerolls with and without a
// stone, equip, unequip with a full bag, salvage, and the skill-book rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../offline/offline_fixture.hpp"
#include "../window_kit/window_rig.hpp"
#include "../windows/window_scene.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "figures/paper_doll.hpp"
#include "hud/hud.hpp"
#include "net/client_ops.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "rules/class_data.hpp"
#include "rules/gear_options.hpp"
#include "rules/inventory.hpp"
#include "scene/hero.hpp"
#include "ui/item_slot.hpp"
#include "ui/item_tooltip.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"

using tol::ItemRecord;
using tol::NetWorld;
using tol::UIManager;
using tol::UITheme;

namespace {

// Compares within a small tolerance because the channels are floats. Alpha is not looked at.
bool same(eng::Color a, eng::Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

// The window scene with the offline start's greeting gone, counting the
// bag's change signals.
class Scene : public tol::testing::WindowScene {
  public:
    Scene() {
        forget_message(); // the offline start's greeting
        m->inventory_changed.connect([this] { ++changes; });
    }
    // The id of a new bag item.
    std::string add(const std::string& slot, int tier, const std::string& o = "",
                    const std::string& set = "nova") {
        EXPECT_TRUE(bag->add(slot, set, tier, 0, o));
        // A new item goes to the end of the bag, so the last record is the one just added. The bag
        // chooses the id, and the tests need it to name the item later.
        return eng::jstr(bag->items.back(), "id");
    }
    eng::Color message_color() const { return run.game->hud->msg->get_theme_color("font_color"); }
    bool message_big() const { return run.game->hud->_msg_big; }
    void forget_message() { run.game->hud->msg->set_text(""); }
    // find gives -1 for an unknown id, which turns into a huge index, so at() throws instead of
    // reading some other item. The reference points into the bag, so do not hold it across a
    // change to the bag.
    const ItemRecord& item(const std::string& id) { return bag->items.at(std::size_t(bag->find(id))); }

    int changes = 0;
};

TEST(ItemActions, OfflineRerollTakesAStoneOnlyWhenItCanReroll) {
    // The message is the expected beginning of the text, because the tier at its end is random.
    struct Case {
        const char* what;
        int stones;
        int idx;
        bool rerolled;
        std::string message;
    };
    const Case cases[] = {
        {"no stone", 0, 0, false, "You need an Option Stone (monster drop)"},
        {"an index past the options", 2, 2, false, ""},
        {"a negative index", 2, -1, false, ""},
        {"the second option", 2, 1, true, "Option Stone: "},
        {"the last stone", 1, 0, true, "Option Stone: "},
    };
    for (const Case& c : cases) {
        Scene s;
        for (int i = 0; i < c.stones; ++i)
            s.bag->add_stone();
        const std::string id = s.add("chest", 3, "hp:3,dr:2");
        // Set to zero after the bag is filled, so that only signals from the reroll itself are
        // counted.
        s.changes = 0;
        // A bag item is named by its id with the slot left empty; a worn piece is the other way
        // round. The option index counts from 0.
        s.m->reroll(id, "", c.idx);
        EXPECT_EQ(s.m->stone_count(), c.rerolled ? c.stones - 1 : c.stones) << c.what;
        EXPECT_EQ(s.changes > 0, c.rerolled) << c.what;
        EXPECT_EQ(s.message().substr(0, c.message.size()), c.message) << c.what;
        // An empty beginning matches any text, so silence needs a check of its own.
        if (c.message.empty()) {
            EXPECT_EQ(s.message(), "") << c.what;
        }
        if (!c.rerolled) {
            EXPECT_EQ(eng::jstr(s.item(id), "o"), "hp:3,dr:2") << c.what;
            if (c.stones == 0) {
                EXPECT_TRUE(same(s.message_color(), UITheme::BAD));
            }
            continue;
        }
        // Only the chosen option's tier can change; its stat stays.
        const tol::OptionList before = tol::GearOptions::parse("hp:3,dr:2", "chest");
        const tol::OptionList after = tol::GearOptions::parse(eng::jstr(s.item(id), "o"), "chest");
        ASSERT_EQ(after.size(), 2u) << c.what;
        // With index 1, hp must stay at tier 3 while the tier of dr is left open: the roll may
        // even give the same tier again.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(after[i].key, before[i].key);
            if (i != c.idx) {
                EXPECT_EQ(after[i].tier, before[i].tier);
            }
        }
        const std::string name = tol::GearOptions::stat_name(before[c.idx].key);
        // The wording is built from the parsed options before and after, for example "T2 -> T4",
        // so the message has to agree with what was really stored in the item.
        EXPECT_EQ(s.message(), eng::format("Option Stone: %s T%d -> T%d", name.c_str(), before[c.idx].tier,
                                           after[c.idx].tier))
            << c.what;
        if (c.stones == 1) {
            for (const ItemRecord& it : s.bag->items)
                EXPECT_NE(eng::jstr(it, "slot"), "stone"); // the empty stack is gone
        }
    }
}

TEST(ItemActions, RerollMessageColourAndSizeFollowTheTierChange) {
    Scene s;
    const std::string id = s.add("chest", 3);
    // The new tier is random: roll until each case named here has been seen.
    struct Seen {
        int from, to;
        eng::Color colour;
        bool big;
        bool seen = false;
    };
    // The message is big when the tier rises and reaches 4 or more: 3 to 5 is big, 1 to 3 is a
    // rise that stays small, and 4 to 4 is high enough but no rise.
    std::vector<Seen> want{{3, 5, UITheme::GOOD, true},
                           {5, 4, UITheme::BAD, false},
                           {2, 2, UITheme::TEXT_DIM, false},
                           {1, 3, UITheme::GOOD, false},
                           {4, 4, UITheme::TEXT_DIM, false}};
    // Each starting tier is rolled 400 times. If a wanted tier came up once in twenty rolls, the
    // chance of missing it every time would be about one in a billion.
    for (int round = 0; round < 400; ++round) {
        for (Seen& w : want) {
            // The last roll changed the option, so the starting tier is written back before each
            // new one. One stone is added for each one used.
            s.bag->items[std::size_t(s.bag->find(id))]["o"] = eng::format("hp:%d", w.from);
            s.bag->add_stone();
            s.m->reroll(id, "", 0);
            const int to = tol::GearOptions::parse(eng::jstr(s.item(id), "o"), "chest").at(0).tier;
            const eng::Color c = to > w.from ? UITheme::GOOD : to < w.from ? UITheme::BAD : UITheme::TEXT_DIM;
            // The rule is checked on each roll, whatever tier comes up, and not just on the five
            // pairs listed above.
            EXPECT_TRUE(same(s.message_color(), c)) << w.from << " -> " << to;
            EXPECT_EQ(s.message_big(), to >= 4 && to > w.from) << w.from << " -> " << to;
            if (to == w.to) w.seen = true;
        }
    }
    for (const Seen& w : want)
        EXPECT_TRUE(w.seen) << w.from << " -> " << w.to;
}

TEST(ItemActions, OfflineRerollOfWornPiecesAndTheWeapon) {
    Scene s;
    s.bag->add_stone();
    s.bag->add_stone();
    s.doll->gear["helmet"] = {{"set", "nova"}, {"tier", 2}, {"o", "crit:1"}};
    // The weapon's options have a field of their own on the doll, while other worn pieces keep
    // theirs in their gear record. The reroll has to handle both places.
    s.doll->weapon_opts = "phys_atk:1";
    s.m->reroll("", "helmet", 0);
    EXPECT_EQ(s.m->stone_count(), 1);
    EXPECT_NE(s.message().find(" T1 -> T"), std::string::npos) << s.message();
    EXPECT_EQ(tol::GearOptions::parse(eng::jstr(s.doll->gear["helmet"], "o"), "helmet").size(), 1u);
    s.forget_message();
    s.m->reroll("", "weapon", 0);
    EXPECT_EQ(s.m->stone_count(), 0);
    EXPECT_NE(s.message().find(" T1 -> T"), std::string::npos) << s.message();
    ASSERT_EQ(tol::GearOptions::parse(s.doll->weapon_opts, "weapon").size(), 1u);
    // The weapon's record as the manager shows it must carry the rerolled text, not the one from
    // before.
    EXPECT_EQ(s.m->equipped("weapon")["o"], s.doll->weapon_opts);

    // Nothing worn there, and an id no item has: silent, the stone stays.
    s.bag->add_stone();
    s.forget_message();
    s.m->reroll("", "boots", 0);
    s.m->reroll("off-999", "", 0);
    EXPECT_EQ(s.m->stone_count(), 1);
    EXPECT_EQ(s.message(), "");
}

TEST(ItemActions, OfflineEquipUnequipSalvageAndBooks) {
    Scene s;
    const std::string chest = s.add("chest", 3);
    // The comma operator adds the stone first and only then reads the id of the last bag item.
    const std::string stone_id = (s.bag->add_stone(), eng::jstr(s.bag->items.back(), "id"));
    const long long credits = s.run.game->credits;

    // A stone cannot be salvaged: no credits, no message. The tier 3 chest after it brings 20.
    s.m->salvage(stone_id);
    EXPECT_EQ(s.run.game->credits, credits);
    EXPECT_EQ(s.message(), "");
    s.m->salvage(chest);
    EXPECT_EQ(s.run.game->credits, credits + 20);
    EXPECT_EQ(s.message(), "Salvaged  +20 credits");
    EXPECT_TRUE(same(s.message_color(), eng::Color(0.8f, 0.8f, 0.9f)));
    EXPECT_TRUE(tol::testing::ui_sound_played("salvage"));

    const std::string legs = s.add("legs", 4);
    s.m->equip(legs);
    EXPECT_EQ(s.m->equipped("legs")["tier"], 4);
    EXPECT_EQ(s.bag->find(legs), -1);
    s.m->equip("off-999"); // silent refusal
    s.m->unequip("legs");
    EXPECT_TRUE(tol::testing::ui_sound_played("unequip"));
    EXPECT_TRUE(s.m->equipped("legs").empty());

    // The piece came back under a new id.
    std::string back;
    // The old id no longer finds the piece, so it is looked up by slot and tier.
    for (const ItemRecord& it : s.bag->items) {
        if (eng::jstr(it, "slot") == "legs" && eng::jint(it, "tier", 0) == 4) back = eng::jstr(it, "id");
    }
    s.m->equip(back);
    EXPECT_EQ(s.m->equipped("legs")["tier"], 4);
    // Filled after the legs are put on, since wearing them frees a place in the bag. The unequip
    // below then finds no room and must leave the piece worn.
    while (!s.bag->is_full())
        s.add("boots", 1);
    s.forget_message();
    s.m->unequip("legs");
    EXPECT_EQ(s.message(), "Bag is full");
    EXPECT_TRUE(same(s.message_color(), UITheme::BAD));
    EXPECT_EQ(s.m->equipped("legs")["tier"], 4);

    s.m->read_book("off-1");
    EXPECT_EQ(s.message(), "Offline preview: reading needs the online server");
    EXPECT_TRUE(same(s.message_color(), UITheme::WARN));
}

TEST(ItemActions, OnlineEachActionIsOneRequest) {
    // The payload is compared as a whole, so an extra field fails as well as a missing one. A null
    // sound means that none is checked.
    struct Case {
        const char* what;
        std::function<void(UIManager*)> act;
        std::int64_t op;
        eng::Json payload;
        const char* sound;
    };
    // The option number is sent counted from 1: index 0 goes out as 1 and index 1 as 2. A bag item
    // is named by "id" and a worn piece by "slot".
    const Case cases[] = {
        {"equip", [](UIManager* m) { m->equip("it-7"); }, tol::OP_EQUIP, {{"id", "it-7"}}, nullptr},
        {"unequip", [](UIManager* m) { m->unequip("ring"); }, tol::OP_UNEQUIP, {{"slot", "ring"}}, "unequip"},
        {"salvage", [](UIManager* m) { m->salvage("it-7"); }, tol::OP_SALVAGE, {{"id", "it-7"}}, "salvage"},
        {"reroll a bag item",
         [](UIManager* m) { m->reroll("it-7", "", 0); },
         tol::OP_REROLL,
         {{"o", 1}, {"id", "it-7"}},
         "reroll"},
        {"reroll the worn helmet's second option",
         [](UIManager* m) { m->reroll_for("", "helmet")(1); },
         tol::OP_REROLL,
         {{"o", 2}, {"slot", "helmet"}},
         "reroll"},
        {"read a book",
         [](UIManager* m) { m->read_book("bk-1"); },
         tol::OP_READ_BOOK,
         {{"id", "bk-1"}},
         "claim"},
    };
    for (const Case& c : cases) {
        Scene s;
        s.add("chest", 3, "hp:3"); // the offline bag must stay as it is
        s.go_online();
        s.changes = 0;
        c.act(s.m);
        // Stops here unless exactly one request was sent, because its fields are read next.
        ASSERT_EQ(s.messages.size(), 1u) << c.what;
        EXPECT_EQ(s.messages[0].op, c.op) << c.what;
        EXPECT_EQ(s.messages[0].data, c.payload) << c.what;
        if (c.sound) {
            EXPECT_TRUE(tol::testing::ui_sound_played(c.sound)) << c.what;
        }
        // Online, the action sends its request and changes nothing by itself: the offline bag, the
        // change count and the message line all stay as they were.
        EXPECT_EQ(s.bag->items.size(), 1u) << c.what;
        EXPECT_EQ(eng::jstr(s.bag->items[0], "o"), "hp:3") << c.what;
        EXPECT_EQ(s.changes, 0) << c.what;
        EXPECT_EQ(s.message(), "") << c.what;
    }
}

TEST(ItemActions, OnlineBagFullUnequipSendsNothing) {
    Scene s;
    NetWorld* n = s.go_online();
    // Fills the online bag to its capacity with stacks of two stones. That makes 40 records and 80
    // stones, so the count must add up the stacks and not the records.
    for (int i = 0; i < UIManager::BAG_CAPACITY; ++i)
        n->bag.push_back({{"id", eng::format("b%d", i)}, {"slot", "stone"}, {"n", 2}});
    // An entry that is not a record is skipped and raises neither number.
    n->bag.push_back("not a record");
    EXPECT_EQ(s.m->bag_items().size(), 40u);
    EXPECT_EQ(s.m->stone_count(), 80);
    s.m->unequip("chest");
    EXPECT_TRUE(tol::testing::ui_sound_played("unequip"));
    EXPECT_EQ(s.message(), "Bag is full");
    EXPECT_TRUE(s.messages.empty());
}

TEST(ItemActions, BookReadBlockRulesInOrder) {
    // A skill of another class with a high unlock level.
    std::string other;
    // Picks a gunner skill that unlocks above level 10. Read by a level 1 blade hero, its book
    // breaks both the class rule and the level rule, which shows which of them is reported.
    for (const eng::Json& sk : tol::ClassData::skills("gunner"))
        if (eng::jint(sk, "unlock", 1) > 10) other = eng::jstr(sk, "id");
    ASSERT_FALSE(other.empty());
    const std::string gunner = eng::jstr(tol::ClassData::get_class_def("gunner"), "name", "gunner");
    // Taken from the game's own price function, so the expected text follows a change of prices.
    const long long rank3 = tol::Hero::rank_cost(tol::ClassData::book_skill("blade_knee").second, 3);

    struct Case {
        const char* what;
        std::string book;
        bool online;
        int level;         // quest tracker's level online, -1 for none
        eng::Json known;   // the hero's known-skill list
        int rank;          // the skill's rank
        long long credits; // of the online hero record
        std::string block;
    };
    // blade_slam is left out on purpose: the last case needs a skill the hero does not know yet.
    const eng::Json knee = {{"blade_knee", 2}, {"blade_grit", 1}};
    // Where several rules apply, the block names the first: the class before the level, and the
    // top rank before the missing credits. The two credit cases sit on the limit: one credit below
    // the price of rank 3 is refused, the exact price is enough.
    const Case cases[] = {
        {"unknown", "nobody_knows", false, -1, nullptr, 1, 0, "Unknown book"},
        {"other class before level", other, true, 1, nullptr, 1, 0,
         "This book is for the " + gunner + " class: trade or sell it"},
        {"level too low online", "blade_stance", true, 20, nullptr, 1, 0, "Needs hero level 30"},
        {"offline counts as level 60", "blade_stance", false, -1, nullptr, 1, 0, ""},
        {"online without a tracker", "blade_stance", true, -1, nullptr, 1, 0, ""},
        {"known but no record yet", "blade_knee", true, 50, nullptr, 5, 0, ""},
        {"known passive", "blade_grit", true, 50, knee, 1, 0,
         "You already know this passive (passives have no ranks)"},
        {"max rank", "blade_knee", true, 50, knee, 5, 0, "Max rank 5"},
        {"too few credits", "blade_knee", true, 50, knee, 2, rank3 - 1,
         eng::format("Rank 3 needs %lld credits", rank3)},
        {"enough credits", "blade_knee", true, 50, knee, 2, rank3, ""},
        {"not known yet", "blade_slam", true, 50, knee, 1, 0, ""},
    };
    for (const Case& c : cases) {
        Scene s;
        s.hero->cls = "blade";
        if (c.online) {
            NetWorld* n = s.go_online();
            n->hero = {{"credits", c.credits}};
        }
        s.run.game->_quest_level = c.level;
        s.hero->known = c.known;
        // The rank is set in every case, but it counts only when the known list has the skill:
        // with rank 5 and no list, blade_knee is not blocked.
        s.hero->ranks = {{"blade_knee", c.rank}};
        // An empty text means the book may be read. The record has only slot and set, which is
        // enough for these rules.
        EXPECT_EQ(s.m->book_read_block({{"slot", "book"}, {"set", c.book}}), c.block) << c.what;
    }
}

} // namespace
