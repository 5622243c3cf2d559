// The Pets window headless, offline on its preview roster and online with a
// recording online world: the rules it shows (XP needs, sort keys, damage
// share, skill texts, skins, merge costs, learn reasons, the Pet Keeper's
// reach and prices), the preview roster, the controls' states and the
// requests they send.
#include <gtest/gtest.h>

#include <algorithm>

#include "creatures/pet_view.hpp"
#include "engine/core/json.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/line_edit.hpp"
#include "net/client_ops.hpp"
#include "scene/launch.hpp"
#include "scene/quests.hpp"
#include "window_scene.hpp"
#include "windows/pet_card.hpp"
#include "windows/windows.hpp"
#include "world/map_builder.hpp"
#include "world/map_records.hpp"
#include "world/world3d_view.hpp"

using eng::Json;
using tol::PetEntry;
using tol::PetRules;
using tol::PetWindow;
using tol::testing::find_button;
using tol::testing::shows;
using tol::testing::WindowScene;

namespace {

// Fills just the fields the rules look at. The default source is a drop, because gacha copies are
// refused for merging and salvage.
PetEntry entry(const std::string& id, const std::string& sp, int star, int lvl,
               const std::string& src = "drop") {
    PetEntry e;
    e.id = id;
    e.sp = sp;
    e.star = star;
    e.lvl = lvl;
    e.src = src;
    return e;
}

// Walks the tree depth first, so the cards come out in the order they stand on the page. The
// sorting test relies on that.
std::vector<tol::PetCard*> cards(eng::Node* n) {
    std::vector<tol::PetCard*> out;
    for (eng::Node* c : n->get_children()) {
        if (auto* k = dynamic_cast<tol::PetCard*>(c)) out.push_back(k);
        for (tol::PetCard* k : cards(c))
            out.push_back(k);
    }
    return out;
}

// ---- rules -----------------------------------------------------------------

TEST(PetsWindow, XpNeedByLevel) {
    // Level 0 still gives 20 and not nothing. The 5472 for level 18 appears again in the preview
    // roster below.
    const std::pair<long long, long long> cases[] = {{1, 50}, {6, 774}, {18, 5472}, {20, 6611}, {0, 20}};
    for (const auto& [lvl, need] : cases)
        EXPECT_EQ(PetRules::xp_need(lvl), need) << lvl;
}

TEST(PetsWindow, SortKeysPutALevelTwentyOneStarAboveALevelNineteenFiveStarByLevel) {
    const Json& common = Json{{"rarity", "common"}};
    const Json& epic = Json{{"rarity", "epic"}};
    const PetEntry a = entry("a", "x", 1, 20), b = entry("b", "x", 5, 19);
    // By level the key is level * 100 + stars: 20 * 100 + 1 = 2001 beats 19 * 100 + 5 = 1905.
    EXPECT_EQ(PetRules::sort_key("level", common, a), 2001);
    EXPECT_EQ(PetRules::sort_key("level", common, b), 1905);
    // By stars it is stars * 1000 + level * 10 + rarity, with epic as 2: 5000 + 190 + 2.
    EXPECT_EQ(PetRules::sort_key("stars", epic, b), 5192);
    // By rarity it is rarity * 1000 + stars * 100 + level: 2000 + 100 + 20. Common counts 0, which
    // is why the unknown rarity below ends at 120.
    EXPECT_EQ(PetRules::sort_key("rarity", epic, a), 2120);
    EXPECT_EQ(PetRules::sort_key("rarity", Json{{"rarity", "mythic"}}, a), 120)
        << "an unknown rarity counts common";
}

TEST(PetsWindow, DamageShareAndLevelFactor) {
    const Json& table = tol::PetView::data();
    EXPECT_DOUBLE_EQ(PetRules::damage_share(table, 3), 0.3);
    // Each level behind the owner costs 2 %: 20 - 9 = 11 levels, so 1 - 0.22 = 0.78. A pet above
    // its owner gains nothing.
    EXPECT_DOUBLE_EQ(PetRules::level_factor(9, 20), 0.78);
    EXPECT_DOUBLE_EQ(PetRules::level_factor(25, 20), 1.0);
    EXPECT_DOUBLE_EQ(PetRules::level_factor(5, 0), 1.0) << "an owner level below 1 counts as 1";
}

TEST(PetsWindow, SkillDescriptionsScaleByRank) {
    const Json table{{"rank_mult", {1.0, 1.25, 1.5}}};
    const Json speed{{"desc", "Runs."}, {"util", {{"ooc_speed", 0.1}}}};
    const Json pickup{{"desc", "Picks up."}, {"util", {{"pickup_radius", 60}}}};
    // The rank picks from the list counting from 1, so rank 2 gives 0.1 * 1.25 = 12.5 %. For move
    // speed the computed text replaces the description.
    EXPECT_EQ(PetRules::skill_desc(table, speed, 2), "+12.5 % move speed out of combat.");
    EXPECT_EQ(PetRules::skill_desc(table, speed, 1), "+10 % move speed out of combat.");
    EXPECT_EQ(PetRules::skill_desc(table, speed, 9), "+15 % move speed out of combat.")
        << "rank kept within the list";
    // The pickup text is different: it keeps the description and adds the factor only when the
    // rank raises it above 1.
    EXPECT_EQ(PetRules::skill_desc(table, pickup, 1), "Picks up.");
    EXPECT_EQ(PetRules::skill_desc(table, pickup, 2), "Picks up. Pickup range x1.25.");
    EXPECT_EQ(PetRules::skill_desc(Json::object(), speed, 3), "+15 % move speed out of combat.")
        << "default list";
    // At most two decimals, and a whole number has none.
    EXPECT_EQ(PetRules::short_number(1.0 / 3.0), "0.33");
    EXPECT_EQ(PetRules::short_number(8.0), "8");
}

// The roster's stars are the server's: they index the share and merge
// lists, so they are kept within 1 to 5, and a list too short for them
// falls back to the default list.
TEST(PetsWindow, StarsFromTheServerAreKeptInRangeAndShortListsFallBack) {
    // Stars below, above and missing from the range, and one entry that is no object. That one is
    // dropped, so five entries give four pets.
    const Json record{{"list",
                       {{{"id", "a"}, {"sp", "moss_pup"}, {"star", 0}},
                        {{"id", "b"}, {"sp", "moss_pup"}, {"star", -4}},
                        {{"id", "c"}, {"sp", "moss_pup"}, {"star", 9}},
                        "junk",
                        {{"id", "d"}, {"sp", "moss_pup"}}}}};
    const tol::PetRoster r = PetRules::roster(record);
    ASSERT_EQ(r.list.size(), 4u);
    EXPECT_EQ(r.list[0].star, 1);
    EXPECT_EQ(r.list[1].star, 1);
    EXPECT_EQ(r.list[2].star, 5);
    EXPECT_EQ(r.list[3].star, 1);
    EXPECT_EQ(r.list[3].lvl, 1) << "a missing level reads 1";

    // The share and copies lists have just one entry, the cores are no list at all and the credits
    // are missing, so each way to the default is taken.
    const Json short_table{{"stars", {{"mult", {0.5}}, {"merge_copies", {7}}, {"merge_cores", "x"}}}};
    // The entry for a star is at star - 1. One star finds 0.5, three stars fall past the end and
    // get the default 0.3, and -2 is first raised to 1.
    EXPECT_DOUBLE_EQ(PetRules::damage_share(short_table, 1), 0.5);
    EXPECT_DOUBLE_EQ(PetRules::damage_share(short_table, 3), 0.3);
    EXPECT_DOUBLE_EQ(PetRules::damage_share(short_table, -2), 0.5);
    // Each need falls back on its own. The copies list is too short for 3 stars but still gives
    // its 7 for 1 star.
    const PetRules::MergeNeeds n = PetRules::merge_needs(short_table, 3);
    EXPECT_EQ(n.copies, 3);
    EXPECT_EQ(n.cores, 30);
    EXPECT_EQ(n.credits, 2000);
    EXPECT_EQ(PetRules::merge_needs(short_table, 1).copies, 7);
}

TEST(PetsWindow, SkinsCycleAmongOwnedOnes) {
    const Json sp{{"id", "fox"},
                  {"skins", {{{"id", "default"}}, {{"id", "ember"}}, {{"id", "frost"}}, Json::object()}}};
    // Owned skins are written as species and skin, so the ember of another species does not count.
    // A repeated default is kept in the list.
    const std::vector<std::string> owned =
        PetRules::owned_skins(sp, {"fox:frost", "cat:ember", "fox:default"});
    EXPECT_EQ(owned, (std::vector<std::string>{"default", "frost", "default"}));
    const std::vector<std::string> two{"default", "frost"};
    // The order is a circle: the last skin leads back to the first.
    EXPECT_EQ(PetRules::next_skin(two, "default"), "frost");
    EXPECT_EQ(PetRules::next_skin(two, "frost"), "default");
    EXPECT_EQ(PetRules::next_skin(two, "ember"), "default") << "a skin not owned goes to the first";
}

TEST(PetsWindow, PreviewRosterKeepsTheGapsOfSpeciesTheTableLacks) {
    // The table knows two species, while the preview names more. Rows whose species is absent are
    // left out.
    const Json table{
        {"species",
         {{{"id", "clipper_bot"}, {"innate", "pet_volley"}}, {{"id", "dawn_kid"}, {"innate", "pet_burst"}}}}};
    const Json r = PetRules::demo_roster(table, {});
    std::vector<std::string> ids;
    for (const Json& e : r["list"])
        ids.push_back(e["id"]);
    // The number in an id is the row's fixed place and not a running count, so demo3 keeps its
    // name although demo2 is gone.
    EXPECT_EQ(ids, (std::vector<std::string>{"demo0", "demo1", "demo3", "demo7"}));
    // The seen list is not filtered by the table: halo_wisp stays in it.
    EXPECT_EQ(r["seen"], Json({"clipper_bot", "dawn_kid", "halo_wisp"}));
    // The usual second skill is a volley. A pet that already has it as its innate skill gets an
    // empty slot instead.
    EXPECT_EQ(r["list"][0]["skills"], Json({"pet_volley:1", ""})) << "no second volley for a volley pet";
    EXPECT_EQ(r["list"][2]["skills"], Json({"pet_burst:1", "pet_volley:2"}));
    // Row 0 is level 18, whose need is 5472, and it is a third of the way there: 5472 / 3 = 1824.
    EXPECT_EQ(r["list"][0]["xpn"], 5472);
    EXPECT_EQ(r["list"][0]["xp"], 1824);
    EXPECT_EQ(r["active"], "demo0");
    EXPECT_EQ(r["books"]["book_pet_snare_2"], 2);

    // The last pet argument wins, and its 9 stars are lowered to 5.
    const Json five = PetRules::demo_roster(table, {"--pet=clipper_bot:2", "--pet=dawn_kid:9"});
    EXPECT_EQ(five["list"][0]["sp"], "dawn_kid");
    EXPECT_EQ(five["list"][0]["star"], 5);
    EXPECT_EQ(five["list"][0]["skills"], Json({"pet_burst:2", "pet_volley:2"}));
    // An argument without a star count gives one star.
    EXPECT_EQ(PetRules::demo_roster(table, {"--pet=dawn_kid"})["list"][0]["star"], 1);
    // An unknown species removes row 0 just as an absent one does, so the list starts with demo1.
    EXPECT_EQ(PetRules::demo_roster(table, {"--pet=nobody:3"})["list"][0]["id"], "demo1");
}

// ---- the window offline ----------------------------------------------------

class PetsWindowOffline : public ::testing::Test {
  protected:
    // Sets the selection before the tab is shown. The refresh draws the page again in case that
    // tab was already open. An empty selection leaves the choice to the window.
    PetWindow* open(int tab, const std::string& sel = "") {
        w = s.open<PetWindow>("pets");
        EXPECT_NE(w, nullptr);
        if (!sel.empty()) w->sel_id = sel;
        w->show_tab(tab);
        w->refresh();
        return w;
    }
    WindowScene s;
    PetWindow* w = nullptr;
};

TEST_F(PetsWindowOffline, FeedGelStopsFiveLevelsBelowTheOwner) {
    open(PetWindow::DETAILS, "demo0"); // level 18 of an owner at 20
    eng::Button* gel = find_button(w->page(), "Feed Gel");
    ASSERT_NE(gel, nullptr);
    // The limit is 20 - 5 = 15, and the pet at level 18 is past it. Level 14 below is still under
    // it.
    EXPECT_TRUE(gel->is_disabled());
    EXPECT_EQ(gel->tooltip_text(), "Nutrient Gel works only below your level - 5");
    w->sel_id = "demo3"; // level 14
    w->refresh();
    // The refresh rebuilt the page, so the button must be looked up again.
    gel = find_button(w->page(), "Feed Gel");
    EXPECT_FALSE(gel->is_disabled());
    EXPECT_EQ(gel->tooltip_text(), "Nutrient Gel: +10 % of a level, up to your level - 5. 2 in stock");
}

TEST_F(PetsWindowOffline, SalvageIsRefusedForTheSummonedPetAndBoughtCopies) {
    // The allowed pet has to stay last, because the code after the loop presses Salvage on
    // whichever pet was selected last.
    const std::pair<const char*, const char*> cases[] = {{"demo0", "Summoned pets cannot be salvaged"},
                                                         {"demo6", "Gacha / shop pets give no Pet Cores"},
                                                         {"demo2", "Turn this pet into 10 Pet Cores"}};
    open(PetWindow::DETAILS);
    for (const auto& [id, tip] : cases) {
        w->sel_id = id;
        w->refresh();
        eng::Button* b = find_button(w->page(), "Salvage");
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->tooltip_text(), tip) << id;
        EXPECT_EQ(b->is_disabled(), std::string(id) != "demo2") << id;
    }
    find_button(w->page(), "Salvage")->pressed.emit();
    ASSERT_TRUE(w->asking());
    EXPECT_EQ(w->question(),
              "Salvage Moss Mite (2 stars, level 9) into 10 Pet Cores?\nThe pet is gone for good.");
    // Offline the question can be asked and confirmed, but the answer is just the offline notice.
    w->confirm();
    EXPECT_EQ(s.message(), PetWindow::OFFLINE_TEXT);
}

