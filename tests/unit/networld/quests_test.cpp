// The quest tracker of a headless online scene: the sound of each quest
// change, the tracker's text (brackets typed by others shown as typed), the
// talk and collect reports by distance, goals and auto-travel, the race's
// chain, the markers, and what is freed when the online world goes.
#include "net_world_fixture.hpp"

#include <cmath>

#include "audio/sound.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/mesh_instance3d.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "scene/quests.hpp"
#include "ui/ui_manager.hpp"
#include "world/world3d_view.hpp"

using eng::Json;
using tol::World3DView;

namespace {

// Small layout with traps for the tests below. A "clipper" spawn is listed far before near,
// another monster stands closer than both, some names hold brackets, and "q_solaris_x" looks
// almost like a race's step.
const char* LAYOUT = R"({"size": [400, 400],
  "npcs": [{"id": "smith", "name": "Smith [Dalla]", "role": "Forge Master", "pos": [2, 3]},
           {"id": "marshal", "name": "Marshal Orrin", "role": "Marshal", "pos": [-6, -2]}],
  "monster_catalog": [{"id": "clipper", "name": "Field Clipper"}, {"id": "odd", "name": "[b]Odd"}],
  "spawns": [{"monster": "clipper", "pos": [40, 0]}, {"monster": "clipper", "pos": [12, 0]},
             {"monster": "other", "pos": [1, 0]}],
  "escorts": [{"id": "convoy", "points": [[0, 0], [5, 5], [20, 8]]}],
  "quests": [{"id": "q_first", "pos": [7, 7]}, {"id": "q_zyra_hive", "pos": [1, 1]},
             {"id": "q_terran_gate"}, {"id": "q_solaris_x"}, {"id": "shared"}]})";

// A canvas point of map metres.
glm::vec2 px(float x, float z) {
    // Quest messages and the hero's position use canvas points, while layouts and distances are in
    // metres. Height is left at 0.
    return World3DView::to_2d(glm::vec3(x, 0.0f, z));
}

// Starts each test with a joined world on "questland". The small helpers below turn the tracker's
// effects, such as its markup and sounds, into plain values to compare.
class Quests : public tol::testing::NetWorldFixture {
  protected:
    // The map and the sound player come first, because start() builds the scene that uses them. q
    // is owned by the world and must not be used after the world is freed.
    void SetUp() override {
        maps.add("questland", LAYOUT);
        tol::Sound::create(driver.tree(), {});
        start({"--user=ace", "--map=questland"});
        join("u-me");
        q = world->quests.get();
        ASSERT_TRUE(q);
    }
    // The tracker's text as the label shows it.
    std::string shown() {
        // Runs the markup through a real label, so brackets that were not escaped would vanish
        // from the result as tags.
        eng::RichTextLabel probe;
        probe.set_text(q->tracker_text());
        return probe.get_parsed_text();
    }
    // The text of the underlined, link-coloured runs.
    std::string link_of(const std::string& markup) {
        eng::RichTextLabel probe;
        probe.set_text(markup);
        std::string out;
        // A run must have both the underline and the link colour. Several such runs are joined, so
        // a link in the wrong place changes the result too.
        for (const auto& s : probe.spans())
            if (s.underline && s.has_color && s.color == eng::Color::from_hex(tol::Quests::LINK_HEX))
                out += s.text;
        return out;
    }
    std::string quest_sound(const Json& rec) {
        // Sets a known last sound first. If "tab" comes back, the quest message played nothing.
        tol::Sound::get()->ui("tab");
        q->on_quest(rec);
        return tol::Sound::get()->last_ui();
    }
    void stand_at(float x, float z) {
        game->player->set_global_position(px(x, z));
        // Without a route the hero stays where the test puts him and does not walk on.
        game->player->route.clear();
    }
    const Json& layout() { return game->map->layout; }

    tol::Quests* q = nullptr;
};

