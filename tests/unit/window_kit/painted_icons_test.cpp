// PaintedIcons and SkillIcon: lookups with remembered misses, the weapon
// fallback through the recoloured terran picture, the YIQ recolour and the
// glyph rules.
#include <gtest/gtest.h>

#include "engine/canvas/texture.hpp"
#include "engine/ui/label.hpp"
#include "kit_fixture.hpp"
#include "ui/skill_icon.hpp"

using tol::PaintedIcons;
using tol::SkillIcon;
using tol::testing::FakeFiles;

namespace {

// Checks which picture PaintedIcons finds for an item, a symbol or a weapon, how it recolours one,
// and which glyph SkillIcon picks for a skill. Lookups are remembered, misses included, so the
// tests that look for pictures begin with a FakeFiles, which clears those caches and supplies an
// empty folder. They then write just the pictures they need, at paths built here or from MISC_DIR.
// What a lookup returns depends on those files and, for armour and weapons, on the static
// view_race and view_weapon set beforehand.
std::string item_pic(const char* race, int tier, const char* what) {
    return std::string(PaintedIcons::ITEM_DIR) + "icon_" + race + "_t" + std::to_string(tier) + "_" + what +
           ".png";
}

TEST(PaintedIcons, RecolourOfTwoByTwo) {
    eng::Image img(2, 2);
    const std::uint8_t src[4][4] = {
        {255, 0, 0, 255}, {128, 128, 128, 255}, {255, 153, 153, 255}, {10, 20, 30, 2}};
    // i % 2 is the column and i / 2 the row, so the four colours fill the picture row by row.
    for (int i = 0; i < 4; ++i)
        std::copy(src[i], src[i] + 4, img.pixel(i % 2, i / 2));
    // Half a turn; lift 0.5 toward red.
    const eng::Image out = PaintedIcons::recolour(img, {0.5f, 0.5f, eng::Color(1, 0, 0)});
    // Pure red turns cyan-grey and keeps it (saturation 1: no lift).
    const std::uint8_t want[4][4] = {{0, 152, 153, 255},
                                     // grey: chroma 0, full lift toward red x 1.15, half way
                                     {211, 64, 64, 255},
                                     // saturation 0.4: a third of the lift
                                     {172, 143, 143, 255},
                                     // opacity at most 0.01: untouched
                                     {10, 20, 30, 2}};
    // For the grey pixel, 255 x 1.15 = 293.25 is not clamped before the mix: 128 + (293.25 - 128)
    // x 0.5 is about 211, where a clamped 255 would give 192. The tolerance of 1 allows for
    // rounding.
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(out.pixel(i % 2, i / 2)[k], want[i][k], 1) << "pixel " << i << " ch " << k;
}

TEST(PaintedIcons, AMissingFileIsLookedForOncePerRun) {
    FakeFiles files;
    EXPECT_EQ(PaintedIcons::misc("icon_nothing"), nullptr);
    EXPECT_EQ(PaintedIcons::misc("icon_nothing"), nullptr);
    EXPECT_EQ(PaintedIcons::lookups(), 1);
    files.picture(std::string(PaintedIcons::MISC_DIR) + "icon_nothing.png", 4, 4);
    EXPECT_EQ(PaintedIcons::misc("icon_nothing"), nullptr); // the miss is kept
    // An empty name gives nothing and does not count as a lookup.
    EXPECT_EQ(PaintedIcons::skill(""), nullptr);
    EXPECT_EQ(PaintedIcons::lookups(), 1);
}

TEST(PaintedIcons, ItemPicturesByRaceTierAndSlot) {
    FakeFiles files;
    files.picture(std::string(PaintedIcons::MISC_DIR) + "icon_t5_ring.png", 4, 4);
    files.picture(std::string(PaintedIcons::MISC_DIR) + "icon_medical_pack.png", 4, 4);
    files.picture(item_pic("terran", 1, "chest"), 4, 4);
    files.picture(item_pic("zyra", 3, "boots"), 4, 4);
    // Tier 9 is brought down to 5, the highest used here. Rings come from the shared folder, and
    // their file name carries no race.
    auto ring = PaintedIcons::item(eng::json_parse(R"({"slot": "ring", "tier": 9})"));
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->path(), std::string(PaintedIcons::MISC_DIR) + "icon_t5_ring.png");
    // Tier 0 is raised to 1, so it finds the t1 picture.
    auto chest = PaintedIcons::item(eng::json_parse(R"({"slot": "chest", "tier": 0})"));
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->path(), item_pic("terran", 1, "chest"));
    // A potion gets its picture without naming a tier.
    EXPECT_TRUE(PaintedIcons::item(eng::json_parse(R"({"slot": "potion"})")));
    // Armour has no fallback to another race.
    PaintedIcons::view_race = "zyra";
    EXPECT_EQ(PaintedIcons::item(eng::json_parse(R"({"slot": "chest", "tier": 1})")), nullptr);
    EXPECT_TRUE(PaintedIcons::item(eng::json_parse(R"({"slot": "boots", "tier": 3})")));
    // An unknown race shows terran pictures.
    PaintedIcons::view_race = "martian";
    EXPECT_TRUE(PaintedIcons::item(eng::json_parse(R"({"slot": "chest", "tier": 1})")));
}