TEST_F(PetsWindowOffline, TheFirstOpeningPicksNoCardAndATapShowsDetails) {
    open(PetWindow::ROSTER);
    std::vector<tol::PetCard*> all = cards(w->page());
    ASSERT_EQ(all.size(), 8u);
    // With nothing chosen yet, no card may look picked.
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](tol::PetCard* c) { return c->picked; }));
    EXPECT_TRUE(shows(w->page(), "Pets 8 / 60     (offline preview)"));
    // Stars first: the 5-star mantis leads.
    EXPECT_EQ(all[0]->e->id, "demo5");
    // Found by id and not by place, so a change in the sort order does not touch this part.
    auto it = std::find_if(all.begin(), all.end(), [](tol::PetCard* c) { return c->e->id == "demo4"; });
    (*it)->on_tap();
    EXPECT_EQ(w->current_tab(), PetWindow::DETAILS);
    EXPECT_EQ(w->sel_id, "demo4");
    EXPECT_TRUE(shows(w->page(), "Evolved Scrap Mite"));

    // Closing keeps the tab, the selection and the filter.
    w->filter = "drone";
    // The test goes on using the same window after closing it, so closing must keep the object
    // alive and reopening must bring it back.
    w->close_window();
    s.m->open("pets");
    EXPECT_EQ(w->current_tab(), PetWindow::DETAILS);
    EXPECT_EQ(w->sel_id, "demo4");
    w->show_tab(PetWindow::ROSTER);
    EXPECT_EQ(cards(w->page()).size(), 4u) << "three clipper bots and the solar drone";
    EXPECT_TRUE(shows(w->page(), "Pets 8 / 60")) << "the footer still counts every pet";
}