TEST_F(Quests, TheFirstQuestIsSilentThenEachChangePlaysItsSound) {
    const Json base{{"id", "q1"}, {"name", "Hunt"}, {"type", "kill"}, {"step", 2}, {"n", 2}, {"need", 5}};
    EXPECT_EQ(quest_sound(base), "tab") << "the first quest message makes no sound";
    Json more = base;
    more["n"] = 3;
    EXPECT_EQ(quest_sound(more), "quest_step");
    EXPECT_EQ(quest_sound(more), "tab") << "nothing changed";
    // A new step resets its counter. The count falls from 3 to 0 here, and the higher step number
    // still makes it a finished quest.
    Json next = more;
    next["step"] = 3;
    next["n"] = 0;
    EXPECT_EQ(quest_sound(next), "quest_done");
    Json renamed = next;
    // The step number is unchanged, so a different name is enough to count as another quest.
    renamed["name"] = "Other";
    EXPECT_EQ(quest_sound(renamed), "quest_done");
    Json done = renamed;
    done["done"] = true;
    done["n"] = 9;
    EXPECT_EQ(quest_sound(done), "quest_chain") << "the chain's end wins over the other sounds";
    EXPECT_EQ(quest_sound(done), "tab");
}

TEST_F(Quests, TrackerLines) {
    EXPECT_EQ(q->tracker_text(), "") << "hidden before the first quest";
    EXPECT_FALSE(q->panel->is_visible());
    struct Case {
        Json quest;
        std::string text;
    };
    // Absent step and total read as 1/1, and the count is shown only when more than one is needed.
    // "> Name" is added only if the objective does not already hold the target's name: "Field
    // Clippers" contains "Field Clipper", so the first case adds nothing. An objective ends at its
    // ';', and an empty one on an equip step becomes "Bag".
    const std::vector<Case> cases{
        {{{"name", "Hunt"},
          {"type", "kill"},
          {"target", "clipper"},
          {"obj", "Defeat Field Clippers"},
          {"step", 2},
          {"total", 9},
          {"n", 2},
          {"need", 5}},
         "Hunt  (2/9)\nDefeat Field Clippers  2/5"},
        {{{"name", "Talk"}, {"type", "talk"}, {"target", "marshal"}, {"obj", "Report in; then rest"}},
         "Talk  (1/1)\nReport in  > Marshal Orrin"},
        {{{"name", "Gate"}, {"type", "equip"}, {"obj", ""}, {"need", 1}}, "Gate  (1/1)\nBag"},
        {{{"name", "Far"}, {"type", "kill"}, {"target", "clipper"}, {"obj", "Go"}, {"lvl", 5}},
         "Far  (1/1)\nGo  > Field Clipper\nReach level 5: hunt monsters to continue"},
        {{{"name", "x"}, {"done", true}}, "All quests here are done."},
    };
    for (const Case& c : cases) {
        q->on_quest(c.quest);
        EXPECT_EQ(shown(), c.text);
        EXPECT_TRUE(q->panel->is_visible());
    }
    // Reaching the required level is enough, so at 5 the hint goes. Back at 4 it returns without a
    // new quest message, as the text is built from the current level on each call.
    q->on_state({{"lvl", 5}});
    q->on_quest(cases[3].quest);
    EXPECT_EQ(shown(), "Far  (1/1)\nGo  > Field Clipper") << "level 5 reached";
    q->on_state({{"lvl", 4}});
    EXPECT_NE(q->tracker_text().find("[color=#ffd45e]Reach level 5"), std::string::npos) << "coloured";
}

// The target's name is searched without regard to case, but the link keeps the letters of the
// objective. The part after ';' is cut off.
TEST_F(Quests, TheLinkIsTheTargetInTheObjectivesOwnLetters) {
    const Json talk{
        {"type", "talk"}, {"target", "marshal"}, {"obj", "Find MARSHAL orrin at the gate; hurry"}};
    EXPECT_EQ(link_of(tol::Quests::link_line(talk, layout())), "MARSHAL orrin");
    eng::RichTextLabel probe;
    probe.set_text(tol::Quests::link_line(talk, layout()));
    EXPECT_EQ(probe.get_parsed_text(), "Find MARSHAL orrin at the gate");
    EXPECT_EQ(tol::Quests::_short(";lead"), ";lead") << "a leading ';' cuts nothing";
    EXPECT_EQ(tol::Quests::_short("a;b;c"), "a");
}

