// UITheme: item names, tier colours, the flat styles and the painted skins
// over them (from a file set of the test's own), and the potion catalogue.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/style_box_texture.hpp"
#include "kit_fixture.hpp"

using tol::UITheme;
using tol::testing::FakeFiles;

namespace {

// Checks the names, colours and styles that windows take from UITheme, and the potion list that
// supplies potion names. FakeFiles gives a test its own folder and arguments, so it decides which
// pictures and data files exist. They must be in place before the theme is asked for, because the
// finished theme is kept and handed out again. The potion list is kept as well, but only once it
// has entries. The weapon name is a static value that changes later item names.
TEST(UITheme, ItemNames) {
    FakeFiles files;
    files.text("data/potions.json", R"({"potions": [{"id": "gel_s", "name": "Small Gel"}]})");
    // Missing fields have defaults: no tier reads as T1 and no count as x1. Both forge and fg give
    // the plus number. An unknown potion falls back to "Potion" and an unknown skill to "?". Slot
    // and set ids without a name of their own are split at underscores and capitalised, as with
    // cape_slot. A credit bag becomes large at exactly 100000.
    struct Case {
        const char* item;
        const char* name;
    } cases[] = {
        {R"({"slot": "weapon", "tier": 3, "forge": 5})", "T3 Plasma Sword +5"},
        {R"({"slot": "weapon"})", "T1 Plasma Sword"},
        {R"({"slot": "chest", "set": "vanguard", "tier": 2, "fg": 3})", "T2 Vanguard Mech Chest +3"},
        {R"({"slot": "helmet", "set": "nova", "tier": 1})", "T1 Nova Weave Helmet"},
        {R"({"slot": "cape_slot", "set": "star_forged", "tier": 2})", "T2 Star Forged Cape Slot"},
        {R"({"slot": "ring", "tier": 4})", "T4 Ring"},
        {R"({"slot": "stone", "n": 12})", "Option Stone x12"},
        {R"({"slot": "stone"})", "Option Stone x1"},
        {R"({"slot": "potion", "set": "gel_s", "n": 3})", "Small Gel x3"},
        {R"({"slot": "potion", "set": "nope", "n": 2})", "Potion x2"},
        {R"({"slot": "book", "set": "blade_rush"})", "Skill Book: Knuckle Rush"},
        {R"({"slot": "book", "set": "no_such_skill"})", "Skill Book: ?"},
        {R"({"slot": "cbag", "n": 99999})", "Small Credit Bag"},
        {R"({"slot": "cbag", "n": 100000})", "Large Credit Bag"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UITheme::item_name(eng::json_parse(c.item)), c.name) << c.item;
    // Weapon items take their name from this static value, so the same item reads differently once
    // the hero's weapon changes.
    UITheme::weapon_name = "Arc Staff";
    EXPECT_EQ(UITheme::item_name(eng::json_parse(R"({"slot": "weapon", "tier": 2})")), "T2 Arc Staff");
}

TEST(UITheme, PowerAndTierColours) {
    // A weapon counts twice its tier, 3 * 2 = 6, and armour its tier alone. A missing tier counts
    // as 0 here, although the item name shows it as T1.
    EXPECT_EQ(UITheme::item_power(eng::json_parse(R"({"slot": "weapon", "tier": 3})")), 6);
    EXPECT_EQ(UITheme::item_power(eng::json_parse(R"({"slot": "chest", "tier": 3})")), 3);
    EXPECT_EQ(UITheme::item_power(eng::json_parse(R"({"slot": "chest"})")), 0);
    // Tiers outside 1 to 5 take the colour of the nearest end, so 0 looks like 1 and 9 like 5.
    EXPECT_EQ(UITheme::tier_color(0), UITheme::tier_color(1));
    EXPECT_EQ(UITheme::tier_color(9), UITheme::tier_color(5));
    EXPECT_EQ(UITheme::tier_color(3), eng::Color::from_hex("ffb04a"));
}

TEST(UITheme, BoxDrawsNoBorderWhenItsColourIsTransparent) {
    // The fourth argument is the border width and the fifth the inner margin. A colour with zero
    // alpha turns the width of 3 into 0 and leaves the margin of 7 alone.
    auto b = UITheme::box(UITheme::BG, eng::Color(1, 1, 1, 0), 4, 3, 7);
    EXPECT_EQ(b->border_width(eng::SIDE_LEFT), 0.0f);
    EXPECT_EQ(b->get_margin(eng::SIDE_TOP), 7.0f);
    auto c = UITheme::box(UITheme::BG, UITheme::BORDER, 4, 3);
    EXPECT_EQ(c->border_width(eng::SIDE_BOTTOM), 3.0f);
}

TEST(UITheme, LabelSetsOnlyTheOverridesAsked) {
    FakeFiles files({"--flat-ui"});
    auto theme = UITheme::get_theme();
    auto plain = UITheme::label("a", "DimLabel");
    // The label is in no tree and inherits nothing, so it needs the theme set by hand before its
    // size and colour can be looked up.
    plain->set_theme(theme);
    EXPECT_EQ(plain->get_theme_font_size("font_size"), UITheme::FS_SMALL);
    EXPECT_EQ(plain->get_theme_color("font_color"), UITheme::TEXT_DIM);
    // Labels let the mouse through, so text on a button or a cell does not take its clicks.
    EXPECT_EQ(plain->mouse_filter(), eng::MouseFilter::IGNORE);
    auto custom = UITheme::label("b", "DimLabel", 12, UITheme::GOOD);
    custom->set_theme(theme);
    EXPECT_EQ(custom->get_theme_font_size("font_size"), 12.0f);
    EXPECT_EQ(custom->get_theme_color("font_color"), UITheme::GOOD);
}

// Which entries of the theme are painted (texture styles) rather than flat.
bool painted(const eng::ThemeRef& t, const char* type, const char* name) {
    // A missing entry counts as not painted, the same as a flat one.
    const eng::StyleBoxRef* s = t->find_stylebox(type, name);
    return s && dynamic_cast<const eng::StyleBoxTexture*>(s->get());
}

// The pictures that exist and the arguments given, followed by the groups of theme entries
// expected to be painted as a result.
struct SkinCase {
    std::vector<std::string> files;
    std::vector<std::string> args;
    bool panel, title, tooltip, buttons, close;
};

class UIThemeSkins : public ::testing::TestWithParam<SkinCase> {};

TEST_P(UIThemeSkins, OnlyThePicturesPresentArePainted) {
    const SkinCase& c = GetParam();
    FakeFiles files(c.args);
    for (const std::string& f : c.files)
        files.picture(std::string(UITheme::SKIN_DIR) + f + ".png", 400, 96);
    auto t = UITheme::get_theme();
    // One picture can serve several entries: the panel picture covers both panel types, the
    // tooltip picture both tooltips, and the button picture five kinds in five states each.
    EXPECT_EQ(painted(t, "PanelContainer", "panel"), c.panel);
    EXPECT_EQ(painted(t, "SmallPanel", "panel"), c.panel);
    EXPECT_EQ(painted(t, "TitleBar", "panel"), c.title);
    EXPECT_EQ(painted(t, "TooltipPanel", "panel"), c.tooltip);
    EXPECT_EQ(painted(t, "ItemTooltip", "panel"), c.tooltip);
    for (const char* kind : {"Button", "AccentButton", "GoodButton", "DangerButton", "ForgeButton"})
        for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "disabled"})
            EXPECT_EQ(painted(t, kind, state), c.buttons) << kind << " " << state;
    EXPECT_EQ(painted(t, "CloseButton", "normal"), c.close);
    // The disabled close button is not painted even when its picture is there.
    EXPECT_EQ(painted(t, "CloseButton", "disabled"), false);
    // The flat entries stay in place either way.
    EXPECT_TRUE(t->find_stylebox("InsetPanel", "panel"));
    EXPECT_EQ(UITheme::get_theme(), t);
}