TEST_F(PetsWindowOffline, AnotherPetArgumentMakesRowZero) {
    // The arguments are set before opening, since the preview roster is built from them.
    tol::Launch::set_user_args({"--offline", "--pet=halo_wisp:5"});
    open(PetWindow::DETAILS);
    EXPECT_EQ(w->sel_id, "demo0");
    EXPECT_TRUE(shows(w->page(), "Sparky"));
    EXPECT_TRUE(shows(w->page(), "Ascended  -  final form"));
    EXPECT_TRUE(shows(w->page(), "Damage share x level"));
    // Five stars give a share of 40 %. The pet is level 18 under an owner at 20, which is two
    // levels behind at 2 % each, so 96 %.
    EXPECT_TRUE(shows(w->page(), "40 %  x  96 %"));
}

// ---- the window online -----------------------------------------------------

class PetsWindowOnline : public ::testing::Test {
  protected:
    // Level 20 and 5000 credits are the figures that the later price and limit checks count on.
    void SetUp() override {
        s.go_online();
        s.net->quests->level = 20;
        s.run.game->credits = 5000;
    }
    // Delivers a roster as if the server had sent it. With 25 cores a 20 core merge is affordable
    // and a 40 core pet is not, and several tests below need just that.
    void roster(const Json& list, const std::string& active = "", const Json& extra = Json::object()) {
        Json r{{"list", list}, {"active", active}, {"mode", "assist"}, {"cores", 25}, {"gel", 0}};
        // Written last, so a test can add fields such as books or skins and also replace the
        // defaults.
        for (auto& [k, v] : extra.items())
            r[k] = v;
        s.net->on_received(119, r);
    }
    PetWindow* open(int tab, const std::string& sel = "") {
        w = s.open<PetWindow>("pets");
        if (!sel.empty()) w->sel_id = sel;
        w->show_tab(tab);
        w->refresh();
        return w;
    }
    // Keeps just the data of the messages with this op, in the order sent.
    std::vector<Json> sent(std::int64_t op) {
        std::vector<Json> out;
        for (const auto& m : s.sent(op))
            out.push_back(m.data);
        return out;
    }
    WindowScene s;
    PetWindow* w = nullptr;
};