TEST_F(Quests, BracketsInNamesObjectivesAndTargetsShowAsTyped) {
    struct Case {
        Json quest;
        std::string text, link;
    };
    // Three sources of text are covered: the quest's name, the objective and the target's name. An
    // id that the layout does not know is made readable by turning underscores into spaces and
    // raising the first letter, with its brackets left alone.
    const std::vector<Case> cases{
        // The layout name inside the objective, and appended after it.
        {{{"name", "[u]Forge"}, {"type", "talk"}, {"target", "smith"}, {"obj", "Visit smith [dalla] now"}},
         "[u]Forge  (1/1)\nVisit smith [dalla] now",
         "smith [dalla]"},
        {{{"name", "Forge"}, {"type", "talk"}, {"target", "smith"}, {"obj", "Visit [the] forge"}},
         "Forge  (1/1)\nVisit [the] forge  > Smith [Dalla]",
         "Smith [Dalla]"},
        {{{"name", "Odd"}, {"type", "kill"}, {"target", "odd"}, {"obj", ""}}, "Odd  (1/1)\n[b]Odd", "[b]Odd"},
        // The server's target id when the layout has no such entry.
        {{{"name", "Odd"}, {"type", "mine"}, {"target", "mole_[b]den"}, {"obj", "Dig"}},
         "Odd  (1/1)\nDig  > Mole [b]den",
         "Mole [b]den"},
    };
    for (const Case& c : cases) {
        q->on_quest(c.quest);
        EXPECT_EQ(shown(), c.text);
        // Checked on the whole tracker text, so a "[u]" typed into the quest's name must not start
        // an underlined run of its own.
        EXPECT_EQ(link_of(q->tracker_text()), c.link);
    }
}

TEST_F(Quests, ATalkStepIsReportedWithinFiveMetresAndRepeatedEverySixTenths) {
    const glm::vec2 at = px(0.0f, 0.0f);
    // The quest point lies at the origin, so the coordinates given to stand_at() are the distance
    // to it in metres.
    q->on_quest({{"type", "talk"}, {"target", "marshal"}, {"x", at.x}, {"y", at.y}});
    stand_at(5.1f, 0.0f);
    seconds(1.0);
    EXPECT_TRUE(sent_of(14).empty()) << "5.1 m is out of reach";
    stand_at(0.0f, 4.9f);
    driver.step(1);
    ASSERT_EQ(sent_of(14).size(), 1u) << "4.9 m is in reach at once";
    EXPECT_EQ(eng::jstr(sent_of(14)[0], "npc"), "marshal");
    // 30 frames are 0.5 s, too early for a repeat. The 8 frames after them make about 0.63 s, just
    // past the pause of 0.6 s.
    driver.step(30);
    EXPECT_EQ(sent_of(14).size(), 1u);
    driver.step(8);
    EXPECT_EQ(sent_of(14).size(), 2u) << "again after 0.6 s";
    // Out of the match nothing is sent.
    disconnect();
    sent.clear();
    seconds(1.0);
    EXPECT_TRUE(sent_of(14).empty());
}

