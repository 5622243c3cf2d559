// WarHud: the sound table, the clock, where the board shows, the result
// time, the headline and the score marks.
#include <gtest/gtest.h>

#include "hud/war_hud.hpp"
#include "hud_fixture.hpp"

using tol::WarHud;
using tol::testing::HudRun;

namespace {

// Feeds hand-made war records to the board and checks the sounds, texts and visibility that
// follow. The helper builds a running war with a phase and a list of beacons with their owners,
// where an empty owner means nobody holds it. Sounds come from comparing two records, so the table
// needs no HUD. The visibility tests need a HUD run on a registered map, and stepped frames let
// the board react and its result time run down.
eng::Json war(int ph, std::vector<std::pair<std::string, std::string>> owners, int on = 1) {
    eng::Json s{{"on", on}, {"ph", ph}, {"pn", "Skirmish"}, {"tl", 100}, {"b", eng::Json::array()}};
    for (const auto& [id, o] : owners)
        s["b"].push_back({{"id", id}, {"mx", 0}, {"my", 0}, {"o", o}});
    return s;
}

// Must be created before the HudRun that names one of these maps on its command line. The board
// shows on crucible, and wr_home is the ordinary map to compare with.
struct WarMaps {
    WarMaps() {
        maps.add("crucible", R"({"id": "crucible", "size": [300, 300]})");
        maps.add("wr_home", R"({"id": "wr_home", "size": [300, 300]})");
    }
    tol::testing::MapFiles maps;
};

} // namespace

TEST(WarHud, SoundTable) {
    using V = std::vector<std::string>;
    const eng::Json empty = eng::Json::object();
    const eng::Json ended_won{{"on", 0}, {"win", "zyra"}};
    const eng::Json ended_none{{"on", 0}};
    const struct {
        const char* what;
        eng::Json before, after;
        V want;
    } table[] = {
        {"first record", empty, war(1, {}), {}},
        {"start", ended_none, war(1, {}), {"war_start"}},
        {"won", war(2, {}), ended_won, {"victory"}},
        {"lost", war(2, {}), eng::Json{{"on", 0}, {"win", "terran"}}, {"defeat"}},
        {"over, no winner", war(2, {}), ended_none, {}},
        {"still over", ended_none, ended_none, {}},
        {"phase", war(1, {}), war(2, {}), {"war_phase"}},
        {"take one, lose one",
         war(1, {{"a", ""}, {"b", "zyra"}}),
         war(1, {{"a", "zyra"}, {"b", "terran"}}),
         {"capture_ok", "capture_lost"}},
        {"phase and capture", war(1, {{"a", ""}}), war(3, {{"a", "zyra"}}), {"war_phase", "capture_ok"}},
        {"new beacon", war(1, {{"a", ""}}), war(1, {{"a", ""}, {"n", "zyra"}}), {}},
        {"others trade", war(1, {{"a", "terran"}}), war(1, {{"a", "solari"}}), {}},
    };
    // The listener is zyra throughout. An empty earlier record gives silence, so joining a running
    // war plays no start sound. A beacon that was not in the earlier record is silent even when
    // zyra holds it, and so is a change between two other races. When phase and owner change
    // together, the phase sound comes first.
    for (const auto& row : table)
        EXPECT_EQ(WarHud::sounds_for(row.before, row.after, "zyra"), row.want) << row.what;
}

TEST(WarHud, ClockTexts) {
    const struct {
        double s;
        const char* want;
    } table[] = {{0.2, "0:01"}, {-3.0, "0:00"}, {3725.0, "62:05"}, {60.0, "1:00"}, {0.0, "0:00"}};
    // Part seconds round up, so 0.2 still shows 0:01, and negative time is held at 0:00. Minutes
    // do not roll over into hours: 3725 is 62 times 60 plus 5.
    for (const auto& row : table)
        EXPECT_EQ(WarHud::clock_text(row.s), row.want) << row.s;
}

TEST(WarHud, HeadlinesAndNames) {
    EXPECT_EQ(WarHud::headline(WarHud::demo_state()), "WAR  2/3  CORE BREACH");
    EXPECT_EQ(WarHud::headline(eng::Json{{"on", 0}}), "FACTION WAR OVER");
    EXPECT_EQ(WarHud::headline(eng::Json{{"on", 0}, {"win", "solari"}}), "SOLARI WIN THE WAR");
    EXPECT_EQ(WarHud::headline(eng::Json{{"on", 0}, {"win", "voidborn"}}), "VOIDBORN WIN THE WAR");
    EXPECT_EQ(WarHud::beacon_label("cp_siege_flats"), "Anvil");
    // An id without a label of its own gives a question mark, not an empty text.
    EXPECT_EQ(WarHud::beacon_label("cp_other"), "?");
}

TEST(WarHud, ShowsOnlyOnTheWarMapAndHoldsTheResult) {
    WarMaps wm;
    {
        // The inner block ends this run before the next one starts on the other map.
        HudRun r({"--offline", "--map=wr_home"});
        WarHud* w = r.hud()->war_hud;
        w->set_state(war(1, {{"cp_station_belt", "zyra"}}));
        r.driver.step(1);
        EXPECT_FALSE(w->is_visible_in_tree());
    }
    HudRun r({"--offline", "--map=crucible"});
    WarHud* w = r.hud()->war_hud;
    // The right map is not enough. The board stays hidden until a war record has arrived.
    EXPECT_FALSE(w->is_visible_in_tree());
    w->set_state(war(1, {}));
    r.driver.step(1);
    EXPECT_TRUE(w->is_visible_in_tree());
    // A running war followed by an ended one starts the result time. Nine seconds later the board
    // still shows, and the next 62 frames carry it just past ten, when it must be gone.
    w->set_state(eng::Json{{"on", 0}});
    EXPECT_DOUBLE_EQ(w->result_t, WarHud::RESULT_TIME);
    r.draw();
    EXPECT_FALSE(HudRun::texts(*w, "FACTION WAR OVER").empty());
    r.driver.step(60 * 9);
    EXPECT_TRUE(w->is_visible_in_tree());
    r.driver.step(60 * 1 + 2);
    EXPECT_FALSE(w->is_visible_in_tree());
    // A clear forgets the state, so the next record is silent again.
    w->set_state(war(1, {}));
    w->clear();
    EXPECT_FALSE(w->is_visible_in_tree());
    EXPECT_TRUE(w->state.empty());
}

TEST(WarHud, DemoBoardMarksOnlyTheOwnRacesBonus) {
    WarMaps wm;
    HudRun r({"--offline", "--map=crucible", "--war-demo"});
    r.driver.step(1);
    WarHud* w = r.hud()->war_hud;
    ASSERT_TRUE(w->is_visible_in_tree());
    r.draw();
    // The demo's bonus is on zyra; the offline hero is terran.
    EXPECT_FALSE(HudRun::texts(*w, "188").empty());
    EXPECT_TRUE(HudRun::texts(*w, "188+").empty());
    EXPECT_FALSE(HudRun::texts(*w, "Anvil").empty());
    EXPECT_FALSE(HudRun::texts(*w, "32:12").empty());
    // Works on its own copy of the demo record. A bonus of 0.2 for the hero's race brings out the
    // plus sign, this time behind 214.
    eng::Json mine = WarHud::demo_state();
    mine["u"]["terran"] = 0.2;
    w->set_state(mine);
    r.draw();
    EXPECT_FALSE(HudRun::texts(*w, "214+").empty());
}