TEST_F(PetsWindowOnline, UnknownSpeciesAreInvisibleAndEveryRosterRedraws) {
    // The active pet is the one whose species the table lacks, so the window must choose another
    // pet and count only the known one.
    roster({{{"id", "p1"}, {"sp", "moss_pup"}, {"star", 2}, {"lvl", 4}},
            {{"id", "p2"}, {"sp", "no_such_pet"}, {"star", 3}, {"lvl", 9}}},
           "p2");
    open(PetWindow::DETAILS);
    EXPECT_EQ(w->sel_id, "p1") << "the active pet is unknown, so the first listed one is shown";
    w->show_tab(PetWindow::ROSTER);
    EXPECT_EQ(cards(w->page()).size(), 1u);
    EXPECT_TRUE(shows(w->page(), "Pets 1 / 60"));

    // Lets the redraws from opening and switching tabs finish first, or they would be counted
    // below.
    s.run.driver.step(3);
    const int before = w->redraws;
    s.run.driver.step(5);
    EXPECT_EQ(w->redraws, before) << "nothing changed, nothing redrawn";
    // Differs from the shown roster only in one star, and must cause exactly one redraw at the
    // next step.
    roster({{{"id", "p1"}, {"sp", "moss_pup"}, {"star", 3}, {"lvl", 4}}}, "p1");
    s.run.driver.step(1);
    EXPECT_EQ(w->redraws, before + 1);
}