TEST_F(Quests, TheFirstOrbInReachIsReportedUntilItGoes) {
    // Two orbs lie 1 m away on either side, so distance cannot choose between them. The far one is
    // listed first and has to be passed over.
    const glm::vec2 a = px(1.0f, 0.0f), b = px(-1.0f, 0.0f), far = px(30.0f, 0.0f);
    Json orbs = Json::array({Json{{"k", 7}, {"x", far.x}, {"y", far.y}},
                             Json{{"k", 3}, {"x", a.x}, {"y", a.y}}, Json{{"k", 4}, {"x", b.x}, {"y", b.y}}});
    q->on_quest({{"type", "collect"}, {"pts", orbs}});
    stand_at(0.0f, 0.0f);
    seconds(1.0);
    auto keys = [this] {
        std::vector<std::int64_t> k;
        for (const Json& d : sent_of(15))
            k.push_back(eng::jint(d, "k"));
        return k;
    };
    // In 1 s there is room for a report at the start and one after 0.6 s. Both name key 3, as the
    // order of the list decides.
    EXPECT_EQ(keys(), (std::vector<std::int64_t>{3, 3})) << "the first of pts in reach, every 0.6 s";
    // Removes key 3, which sits at index 1. The server's next message without it is what makes the
    // tracker turn to key 4.
    orbs.erase(1);
    q->on_quest({{"type", "collect"}, {"pts", orbs}});
    sent.clear();
    seconds(0.7);
    EXPECT_EQ(keys(), (std::vector<std::int64_t>{4})) << "once the first is gone, the other";
    // The far orb and key 4 are left; the orb that is no longer in the message is gone from the
    // tracker as well.
    EXPECT_EQ(q->orbs.size(), 2u);
}

TEST_F(Quests, GoalsInMetres) {
    const glm::vec2 point = px(3.0f, 4.0f);
    struct Case {
        Json quest;
        glm::vec2 me, goal;
    };
    // Each kind has its own order of sources. A kill step takes the nearest matching spawn: from
    // (35, 0) the one at 40 is 5 m away and the one at 12 is 23 m. A talk step prefers the
    // message's point to the person's place, an escort aims at the route's last point, and a
    // collect step at the nearest orb. The last case falls back to the position of the layout's
    // quest with the same id.
    const std::vector<Case> cases{
        // A kill step goes to the nearest spawn of its monster, not to its point.
        {{{"type", "kill"}, {"target", "clipper"}, {"x", point.x}, {"y", point.y}}, {0, 0}, {12, 0}},
        {{{"type", "kill"}, {"target", "clipper"}}, {35, 0}, {40, 0}},
        {{{"type", "kill"}, {"target", "nobody"}, {"x", point.x}, {"y", point.y}}, {0, 0}, {3, 4}},
        {{{"type", "talk"}, {"target", "smith"}}, {0, 0}, {2, 3}},
        {{{"type", "talk"}, {"target", "smith"}, {"x", point.x}, {"y", point.y}}, {0, 0}, {3, 4}},
        {{{"type", "escort"}, {"target", "convoy"}}, {0, 0}, {20, 8}},
        {{{"type", "escort_vip"}, {"target", "convoy"}}, {0, 0}, {20, 8}},
        {{{"type", "collect"},
          {"pts", {{{"k", 1}, {"x", px(9, 0).x}, {"y", 0}}, {{"k", 2}, {"x", px(-2, 0).x}, {"y", 0}}}}},
         {0, 0},
         {-2, 0}},
        {{{"id", "q_first"}, {"type", "talk"}, {"target", "nobody"}}, {0, 0}, {7, 7}},
    };
    for (const Case& c : cases) {
        const glm::vec2 g = tol::Quests::goal_m(c.quest, layout(), c.me);
        EXPECT_NEAR(g.x, c.goal.x, 1e-3) << c.quest.dump();
        EXPECT_NEAR(g.y, c.goal.y, 1e-3) << c.quest.dump();
    }
    // An equip step has no place to go to, even if its message brings a point and an id that the
    // layout knows.
    EXPECT_FALSE(tol::Quests::has_goal(
        tol::Quests::goal_m({{"type", "equip"}, {"id", "q_first"}, {"x", 1}, {"y", 1}}, layout(), {0, 0})));
    // Nothing resolves here, and goal_m() then returns a value that has_goal() tells apart from a
    // real place. Callers need that test before they use the result.
    EXPECT_FALSE(
        tol::Quests::has_goal(tol::Quests::goal_m({{"type", "talk"}, {"target", "x"}}, layout(), {0, 0})));
}