const std::vector<std::string> ALL_SKINS{"ui_window_panel", "ui_title_bar", "ui_tooltip", "ui_button",
                                         "ui_close_button"};
// Four cases: no pictures, all of them, all of them switched off by --flat-ui, and the button
// picture alone. The last shows that each picture works without the others. The flags follow the
// order panel, title, tooltip, buttons, close.
INSTANTIATE_TEST_SUITE_P(UITheme, UIThemeSkins,
                         ::testing::Values(SkinCase{{}, {}, false, false, false, false, false},
                                           SkinCase{ALL_SKINS, {}, true, true, true, true, true},
                                           SkinCase{
                                               ALL_SKINS, {"--flat-ui"}, false, false, false, false, false},
                                           SkinCase{{"ui_button"}, {}, false, false, false, true, false}));

TEST(UITheme, ButtonStripFramesAndTints) {
    FakeFiles files;
    files.picture(std::string(UITheme::SKIN_DIR) + "ui_button.png", 400, 96);
    auto t = UITheme::get_theme();
    auto frame = [&](const char* kind, const char* state) {
        // The cast is unchecked. It holds only because ui_button.png was added before the theme
        // was built; a flat style here would be read as the wrong type.
        return static_cast<const eng::StyleBoxTexture*>(t->find_stylebox(kind, state)->get());
    };
    // Scaled by 0.34 to 136 x 32: four frames of 34.
    const eng::StyleBoxTexture* normal = frame("Button", "normal");
    // 400 * 0.34 = 136 and 96 * 0.34 = 32.64, cut to 32.
    EXPECT_EQ(normal->slice.texture->width(), 136);
    EXPECT_EQ(normal->slice.texture->height(), 32);
    EXPECT_FLOAT_EQ(normal->slice.region.size.x, 34.0f);
    // The frames run normal, pressed, disabled, hover, at 0, 34, 68 and 102. The hover_pressed
    // state has no frame of its own and shares the pressed one.
    EXPECT_FLOAT_EQ(frame("Button", "pressed")->slice.region.position.x, 34.0f);
    EXPECT_FLOAT_EQ(frame("Button", "hover_pressed")->slice.region.position.x, 34.0f);
    EXPECT_FLOAT_EQ(frame("Button", "disabled")->slice.region.position.x, 68.0f);
    EXPECT_FLOAT_EQ(frame("Button", "hover")->slice.region.position.x, 102.0f);
    // The slice margins shrink with the picture: 32 * 0.34 = 10.88 and 24 * 0.34 = 8.16. The
    // content margins below are set apart from them and stay whole numbers.
    EXPECT_FLOAT_EQ(normal->slice.margin_left, 10.88f);
    EXPECT_FLOAT_EQ(normal->slice.margin_top, 8.16f);
    EXPECT_EQ(normal->get_margin(eng::SIDE_LEFT), 8.0f);
    EXPECT_EQ(normal->get_margin(eng::SIDE_TOP), 3.0f);
    // Every kind shares the same picture and differs by its tint, where values above 1 brighten.
    // The disabled state stays untinted.
    EXPECT_EQ(frame("DangerButton", "normal")->slice.modulate, eng::Color(1.3f, 0.65f, 0.7f));
    EXPECT_EQ(frame("ForgeButton", "hover")->slice.modulate, eng::Color(1.35f, 0.9f, 0.6f));
    EXPECT_EQ(frame("AccentButton", "disabled")->slice.modulate, eng::Color(1, 1, 1));
}