// Finds the first text field depth first, or null when there is none. The detail page shows one
// only while renaming.
eng::LineEdit* field_in(eng::Node* n) {
    if (auto* f = dynamic_cast<eng::LineEdit*>(n)) return f;
    for (eng::Node* c : n->get_children())
        if (eng::LineEdit* f = field_in(c)) return f;
    return nullptr;
}

TEST_F(PetsWindowOnline, RenameTrimsAndNeverClears) {
    roster({{{"id", "p1"}, {"sp", "moss_pup"}, {"star", 2}, {"lvl", 4}, {"name", "Fuzz"}}}, "p1");
    open(PetWindow::DETAILS);
    find_button(w->page(), "Rename")->pressed.emit();
    EXPECT_TRUE(w->renaming);
    eng::LineEdit* field = field_in(w->page());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "Fuzz");
    // Blank text ends the renaming and sends nothing, so the old name stays.
    field->set_text("    ");
    field->text_submitted.emit(field->text());
    EXPECT_FALSE(w->renaming);
    EXPECT_TRUE(sent(tol::OP_PET_CMD).empty());

    find_button(w->page(), "Rename")->pressed.emit();
    // A new field was made when the renaming began again. The earlier pointer belongs to a page
    // that is gone.
    field = field_in(w->page());
    field->set_text("  Rex  ");
    // The button is the second way to finish, after the submit of the field above. Both must trim
    // and leave the renaming state.
    find_button(w->page(), "OK")->pressed.emit();
    EXPECT_FALSE(w->renaming);
    EXPECT_EQ(sent(tol::OP_PET_CMD), std::vector<Json>({Json{{"name", "Rex"}, {"id", "p1"}}}));
}

TEST_F(PetsWindowOnline, DetailButtonsSendTheirRequests) {
    // The pet wears ember, but just frost is owned. The next skin is therefore the first of the
    // list, default.
    roster({{{"id", "p1"}, {"sp", "mite_swarm"}, {"star", 2}, {"lvl", 4}, {"skin", "ember"}},
            {{"id", "p2"}, {"sp", "moss_pup"}, {"star", 1}, {"lvl", 2}}},
           "p1", {{"skins", {"mite_swarm:frost"}}});
    open(PetWindow::DETAILS, "p1");
    // Dismissing is a summon with an empty id, and it has its own op. The other three buttons
    // share the command op.
    find_button(w->page(), "Dismiss")->pressed.emit();
    find_button(w->page(), "Mode: Assist")->pressed.emit();
    find_button(w->page(), "Feed Gel")->pressed.emit();
    find_button(w->page(), "Skin")->pressed.emit();
    EXPECT_EQ(sent(tol::OP_PET_SUMMON), std::vector<Json>({Json{{"id", ""}}}));
    EXPECT_EQ(sent(tol::OP_PET_CMD),
              std::vector<Json>({Json{{"mode", "passive"}}, Json{{"gel", 1}, {"id", "p1"}},
                                 Json{{"skin", "default"}, {"id", "p1"}}}));
    EXPECT_EQ(find_button(w->page(), "Skin")->tooltip_text(), "Skins: default, frost");
    w->sel_id = "p2";
    w->refresh();
    find_button(w->page(), "Summon")->pressed.emit();
    // The last request is compared, because the list still holds the earlier dismissal.
    EXPECT_EQ(sent(tol::OP_PET_SUMMON).back(), Json({{"id", "p2"}}));
    EXPECT_TRUE(find_button(w->page(), "Skin")->is_disabled()) << "one owned skin";
}

// ---- merging ---------------------------------------------------------------

TEST(PetMerge, CostsByStars) {
    const Json& table = tol::PetView::data();
    struct Case {
        int star;
        long long copies, cores, credits;
    };
    // For n stars the needs are n copies, 10 * n cores and 500 + 500 * n credits, so 3 stars cost
    // 500 + 1500 = 2000. Five stars are the final form and have no row.
    const Case cases[] = {{1, 1, 10, 1000}, {2, 2, 20, 1500}, {3, 3, 30, 2000}, {4, 4, 40, 2500}};
    for (const Case& c : cases) {
        const PetRules::MergeNeeds n = PetRules::merge_needs(table, c.star);
        EXPECT_EQ(n.copies, c.copies) << c.star;
        EXPECT_EQ(n.cores, c.cores) << c.star;
        EXPECT_EQ(n.credits, c.credits) << c.star;
    }
}