// The result tells whether the tap did anything. An empty or finished quest gives false, and a
// target that cannot be found gives false together with a message.
TEST_F(Quests, ATapOnTheTrackerRoutesOrOpensTheBag) {
    stand_at(0.0f, 0.0f);
    const glm::vec2 at = px(-6.0f, -2.0f);
    EXPECT_FALSE(tol::Quests::go(game, Json::object()));
    EXPECT_FALSE(tol::Quests::go(game, {{"type", "talk"}, {"done", true}}));
    EXPECT_TRUE(tol::Quests::go(game, {{"type", "talk"}, {"target", "marshal"}, {"x", at.x}, {"y", at.y}}));
    EXPECT_FALSE(game->player->route.empty()) << "auto-travel to the quest point";
    // Emptied so that the check after the equip step sees only what that step did.
    game->player->route.clear();
    EXPECT_TRUE(tol::Quests::go(game, {{"type", "equip"}, {"x", at.x}, {"y", at.y}}));
    EXPECT_TRUE(game->hud->ui->is_open("bag"));
    EXPECT_TRUE(game->player->route.empty()) << "an equip step plans no route";
    EXPECT_FALSE(tol::Quests::go(game, {{"type", "talk"}, {"target", "nobody"}}));
    EXPECT_EQ(message(), "No route to this quest target");
}

// The order of the file is kept. "q_solaris_x" stays in both chains, since a race's name must be
// followed by an underscore to mark its step.
TEST_F(Quests, ARacesChainLeavesOutTheOtherRacesSteps) {
    auto ids = [this](const std::string& race) {
        std::vector<std::string> out;
        for (const Json& d : tol::Quests::chain(layout(), race))
            out.push_back(eng::jstr(d, "id"));
        return out;
    };
    EXPECT_EQ(ids("terran"), (std::vector<std::string>{"q_first", "q_terran_gate", "q_solaris_x", "shared"}));
    EXPECT_EQ(ids("zyra"), (std::vector<std::string>{"q_first", "q_zyra_hive", "q_solaris_x", "shared"}));
}

TEST_F(Quests, LevelAndExperienceFromLevelMessagesAndHeroRecords) {
    tol::Sound::get()->ui("tab");
    // Op 113 is the level message. The 0 for the experience needed is raised to 1.
    net->received.emit(113, {{"u", "u-me"}, {"l", 3}, {"xp", 40}, {"xpn", 0}});
    EXPECT_EQ(tol::Sound::get()->last_ui(), "levelup");
    EXPECT_EQ(q->level, 3);
    EXPECT_EQ(q->xp, 40);
    EXPECT_EQ(q->xp_need, 1) << "never below 1";
    EXPECT_EQ(game->_quest_level, 3) << "the portal gate's level";
    tol::Sound::get()->ui("tab");
    // The same level again is no level-up, so the sound set just before stays the last one.
    net->received.emit(113, {{"u", "u-me"}, {"l", 3}});
    EXPECT_EQ(tol::Sound::get()->last_ui(), "tab");
    EXPECT_EQ(q->xp, 40) << "unchanged without xp";
    // Hero records name the level "lvl" where level messages use "l". Both update the same fields,
    // and a key that is absent leaves its field alone.
    q->on_state({{"lvl", 4}, {"xpn", 300}});
    EXPECT_EQ(q->level, 4);
    EXPECT_EQ(q->xp, 40);
    EXPECT_EQ(q->xp_need, 300);
}

