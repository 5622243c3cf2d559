/*
 * Checks how PetView reads its species table, decodes pet tokens and builds the texts for a pet's
 * spec, using tables written by each test. A token holds species index, skin index and stars; the
 * species must be right, while the other two are brought into range. The star count then decides
 * the evolution stage and which entry of the bonus list goes into the spec text. An unreadable
 * table yields empty results and is read again on the next call.
 */
#include <gtest/gtest.h>

#include "creatures/pet_view.hpp"
#include "table_fixture.hpp"

namespace tol {
namespace {

class PetTable : public testing::TableFixture {
  protected:
    // Four species; the one at index 3 has three skins, the one at 1 none.
    void four_species(eng::Json specs = eng::Json::object()) {
        // The argument carries only the spec numbers a test wants to set; the list of specs is
        // added to it below. Without an argument PetView has to use its default numbers.
        eng::Json t = {{"species",
                        {{{"id", "s0"}, {"spec", "duelist"}, {"skins", {{{"id", "plain"}}}}},
                         {{"id", "s1"}, {"spec", "scout"}},
                         {{"id", "s2"}, {"spec", "nobody"}, {"skins", {eng::Json::object()}}},
                         {{"id", "s3"},
                          {"spec", "warden"},
                          {"skins", {{{"id", "default"}}, {{"id", "ember"}}, {{"id", "frost"}}}}}}}};
        // The placeholders {b}, {s} and {h} are replaced by percentages. "nobody", the spec of s2,
        // is left out of the list so that a failed lookup can be tested.
        specs["list"] = {
            {"duelist", {{"desc", "{b} vs heroes"}}},
            {"scout", {{"name", "Scout"}, {"desc", "{b} loot, {h} speed"}, {"color", "#00ff00"}}},
            {"warden", {{"desc", "{b} shield, {s} bosses, {b} again"}}}};
        t["specs"] = specs;
        json(PetView::FILE_PATH, t);
    }
};

TEST_F(PetTable, TokensGiveSpeciesSkinAndStar) {
    four_species();
    struct Case {
        const char* token;
        const char* id; // empty: invalid
        const char* skin;
        int star;
    };
    // Skin and stars are forgiving: in "3.9.7" skin 9 becomes the last one, "frost", and 7 stars
    // become 5; unreadable or negative values become the first skin and 1 star. A species without
    // skins, or a skin without an id, gives "default". The species index has no such fallback, and
    // there must be exactly three parts.
    const Case cases[] = {
        {"3.0.5", "s3", "default", 5},
        {"3.9.7", "s3", "frost", 5},
        {"3.x.2", "s3", "default", 2},
        {"3.1.0", "s3", "ember", 1},
        {"3.-4.-2", "s3", "default", 1},
        {"3.2.y", "s3", "frost", 1},
        {"1.0.3", "s1", "default", 3},
        {"2.0.1", "s2", "default", 1},
        {"0.5.4", "s0", "plain", 4},
        {"3.1", "", "", 0},
        {"a.0.1", "", "", 0},
        {"4.0.1", "", "", 0},
        {"-1.0.1", "", "", 0},
        {"3.0.1.1", "", "", 0},
        {"", "", "", 0},
        {"..", "", "", 0},
        {" 3.0.1", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        eng::Json r = PetView::parse_pt(std::string_view(c.token));
        // An empty id marks a token that must be refused as a whole, so there are no fields to
        // compare.
        if (!*c.id) {
            EXPECT_TRUE(r.empty());
            continue;
        }
        EXPECT_EQ(eng::jstr(r, "id"), c.id);
        EXPECT_EQ(eng::jstr(r, "skin"), c.skin);
        EXPECT_EQ(eng::jint(r, "star"), c.star);
    }
    EXPECT_EQ(eng::jstr(PetView::parse_pt(std::string("0.0.1")), "id"), "s0");
}

TEST_F(PetTable, SpeciesLookupAndMissingTableRetried) {
    EXPECT_TRUE(PetView::data().empty());
    EXPECT_TRUE(PetView::species_def("s0").empty());
    EXPECT_TRUE(PetView::parse_pt(std::string_view("0.0.1")).empty());
    EXPECT_FALSE(PetView::spec_info("s0", 1));
    file(PetView::FILE_PATH, "\"not an object\"");
    EXPECT_TRUE(PetView::data().empty());

    // The table appears only after several failed reads, so these lookups work only if the
    // failures were not cached.
    four_species();
    EXPECT_EQ(eng::jstr(PetView::species_def("s1"), "spec"), "scout");
    EXPECT_TRUE(PetView::species_def("s9").empty());
    EXPECT_FALSE(PetView::can_show("s0")); // no model, no 3D view
}

TEST_F(PetTable, StagesAndTheirNames) {
    // Indexed by the number of stars: 0 to 2 are stage 1, 3 and 4 are stage 2, and 5 or more are
    // stage 3.
    const int stage_of[] = {1, 1, 1, 2, 2, 3, 3};
    for (int stars = 0; stars <= 6; ++stars)
        EXPECT_EQ(PetView::stage(stars), stage_of[stars]) << stars;
    EXPECT_EQ(PetView::stage_name("Moss Pup", 1), "Moss Pup");
    // The number is the star count and not the stage: 2 stars still belong to stage 1, so the name
    // stays plain.
    EXPECT_EQ(PetView::stage_name("Moss Pup", 2), "Moss Pup");
    EXPECT_EQ(PetView::stage_name("Moss Pup", 4), "Evolved Moss Pup");
    EXPECT_EQ(PetView::stage_name("Moss Pup", 5), "Ascended Moss Pup");
}

TEST_F(PetTable, SpecTextsWithTheDefaultNumbers) {
    four_species();
    auto warden = PetView::spec_info("s3", 1);
    ASSERT_TRUE(warden);
    EXPECT_EQ(warden->id, "warden");
    // The warden has neither name nor colour in the table, so its id and white stand in for them.
    EXPECT_EQ(warden->name, "warden");
    EXPECT_EQ(warden->color, eng::Color::white());
    // 0.3 x 0.33 = 9.9 rounds to 10.
    EXPECT_EQ(warden->text, "30 % shield, 10 % bosses, 30 % again");
    EXPECT_EQ(warden->pct, "+30 %");

    auto scout = PetView::spec_info("s1", 1);
    ASSERT_TRUE(scout);
    EXPECT_EQ(scout->text, "30 % loot, 15 % speed");
    // The scout shows its speed figure here and not the 30 % loot bonus, unlike the warden.
    EXPECT_EQ(scout->pct, "+15 %");
    EXPECT_EQ(scout->color, eng::Color(0, 1, 0, 1));

    // With the default 0.5 the duelist's arena bonus is the plain one.
    EXPECT_EQ(PetView::spec_info("s0", 1)->pct, "+30 %");
    // Stars beyond the bonus list take its last entry; below 1 its first.
    EXPECT_EQ(PetView::spec_info("s3", 9)->pct, "+100 %");
    EXPECT_EQ(PetView::spec_info("s3", 0)->pct, "+30 %");
    // The default bonus list gives 30 % for the first star, 60 % for the third and 100 % at its
    // end.
    EXPECT_EQ(PetView::spec_info("s3", 3)->pct, "+60 %");

    EXPECT_FALSE(PetView::spec_info("s2", 1)); // its spec is not listed
    EXPECT_FALSE(PetView::spec_info("s9", 1)); // no such species
}

TEST_F(PetTable, SpecNumbersFromTheTable) {
    // Each number differs from its default, so a value that was not read from the table would
    // change a result below.
    four_species({{"bonus", {0.3, 0.5}}, {"duelist_pvp", 0.6}, {"scout_util", 0.2}, {"secondary", 0.5}});
    // 0.6 x 1.3 / 0.5 - 1 = 0.56
    EXPECT_EQ(PetView::spec_info("s0", 1)->text, "56 % vs heroes");
    // Two stars take the second bonus: 0.5 x 0.2 = 0.10.
    EXPECT_EQ(PetView::spec_info("s1", 2)->pct, "+10 %");
    // The bosses figure is the bonus times "secondary": 0.5 x 0.5 = 25 %.
    EXPECT_EQ(PetView::spec_info("s3", 2)->text, "50 % shield, 25 % bosses, 50 % again");
}

} // namespace
} // namespace tol