// One target with a pet for each case: three usable duplicates, a gacha copy, the summoned pet and
// a pet of another species.
class PetMergeOnline : public PetsWindowOnline {
  protected:
    void SetUp() override {
        // The base comes first, as it takes the scene online, and the roster has to arrive before
        // the page is opened on it.
        PetsWindowOnline::SetUp();
        roster({{{"id", "t"}, {"sp", "moss_pup"}, {"star", 2}, {"lvl", 5}},
                {{"id", "d1"}, {"sp", "moss_pup"}, {"star", 1}, {"lvl", 1}},
                {{"id", "d2"}, {"sp", "moss_pup"}, {"star", 1}, {"lvl", 2}},
                {{"id", "d3"}, {"sp", "moss_pup"}, {"star", 1}, {"lvl", 3}},
                {{"id", "g"}, {"sp", "moss_pup"}, {"star", 1}, {"lvl", 3}, {"src", "gacha"}},
                {{"id", "s"}, {"sp", "moss_pup"}, {"star", 1}, {"lvl", 3}},
                {{"id", "o"}, {"sp", "spark_drone"}, {"star", 4}, {"lvl", 9}}},
               "s");
        open(PetWindow::MERGE, "t");
    }
    // Looks the button up at each call, because picks and refreshes redraw the page. The label
    // names the next star, so it fits only a target with 2 stars.
    eng::Button* merge() { return find_button(w->page(), "Merge  ->  3 stars"); }
};

TEST_F(PetMergeOnline, TwoStarsShowTheirCostsAndCandidatesWithReasons) {
    EXPECT_TRUE(shows(w->page(), "Evolves: bigger, brighter, new aura"));
    EXPECT_TRUE(shows(w->page(), "Opens skill slot 2"));
    EXPECT_TRUE(shows(w->page(), "1500  (you: 5000)"));
    EXPECT_TRUE(shows(w->page(), "Pick 2 duplicate(s) of Moss Pup:"));
    // Refused duplicates stay in the list with their reason in the label, so the player sees why
    // they cannot be picked.
    eng::Button* bought = find_button(w->page(), "Moss Pup   1*   Lv 3   -   gacha copy: never raises stars");
    eng::Button* summoned = find_button(w->page(), "Moss Pup   1*   Lv 3   -   summoned: dismiss it first");
    ASSERT_NE(bought, nullptr);
    ASSERT_NE(summoned, nullptr);
    EXPECT_TRUE(bought->is_disabled());
    EXPECT_TRUE(summoned->is_disabled());
    // A pet of another species is no candidate at all and gets no row, not even a disabled one.
    EXPECT_FALSE(shows(w->page(), "Spark Drone"));
    EXPECT_TRUE(merge()->is_disabled());
}

TEST_F(PetMergeOnline, OnlyTheExactCountOfPicksIsReady) {
    // Three pets are at level 3, but the label without a reason belongs to d3. The gacha copy and
    // the summoned pet carry theirs.
    for (const char* lvl : {"Lv 1", "Lv 2", "Lv 3"})
        find_button(w->page(), std::string("Moss Pup   1*   ") + lvl)->set_pressed(true);
    EXPECT_EQ(w->picks, (std::vector<std::string>{"d1", "d2", "d3"}));
    // Picking too many is allowed and shown. It just keeps the merge button disabled until one is
    // taken back.
    EXPECT_TRUE(shows(w->page(), "3 / 2"));
    EXPECT_TRUE(merge()->is_disabled());
    find_button(w->page(), "Moss Pup   1*   Lv 1")->set_pressed(false);
    EXPECT_FALSE(merge()->is_disabled());

    // One credit short of the 1500 needed. The picks are still right, so the credits alone disable
    // the button.
    s.run.game->credits = 1499;
    w->refresh();
    EXPECT_TRUE(merge()->is_disabled()) << "short of credits";
    s.run.game->credits = 5000;
    w->refresh();
    merge()->pressed.emit();
    EXPECT_EQ(w->question(),
              "Merge Moss Pup to 3 stars?\nUses 2 duplicate(s) (gone for good) and 1500 credits.");
    w->confirm();
    EXPECT_EQ(sent(tol::OP_PET_MERGE), std::vector<Json>({Json{{"id", "t"}, {"with", {"d2", "d3"}}}}));
    // Once the request is sent the picks are used up. The offline test further down shows the
    // other case.
    EXPECT_TRUE(w->picks.empty());
}