TEST(PaintedIcons, WeaponFallsBackToTheRecolouredTerranPicture) {
    FakeFiles files;
    // Grey has no chroma, so turning the hue leaves it alone and only the lift toward the race's
    // colour shows in the result.
    files.picture(item_pic("terran", 2, "sword_plasma"), 2, 2, 128, 128, 128);
    files.picture(item_pic("zyra", 2, "shield_bulwark"), 2, 2, 10, 200, 10);
    PaintedIcons::view_race = "zyra";
    PaintedIcons::view_weapon = "sword_shield";
    const eng::Json weapon = eng::json_parse(R"({"slot": "weapon", "tier": 2})");
    auto sword = PaintedIcons::item(weapon);
    ASSERT_TRUE(sword);
    // Grey takes the zyra lift colour (6e4c8e x 1.15, half way).
    const std::uint8_t* p = sword->image().pixel(0, 0);
    // 0x6e is 110, and 110 x 1.15 = 126.5, so red ends near 127. Blue is 142 x 1.15 = 163.3, which
    // ends near 146.
    EXPECT_NEAR(p[0], 128 + (std::min(255.0, 0x6e * 1.15) - 128) * 0.5, 2);
    EXPECT_NEAR(p[2], 128 + (std::min(255.0, 0x8e * 1.15) - 128) * 0.5, 2);
    EXPECT_EQ(PaintedIcons::item(weapon), sword); // made once
    // sword_shield consists of two pictures: item() gives the sword and weapon_shield() the
    // shield. The shield exists for zyra, so no fallback is needed.
    auto shield = PaintedIcons::weapon_shield(weapon);
    ASSERT_TRUE(shield);
    EXPECT_EQ(shield->image().pixel(0, 0)[1], 200); // the race's own picture, unchanged
    // A staff has no second picture, so the answer is null even though a shield file is there.
    PaintedIcons::view_weapon = "staff_medic";
    EXPECT_EQ(PaintedIcons::weapon_shield(weapon), nullptr);
    // Terran itself never recolours, and a missing terran picture gives nothing.
    PaintedIcons::view_race = "terran";
    PaintedIcons::view_weapon = "sword_shield";
    // Still 128 as written, although a recoloured copy was made from the same file before.
    EXPECT_EQ(PaintedIcons::item(weapon)->image().pixel(0, 0)[0], 128);
    EXPECT_EQ(PaintedIcons::item(eng::json_parse(R"({"slot": "weapon", "tier": 4})")), nullptr);
}

TEST(PaintedIcons, IconRowGivesTheSameLabelWhenTheSymbolIsMissing) {
    FakeFiles files;
    auto label = std::make_unique<eng::Label>("x");
    // Taken before the move, because icon_row() becomes the owner of the label and the unique_ptr
    // is null afterwards.
    eng::Control* raw = label.get();
    auto row = PaintedIcons::icon_row("icon_missing", std::move(label));
    EXPECT_EQ(row.get(), raw);
    files.picture(std::string(PaintedIcons::MISC_DIR) + "icon_here.png", 8, 4);
    auto label2 = std::make_unique<eng::Label>("y");
    eng::Control* raw2 = label2.get();
    auto row2 = PaintedIcons::icon_row("icon_here", std::move(label2));
    EXPECT_NE(row2.get(), raw2);
    // With a picture the label is wrapped: the icon comes first and the label, still the same
    // object, second.
    EXPECT_EQ(row2->child_count(), 2);
    EXPECT_EQ(row2->child(1), raw2);
}

TEST(SkillIcon, GlyphRulesInOrder) {
    // The cases fix the order of the rules. Passive wins over heal; a known shape wins over heal
    // and buff, and "hits" or "at" then turn a circle into spin or target; a shield wins over a
    // move. A shield of 0 or false counts as none, so the move decides. An unknown shape, or a
    // skill with nothing to go by, ends as "buff".
    struct Case {
        const char* skill;
        const char* glyph;
    } cases[] = {
        {"{}", "empty"},
        {R"({"passive": {"hp": 1}, "heal": 1})", "passive"},
        {R"({"heal": 0.2})", "heal"},
        {R"({"heal": 0.2, "shape": "circle"})", "ring"},
        {R"({"heal": 0.2, "shape": "circle", "hits": 3})", "spin"},
        {R"({"heal": 0.2, "shape": "circle", "at": "target"})", "target"},
        {R"({"shield": 0.3, "move": {"kind": "leap"}})", "shield"},
        {R"({"shield": 0, "move": {"kind": "leap"}})", "leap"},
        {R"({"shield": false, "move": {"kind": "retreat"}})", "dash"},
        {R"({"buff": {"atk": 1}})", "buff"},
        {R"({"buff": {"atk": 1}, "shape": "cone"})", "cone"},
        {R"({"shape": "line"})", "line"},
        {R"({"shape": "star"})", "buff"},
        {R"({"id": "x"})", "buff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkillIcon::glyph(eng::json_parse(c.skill)), c.glyph) << c.skill;
}

TEST(SkillIcon, EmptySkillDrawsTheFaintCircleInWhateverColour) {
    FakeFiles files;
    eng::CanvasItem ci;
    SkillIcon::draw(ci, eng::Rect2(0, 0, 40, 40), eng::Json::object(), eng::Color(1, 0, 0));
    // Without this check an empty list would pass, since the loop below would have nothing to
    // test.
    ASSERT_FALSE(ci.draw_list().vertices.empty());
    for (const auto& v : ci.draw_list().vertices) {
        // The colour handed in is red, with green at 0. Green at 1 on every vertex shows that the
        // circle ignores it.
        EXPECT_EQ(v.color.g, 1.0f);
        EXPECT_LE(v.color.a, 0.15f + 1e-6f);
    }
}

} // namespace