// The markers hang in the 3D view and the panel in the interface, both outside the tracker's own
// nodes. Freeing the world does not reach them by itself, so the tracker has to free them.
TEST_F(Quests, MarkersFollowTheQuestAndEverythingOutsideIsFreedWithTheWorld) {
    ASSERT_TRUE(World3DView::inst());
    const glm::vec2 at = px(4.0f, 2.0f);
    q->on_quest({{"type", "talk"}, {"target", "marshal"}, {"x", at.x}, {"y", at.y}});
    ASSERT_TRUE(q->markers);
    eng::Node3D* holder = q->markers.get();
    EXPECT_EQ(holder->parent(), World3DView::inst());
    auto* mark = dynamic_cast<eng::Label3D*>(holder->find_child("QuestMark", false));
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->text(), "!");
    EXPECT_TRUE(mark->no_depth_test());
    EXPECT_NEAR(mark->position().x, 4.0f, 1e-3);
    EXPECT_NEAR(mark->position().y, tol::Quests::MARK_H, 1e-3);
    // After 0.7 s the mark stands 0.35 m above its base height. The tolerance allows for the frame
    // on which the check falls.
    seconds(0.7);
    EXPECT_NEAR(mark->position().y, tol::Quests::MARK_H + 0.35f, 0.03f) << "bobs up over 0.7 s";
    EXPECT_TRUE(holder->find_child("QuestRing", false));

    const glm::vec2 o = px(-3.0f, 1.0f);
    // The message has a point of its own as well as an orb, which shows that the kind decides and
    // that the point gets no mark.
    q->on_quest(
        {{"type", "collect"}, {"x", at.x}, {"y", at.y}, {"pts", {{{"k", 2}, {"x", o.x}, {"y", o.y}}}}});
    driver.step(1);
    EXPECT_FALSE(holder->is_inside_tree() && holder == q->markers.get());
    ASSERT_TRUE(q->markers);
    EXPECT_FALSE(q->markers->find_child("QuestMark", false)) << "a collect step shows only its orbs";
    ASSERT_TRUE(q->orbs.count(2));
    EXPECT_NEAR(q->orbs[2]->position().x, -3.0f, 1e-3);
    q->on_quest({{"type", "collect"}, {"done", true}});
    EXPECT_FALSE(q->markers) << "no markers for a finished chain";

    q->on_quest({{"type", "talk"}, {"x", at.x}, {"y", at.y}});
    // Handles become empty when their node is freed, so they can be tested after the deletion,
    // where a plain pointer could not.
    eng::Handle<eng::Node3D> markers = q->markers;
    eng::Handle<eng::PanelContainer> panel = q->panel;
    ASSERT_TRUE(markers && panel);
    world->queue_free();
    // queue_free() only marks the world; the deletion happens while frames run.
    driver.step(2);
    EXPECT_FALSE(markers) << "the marker holder goes with the tracker";
    EXPECT_FALSE(panel) << "and so does the panel";
}

// "questland" is no PvP map, so the tracker never makes the button. The suite below shows the
// other case.
TEST_F(Quests, NoPvpSwitchOffThePvpMaps) {
    EXPECT_FALSE(q->pvp_button);
}

// Starts from the plain fixture, because the setup of Quests already loads "questland" and this
// test needs a PvP map.
class QuestsPvp : public tol::testing::NetWorldFixture {};

TEST_F(QuestsPvp, TheSwitchShowsTheServersStateAndAsksForTheOpposite) {
    maps.add("nivora", R"({"size": [300, 300]})");
    tol::Sound::create(driver.tree(), {});
    start({"--user=ace", "--map=nivora"});
    join("u-me");
    tol::Quests* q = world->quests.get();
    ASSERT_TRUE(q && q->pvp_button);
    eng::Button* b = q->pvp_button.get();
    EXPECT_EQ(b->text(), "PvP OFF");
    b->pressed.emit();
    ASSERT_EQ(sent_of(16).size(), 1u);
    // The default is the opposite of what is expected, so a request without "on" fails too. The
    // last check does the same with its default of true.
    EXPECT_EQ(sent_of(16)[0].value("on", false), true);
    // Stands for the server's answer. Pressing the button only asks, and its text and sound change
    // on the next frame after the world's state has changed.
    world->my_pvp = true;
    driver.step(1);
    EXPECT_EQ(b->text(), "PvP ON");
    EXPECT_EQ(tol::Sound::get()->last_ui(), "pvp_on");
    b->pressed.emit();
    EXPECT_EQ(sent_of(16).back().value("on", true), false);
}

} // namespace