TEST_F(PetMergeOnline, PicksForAnotherPetAreDroppedAndCoresStartEmpty) {
    w->picks = {"d1", "d2"};
    w->sel_id = "d1";
    w->refresh();
    // The second pick survives the change, since it is still a one star duplicate of the newly
    // selected pet.
    EXPECT_EQ(w->picks, (std::vector<std::string>{"d2"})) << "the selected pet is no duplicate of itself";
    w->sel_id = "o";
    w->refresh();
    EXPECT_TRUE(w->picks.empty());
    w->sel_id = "t";
    w->refresh();
    w->picks = {"d1", "d2"};
    // Changing the way to pay empties the picks, so they cannot be sent along with cores.
    find_button(w->page(), "Use Pet Cores")->pressed.emit();
    EXPECT_TRUE(w->picks.empty());
    // A 2 star pet needs 2 * 10 = 20 cores, and the roster gives 25.
    EXPECT_TRUE(shows(w->page(), "20  (you: 25)"));
    merge()->pressed.emit();
    w->confirm();
    // The request carries the core count in place of the list of duplicates.
    EXPECT_EQ(sent(tol::OP_PET_MERGE), std::vector<Json>({Json{{"id", "t"}, {"cores", 20}}}));
    find_button(w->page(), "Use duplicates")->pressed.emit();
    EXPECT_TRUE(shows(w->page(), "0 / 2"));
}

TEST_F(PetsWindowOffline, OfflineConfirmKeepsThePicks) {
    // Puts a one star Clipper Bot in row 0, which needs just one copy and 1000 credits.
    tol::Launch::set_user_args({"--offline", "--pet=clipper_bot:1"});
    // Exactly the price, so the check must accept having just enough.
    s.run.game->credits = 1000;
    open(PetWindow::MERGE, "demo0");
    EXPECT_TRUE(shows(w->page(), "Pick 1 duplicate(s) of Clipper Bot:"));
    EXPECT_TRUE(find_button(w->page(), "Clipper Bot   1*   Lv 2   -   gacha copy: never raises stars")
                    ->is_disabled());
    find_button(w->page(), "Clipper Bot   1*   Lv 6")->set_pressed(true);
    eng::Button* m = find_button(w->page(), "Merge  ->  2 stars");
    ASSERT_NE(m, nullptr);
    ASSERT_FALSE(m->is_disabled());
    m->pressed.emit();
    w->confirm();
    EXPECT_EQ(s.message(), PetWindow::OFFLINE_TEXT);
    // Nothing was sent, so the pick is kept and the player can go on with it.
    EXPECT_EQ(w->picks, (std::vector<std::string>{"demo1"}));
}

// ---- skills and the keeper -------------------------------------------------

TEST(PetSkills, LearnReasonsInOrder) {
    const Json sp{{"innate", "gnaw"}};
    PetEntry e = entry("p", "moss_pup", 2, 5);
    e.skills = {"gnaw:1", "arc_zap:2"};
    // The pet fails two rules here, too few stars and an innate skill. The star rule is tested
    // first and gives the text.
    EXPECT_EQ(PetRules::learn_block(e, sp, "gnaw", 1), "needs 3 stars");
    e.star = 3;
    EXPECT_EQ(PetRules::learn_block(e, sp, "gnaw", 1), "innate skill");
    EXPECT_EQ(PetRules::learn_block(e, sp, "arc_zap", 2), "already known");
    // Only the same rank counts as known. A lower or a higher rank of a known skill can be learned
    // and replaces it.
    EXPECT_EQ(PetRules::learn_block(e, sp, "arc_zap", 1), "");
    EXPECT_EQ(PetRules::learn_block(e, sp, "arc_zap", 3), "");
    EXPECT_EQ(PetRules::learn_block(e, sp, "swarm_bite", 1), "");
}

TEST(PetSkills, KeeperReachAndMapFactor) {
    // The second id has a faction in front of it and still has to count as a Pet Keeper.
    std::vector<tol::NpcSpot> npcs{{"marshal", "", "", ""}, {"solari_pet_keeper", "", "", ""}};
    npcs[0].pos = {0.0f, 0.0f};
    npcs[1].pos = {10.0f, 0.0f};
    // The reach is 5.5 and includes its edge, while 5.6 is outside. The result 0 means that no
    // keeper is near.
    EXPECT_EQ(PetRules::keeper_tier("asterra", npcs, {10.0f, 5.5f}), 1);
    EXPECT_EQ(PetRules::keeper_tier("asterra", npcs, {10.0f, 5.6f}), 0);
    // The same spot is worth 2 on these two maps. The number also multiplies the book prices, as
    // the keeper test below shows.
    EXPECT_EQ(PetRules::keeper_tier("ferrune", npcs, {14.0f, 0.0f}), 2);
    EXPECT_EQ(PetRules::keeper_tier("nivora", npcs, {14.0f, 0.0f}), 2);
    // The hero stands right on the marshal, with the keeper 10 away, so only keepers may be
    // measured.
    EXPECT_EQ(PetRules::keeper_tier("asterra", npcs, {0.0f, 0.0f}), 0) << "another NPC";
    // Sources other than cores are passed over, and of the two core prices here 90 is taken.
    // Without a core source the price is 0.
    EXPECT_EQ(PetRules::core_price(Json{{"source", {"cores:40", "drop", "cores:90"}}}), 90);
    EXPECT_EQ(PetRules::core_price(Json{{"source", {"drop"}}}), 0);
}

