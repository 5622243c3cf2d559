// AccessoryData: base stats, labels, drop chances and tiers by level.
#include <gtest/gtest.h>

#include "rules/rules.hpp"

namespace tol {
namespace {

using eng::Json;
using Lines = std::vector<std::pair<std::string, std::string>>;

// Pins the numbers AccessoryData gives for rings, necklaces and implants. item_stat reads one item
// that names its own slot, while stat goes through a whole gear object in which the key is the
// slot. stat_lines turns the same values into text for display, and the last test covers tiers by
// level and drop chances.
TEST(AccessoryData, BaseStatsByTier) {
    EXPECT_TRUE(AccessoryData::is_accessory("necklace"));
    EXPECT_FALSE(AccessoryData::is_accessory("helmet"));
    EXPECT_DOUBLE_EQ(AccessoryData::item_stat(Json{{"slot", "ring"}, {"tier", 3}}, "atk"), 11);
    EXPECT_DOUBLE_EQ(AccessoryData::item_stat(Json{{"slot", "ring"}}, "atk"), 4);
    // Tier 9 gives the crit of tier 5, at one hundredth per tier.
    EXPECT_DOUBLE_EQ(AccessoryData::item_stat(Json{{"slot", "ring"}, {"tier", 9}}, "crit"), 0.05);
    EXPECT_DOUBLE_EQ(AccessoryData::item_stat(Json{{"slot", "ring"}, {"tier", 3}}, "hp"), 0);
    EXPECT_DOUBLE_EQ(AccessoryData::item_stat(Json{{"slot", "chest"}, {"tier", 3}}, "atk"), 0);

    Json gear = {{"ring", {{"set", "acc"}, {"tier", 2}}},
                 {"implant", {{"set", "acc"}, {"tier", 5}}},
                 {"necklace", {{"set", "acc"}}},
                 {"chest", {{"set", "nova"}, {"tier", 5}}}};
    // Only the tier 2 ring adds attack; the chest piece counts for nothing here.
    EXPECT_DOUBLE_EQ(AccessoryData::stat(gear, "atk"), 7);
    EXPECT_DOUBLE_EQ(AccessoryData::stat(gear, "cdr"), 0.1);
    // The necklace has no tier and counts as tier 1, a quarter of the 12% that tier 4 shows.
    EXPECT_DOUBLE_EQ(AccessoryData::stat(gear, "hp"), 0.03);
    EXPECT_DOUBLE_EQ(AccessoryData::stat(Json::object(), "hp"), 0);
}

TEST(AccessoryData, StatLines) {
    EXPECT_EQ(AccessoryData::stat_lines(Json{{"slot", "ring"}, {"tier", 3}}),
              (Lines{{"Attack", "+11"}, {"Crit chance", "+3%"}}));
    EXPECT_EQ(AccessoryData::stat_lines(Json{{"slot", "necklace"}, {"tier", 4}}),
              (Lines{{"Max HP", "+12%"}, {"Damage taken", "-8%"}}));
    EXPECT_EQ(AccessoryData::stat_lines(Json{{"slot", "implant"}, {"tier", 1}}),
              (Lines{{"Attack speed", "+2%"}, {"Skill cooldowns", "-2%"}}));
    EXPECT_TRUE(AccessoryData::stat_lines(Json{{"slot", "boots"}, {"tier", 1}}).empty());
}

TEST(AccessoryData, DropsAndTiersByLevel) {
    // The pairs sit on both sides of each step: a tier starts at 15, 25, 35 and 45, and levels
    // beyond either end stay within 1 to 5.
    const std::pair<int, int> levels[] = {{1, 1},  {14, 1}, {15, 2}, {24, 2},  {25, 3}, {34, 3},
                                          {35, 4}, {44, 4}, {45, 5}, {200, 5}, {-5, 1}};
    for (auto [lvl, tier] : levels)
        EXPECT_EQ(AccessoryData::tier_for_level(lvl), tier) << lvl;
    EXPECT_DOUBLE_EQ(AccessoryData::drop_chance("regular"), 0.004);
    EXPECT_DOUBLE_EQ(AccessoryData::drop_chance("elite"), 0.08);
    EXPECT_DOUBLE_EQ(AccessoryData::drop_chance("boss"), 0.5);
    // An unknown enemy rank gets the regular chance.
    EXPECT_DOUBLE_EQ(AccessoryData::drop_chance("champion"), 0.004);
}

} // namespace
} // namespace tol
