// The offline bag: ids, stacking of stones, equip swaps, unequip, salvage,
// sorting and the changed signal.
#include <gtest/gtest.h>

#include "rules/rules.hpp"

namespace tol {
namespace {

using eng::Json;

struct CountingFigure : GearLoadout {
    int refreshes = 0;
    void refresh() override { ++refreshes; }
};

// An empty bag for each test, with a counter on its changed signal. Tests set the counter back to
// 0 after their preparations, so that it shows just the calls under test.
struct Bag : ::testing::Test {
    Inventory bag;
    int changes = 0;
    void SetUp() override {
        bag.changed.connect([this] { ++changes; });
    }
    // Armour does not stack, so each piece takes a place of its own and `n` pieces fill `n`
    // places.
    void fill_armour(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(bag.add("chest", "recruit", 1));
    }
    std::string id_at(int i) const { return eng::jstr(bag.items.at(static_cast<std::size_t>(i)), "id"); }
};

TEST_F(Bag, MakesItemsWithCountedIdsAndClampedValues) {
    ItemRecord a = bag.make_item("helmet", "nova", 9, 20, "");
    // Tier 9 is cut to 5 and `fg` 20 to 12; at the low end the limits are 1 and 0. An empty option
    // text leaves the `o` key out.
    EXPECT_EQ(a, (Json{{"id", "off-1"}, {"slot", "helmet"}, {"set", "nova"}, {"tier", 5}, {"fg", 12}}));
    ItemRecord b = bag.make_item("ring", "acc", -3, -1, "crit:2");
    EXPECT_EQ(eng::jstr(b, "id"), "off-2");
    EXPECT_EQ(eng::jint(b, "tier"), 1);
    EXPECT_EQ(eng::jint(b, "fg"), 0);
    EXPECT_EQ(eng::jstr(b, "o"), "crit:2");
    // Making an item uses up an id but neither puts the item into the bag nor sends the signal.
    EXPECT_TRUE(bag.items.empty());
    EXPECT_EQ(changes, 0);
    ASSERT_TRUE(bag.add("legs", "recruit", 2));
    EXPECT_EQ(id_at(0), "off-3");
    bag.clear();
    EXPECT_TRUE(bag.items.empty());
    // One signal for the add and one for the clear.
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(bag.add("legs", "recruit", 2));
    EXPECT_EQ(id_at(0), "off-4") << "ids are never reused, not even after clear";
}

TEST_F(Bag, FullBagRefusesItemsAndNewStacksButFillsAStack) {
    // 39 pieces and one stack of stones fill the 40 places. A stack takes one place, however many
    // stones it holds.
    fill_armour(39);
    ASSERT_TRUE(bag.add_stone());
    EXPECT_TRUE(bag.is_full());
    changes = 0;
    EXPECT_FALSE(bag.add("boots", "nova", 3));
    EXPECT_EQ(changes, 0);
    // A full bag can still take a stone, because it goes into the stack that is already there.
    EXPECT_TRUE(bag.add_stone());
    EXPECT_EQ(bag.stone_count(), 2);
    bag.items.back()["n"] = Inventory::STONE_MAX;
    EXPECT_FALSE(bag.add_stone()) << "a full stack and no room for another";
    EXPECT_EQ(bag.stone_count(), 999);
    // The refused calls send no signal, and neither does the direct write to `n`; that leaves the
    // one stone that was added.
    EXPECT_EQ(changes, 1);
}

TEST_F(Bag, StonesStackTo999ThenStartASecondStack) {
    // Stone 1000 finds the first stack at 999 and opens a second one.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(bag.add_stone());
    ASSERT_EQ(bag.items.size(), 2u);
    EXPECT_EQ(eng::jint(bag.items[0], "n"), 999);
    EXPECT_EQ(eng::jint(bag.items[1], "n"), 1);
    EXPECT_EQ(bag.stone_count(), 1000);
    EXPECT_EQ(eng::jstr(bag.items[0], "set"), "stone");
    EXPECT_EQ(eng::jint(bag.items[0], "tier"), 1);
    // Taking from the first stack; a stack that reaches 0 leaves the bag.
    bag.items[0]["n"] = 1;
    changes = 0;
    EXPECT_TRUE(bag.use_stone());
    ASSERT_EQ(bag.items.size(), 1u);
    EXPECT_EQ(bag.stone_count(), 1);
    EXPECT_TRUE(bag.use_stone());
    EXPECT_TRUE(bag.items.empty());
    EXPECT_FALSE(bag.use_stone());
    // Two stones were taken; the call on the empty bag failed without a signal.
    EXPECT_EQ(changes, 2);
}

TEST_F(Bag, EquipSwapsWithTheWornPieceInPlace) {
    CountingFigure fig;
    fig.gear["helmet"] = {{"set", "recruit"}, {"tier", 1}, {"fg", 4}, {"o", "hp:1"}};
    ASSERT_TRUE(bag.add("chest", "recruit", 1));
    ASSERT_TRUE(bag.add("boots", "vanguard", 2));
    ASSERT_TRUE(bag.add("helmet", "nova", 4, 2, "crit:3"));
    ASSERT_TRUE(bag.add("legs", "nova", 3));
    changes = 0;
    // The bag holds off-1 to off-4, and off-3 is the helmet at index 2.
    ASSERT_TRUE(bag.equip("off-3", fig));
    // A worn record has neither `id` nor `slot`: the slot is its key in `gear`, and an id exists
    // only while the piece lies in the bag.
    EXPECT_EQ(fig.gear["helmet"], (Json{{"set", "nova"}, {"tier", 4}, {"fg", 2}, {"o", "crit:3"}}));
    ASSERT_EQ(bag.items.size(), 4u);
    // The old helmet takes over the exact place of the new one, so the other items do not move and
    // a swap works without a free place.
    const ItemRecord& back = bag.items[2];
    EXPECT_EQ(eng::jstr(back, "slot"), "helmet");
    EXPECT_EQ(eng::jstr(back, "set"), "recruit");
    EXPECT_EQ(eng::jint(back, "fg"), 4);
    EXPECT_EQ(eng::jstr(back, "o"), "hp:1");
    EXPECT_EQ(eng::jstr(back, "id"), "off-5") << "the returned piece gets a new id";
    EXPECT_EQ(fig.refreshes, 1);
    EXPECT_EQ(changes, 1);

    // Into an empty slot: the bag shrinks; a piece without `fg`/`o` wears 0 and "".
    bag.items[0].erase("fg");
    ASSERT_TRUE(bag.equip("off-1", fig));
    EXPECT_EQ(bag.items.size(), 3u);
    EXPECT_EQ(fig.gear["chest"], (Json{{"set", "recruit"}, {"tier", 1}, {"fg", 0}, {"o", ""}}));
    // A piece without options goes back to the bag without an `o` key.
    ASSERT_TRUE(bag.add("chest", "nova", 5));
    // Index 3 is the nova chest just added. The recruit chest, worn with an empty `o`, comes back
    // to the same index.
    ASSERT_TRUE(bag.equip(id_at(3), fig));
    EXPECT_FALSE(bag.items[3].contains("o"));
}

TEST_F(Bag, EquipRefusesStonesUnknownIdsAndUnwearables) {
    CountingFigure fig;
    ASSERT_TRUE(bag.add_stone());
    ASSERT_TRUE(bag.add("potion", "hp_small", 1));
    changes = 0;
    // off-1 is the stone and off-2 the potion. All three refusals must leave bag, figure and
    // counters as they were.
    EXPECT_FALSE(bag.equip("off-1", fig));
    EXPECT_FALSE(bag.equip("off-2", fig));
    EXPECT_FALSE(bag.equip("off-99", fig));
    EXPECT_EQ(bag.items.size(), 2u);
    EXPECT_TRUE(fig.gear.empty());
    EXPECT_EQ(fig.refreshes, 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(Bag, UnequipNeedsAWornPieceAndRoom) {
    CountingFigure fig;
    fig.gear["ring"] = {{"set", "acc"}, {"tier", 3}, {"fg", 0}, {"o", "crit:1"}};
    fig.gear["legs"] = {{"set", "nova"}, {"tier", 2}, {"w", "heavy"}};
    EXPECT_FALSE(bag.unequip("boots", fig));
    ASSERT_TRUE(bag.unequip("ring", fig));
    EXPECT_FALSE(fig.gear.contains("ring"));
    ASSERT_EQ(bag.items.size(), 1u);
    // The bag record is the worn one with its slot and a fresh id added. Pieces placed straight on
    // the figure had no id before, so this is off-1.
    EXPECT_EQ(
        bag.items[0],
        (Json{{"id", "off-1"}, {"slot", "ring"}, {"set", "acc"}, {"tier", 3}, {"fg", 0}, {"o", "crit:1"}}));
    EXPECT_EQ(fig.refreshes, 1);
    // The ring and 39 chests make 40, so the bag is full.
    fill_armour(39);
    changes = 0;
    // The check for room has to come before the piece is taken off, or the legs would be lost.
    EXPECT_FALSE(bag.unequip("legs", fig));
    EXPECT_TRUE(fig.gear.contains("legs"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(fig.refreshes, 1);
    // A server piece keeps its weight through the bag and back.
    bag.items.pop_back();
    ASSERT_TRUE(bag.unequip("legs", fig));
    EXPECT_EQ(eng::jstr(bag.items.back(), "w"), "heavy");
    ASSERT_TRUE(bag.equip(eng::jstr(bag.items.back(), "id"), fig));
    EXPECT_EQ(eng::jstr(fig.gear["legs"], "w"), "heavy");
}

// In these three cases the pay is 5 plus 5 per tier: 10 for tier 1, 20 for tier 3, 30 for tier 5.
TEST_F(Bag, SalvagePaysByTierAndKeepsStones) {
    ASSERT_TRUE(bag.add("chest", "nova", 3));
    ASSERT_TRUE(bag.add("helmet", "nova", 1));
    ASSERT_TRUE(bag.add("back", "nova", 5));
    ASSERT_TRUE(bag.add_stone());
    changes = 0;
    EXPECT_EQ(bag.salvage("off-1"), 20);
    EXPECT_EQ(bag.salvage("off-2"), 10);
    EXPECT_EQ(bag.salvage("off-3"), 30);
    // A stone pays nothing and stays in the bag, and an id that has already been salvaged pays
    // nothing again. Neither sends the signal.
    EXPECT_EQ(bag.salvage("off-4"), 0);
    EXPECT_EQ(bag.salvage("off-1"), 0);
    EXPECT_EQ(bag.items.size(), 1u);
    EXPECT_EQ(changes, 3);
}

// Higher tiers come first. Within a tier the slots have a fixed order that is not alphabetical:
// helmet comes before back, and back before implant.
TEST_F(Bag, SortsByTierThenSlotWithStonesFirstInTheirTier) {
    ASSERT_TRUE(bag.add_stone());                 // tier 1 stone
    ASSERT_TRUE(bag.add("helmet", "recruit", 1)); // tier 1 helmet
    ASSERT_TRUE(bag.add("ring", "acc", 2));       // tier 2 ring
    ASSERT_TRUE(bag.add("implant", "acc", 1));
    ASSERT_TRUE(bag.add("back", "nova", 1));
    ASSERT_TRUE(bag.add("chest", "nova", 2));
    ASSERT_TRUE(bag.add("legs", "nova", 5));
    changes = 0;
    bag.sort_items();
    std::vector<std::string> order;
    // Slot and tier joined into one word per item, so a wrong order shows up readably in the
    // failure text.
    for (auto& it : bag.items)
        order.push_back(eng::jstr(it, "slot") + std::to_string(eng::jint(it, "tier")));
    EXPECT_EQ(order, (std::vector<std::string>{"legs5", "chest2", "ring2", "stone1", "helmet1", "back1",
                                               "implant1"}));
    EXPECT_EQ(changes, 1);
}

// `items` is open to callers, and an edit there is enough: equip takes the option text from the
// record as it stands at that moment, here atk:5 and not the atk:1 it was added with.
TEST_F(Bag, CallersMayChangeOptionsInPlace) {
    ASSERT_TRUE(bag.add("gloves", "nova", 2, 0, "atk:1"));
    bag.items[0]["o"] = "atk:5";
    CountingFigure fig;
    ASSERT_TRUE(bag.equip("off-1", fig));
    EXPECT_EQ(eng::jstr(fig.gear["gloves"], "o"), "atk:5");
}

} // namespace
} // namespace tol