class PetSkillsOnline : public PetsWindowOnline {
  protected:
    // The books cover the cases for a pet with Arc Zap II: a lower rank to learn, the rank already
    // known, the innate skill, an id without a known skill, and a count of 0.
    void SetUp() override {
        PetsWindowOnline::SetUp();
        roster(
            {{{"id", "p"}, {"sp", "moss_pup"}, {"star", 3}, {"lvl", 5}, {"skills", {"gnaw:1", "arc_zap:2"}}}},
            "",
            {{"books",
              {{"book_arc_zap_1", 1},
               {"book_arc_zap_2", 1},
               {"book_gnaw_1", 2},
               {"book_nowhere", 3},
               {"book_keen_nose_1", 0}}}});
    }
    // The hero `metres` south of a Pet Keeper on that map.
    void stand(const std::string& map, float metres) {
        // Builds a fresh map with just this keeper and hands its ownership to the game, so a
        // second call replaces the earlier map and its keeper.
        auto mb = std::make_unique<tol::MapBuilder>();
        mb->map_id = map;
        tol::NpcSpot keeper{"pet_keeper", "pet keeper", "Keeper", ""};
        keeper.pos = {20.0f, 20.0f};
        mb->records.npcs.push_back(keeper);
        s.run.game->map = std::move(mb);
        s.hero->set_position(tol::World3DView::to_2d({20.0f, 0.0f, 20.0f + metres}));
    }
};

TEST_F(PetSkillsOnline, BooksShowTheirReasonsAndTheReplacementLine) {
    open(PetWindow::SKILLS);
    EXPECT_TRUE(shows(w->page(), "Arc Zap II  x1"));
    EXPECT_FALSE(shows(w->page(), "Keen Nose")) << "a count of 0 has no row";
    ASSERT_NE(find_button(w->page(), "already known"), nullptr);
    ASSERT_NE(find_button(w->page(), "innate skill"), nullptr);
    eng::Button* learn = find_button(w->page(), "Learn");
    ASSERT_NE(learn, nullptr);
    learn->pressed.emit();
    // The pet knows another rank of the same skill, which is why the question adds the line about
    // the loss, even for a lower rank.
    EXPECT_EQ(w->question(), "Teach Arc Zap I to Evolved Moss Pup?\nReplaces Arc Zap II (lost).");
    w->confirm();
    EXPECT_EQ(sent(tol::OP_PET_LEARN), std::vector<Json>({Json{{"id", "p"}, {"book", "book_arc_zap_1"}}}));
    EXPECT_FALSE(shows(w->page(), "Pet Keeper  -  rank I books")) << "no keeper near";
}

TEST_F(PetSkillsOnline, TheKeeperPricesBooksByMap) {
    const Json& books = eng::jget(tol::PetView::data(), "books");
    // The prices below rest on the packaged table. If its price changes, this stops the test here
    // with a clear cause.
    ASSERT_EQ(eng::jint(books["book_pet_strike_1"], "price"), 400);
    // Stands exactly on the edge of the keeper's reach, which still counts.
    stand("asterra", 5.5f);
    open(PetWindow::SKILLS);
    EXPECT_EQ(w->keeper_tier(), 1);
    eng::Button* buy = find_button(w->page(), "Buy 400");
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->is_disabled());
    EXPECT_NE(find_button(w->page(), "40 Cores"), nullptr) << "the Mite Swarm for 40 cores";
    EXPECT_TRUE(find_button(w->page(), "40 Cores")->is_disabled()) << "25 cores";
    buy->pressed.emit();
    EXPECT_EQ(w->question(), "Buy a Pet Strike I skill book for 400 credits?");
    w->confirm();
    EXPECT_EQ(sent(tol::OP_PET_CMD), std::vector<Json>({Json{{"buy", "book_pet_strike_1"}}}));

    stand("ferrune", 5.0f);
    w->refresh();
    // This map has the factor 2, so 400 becomes 800, and the old label must be gone after the
    // refresh.
    EXPECT_NE(find_button(w->page(), "Buy 800"), nullptr);
    EXPECT_EQ(find_button(w->page(), "Buy 400"), nullptr);
    // Just out of reach on the same map: the book list goes, and so do the pets sold for cores.
    stand("ferrune", 5.6f);
    w->refresh();
    EXPECT_FALSE(shows(w->page(), "Pet Keeper  -  rank I books"));
    EXPECT_EQ(find_button(w->page(), "40 Cores"), nullptr);
}

} // namespace