TEST(UITheme, PotionCatalogueKeepsAListAndRetriesAnEmptyOne) {
    FakeFiles files;
    // Packaged: a real catalogue whose size tags run with the levels.
    tol::PotionCatalog::reset();
    // This drops the folders the fixture set up, so the catalogue comes from the game's own data.
    eng::Content::reset_to_defaults();
    const eng::Json& packaged = tol::PotionCatalog::defs();
    // Must stop the test on failure, because the first and last entries are read next.
    ASSERT_GE(packaged.size(), 3u);
    EXPECT_EQ(eng::jint(packaged[0], "min_lvl"), 1);
    EXPECT_GE(eng::jint(packaged.back(), "min_lvl"), 35);
    for (const eng::Json& d : packaged) {
        EXPECT_FALSE(eng::jstr(d, "name").empty());
        EXPECT_GT(eng::jnum(d, "heal"), 0.0);
        EXPECT_GT(eng::jint(d, "price"), 0);
    }

    // Our own folder over a root without the file.
    tol::PotionCatalog::reset();
    // The root is a folder without the potion file, so only the overlay, where files.text writes,
    // can supply one.
    eng::Content::set_root(files.dir.file("root"));
    eng::Content::clear_overlays();
    eng::Content::add_overlay(files.dir.str());
    EXPECT_TRUE(tol::PotionCatalog::defs().empty());
    // Valid JSON without a "potions" list counts as empty too. An empty result is not kept, so the
    // next call reads the file again and finds the good list without a reset.
    files.text("data/potions.json", "[1, 2]");
    EXPECT_TRUE(tol::PotionCatalog::defs().empty());
    files.text("data/potions.json", R"({"potions": [{"id": "a_s", "name": "A"}]})");
    ASSERT_EQ(tol::PotionCatalog::defs().size(), 1u);
    // Once a list with entries has loaded, the file is no longer read. Later edits stay unseen
    // until reset() is called.
    files.remove("data/potions.json");
    EXPECT_EQ(tol::PotionCatalog::defs().size(), 1u); // kept for the run
}

} // namespace
