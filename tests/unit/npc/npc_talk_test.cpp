// NPC talk: the role table, reach and the talk button, E, clicks with the
// walk there, and the 30 s a clicked talk waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_bar.hpp"
#include "hud/hud.hpp"
#include "scene/hero.hpp"
#include "scene/mount_controller.hpp"
#include "scene/npc.hpp"
#include "scene/npc_talk.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_window.hpp"
#include "unit/scene/game_fixture.hpp"
#include "world/map_builder.hpp"
#include "world/world3d_view.hpp"

namespace fs = std::filesystem;
using tol::NpcTalk;
using tol::testing::GameRun;

namespace {

// Rows share words but differ in result: "Quartermaster Vendor" opens pvpshop and plain "Vendor"
// opens the bag, so the more specific role must be matched first. Reordering the role table can
// break a row here without touching its text.
TEST(NpcTalk, RoleTableInItsOrder) {
    struct Case {
        const char* role;
        const char* window;
        const char* line;
    };
    // Spelling does not matter: "forge_master" equals "Forge Master" and "AUCTION house" equals
    // "Trade Post". A role with no match, "Medic" or the empty one, falls back to "Safe travels."
    // and opens no window, which window_for reports as an empty string.
    const Case cases[] = {
        {"Forge Master", "forge", "Bring me your weapon and some credits."},
        {"forge_master", "forge", "Bring me your weapon and some credits."},
        {"Pet Keeper", "pets", "Skill books for your companions, rank I, fair prices."},
        {"Relay Keeper", "", "Check your quest tracker; I will know when the work is done."},
        {"Quartermaster Vendor", "pvpshop",
         "War Tokens and Arena Marks spend here. Earn them on the front line."},
        {"Support Trainer", "skills", "Show me what your class can do."},
        {"Bank", "bag", "Your storage is safe with me."},
        {"Vendor", "bag", "I buy what you do not need: open your bag and Salvage it for credits."},
        {"Trade Post", "bag", "Trade with other heroes face to face."},
        {"AUCTION house", "bag", "Trade with other heroes face to face."},
        {"Portal Navigator", "", "The planet gate opens to heroes of level 15."},
        {"Mine Quest Keeper", "", "Check your quest tracker; I will know when the work is done."},
        {"Medic", "", "Safe travels."},
        {"", "", "Safe travels."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        EXPECT_EQ(NpcTalk::window_for(c.role), c.window);
        // The name is trimmed before it becomes a prefix. For "Medic", " Ann " gives "Ann: Safe
        // travels.", while a name of blanks alone counts as none, just like a missing one, and
        // leaves the bare line without a colon.
        EXPECT_EQ(NpcTalk::greeting({{"role", c.role}, {"name", " Ann "}}), std::string("Ann: ") + c.line);
        EXPECT_EQ(NpcTalk::greeting({{"role", c.role}, {"name", "   "}}), c.line);
        EXPECT_EQ(NpcTalk::greeting({{"role", c.role}}), c.line);
    }
}

TEST(NpcTalk, NearestWithinReachAndTheLaterOfEqualOnes) {
    // From the origin a is 3.4 m away and b and c are both exactly 3.0 m, so the tie goes to c,
    // the later entry. An entry without "pos" has to be skipped, not read as standing at the
    // origin.
    const eng::Json npcs = {{{"id", "a"}, {"pos", {3.4, 0}}},
                            {{"id", "b"}, {"pos", {0, 3.0}}},
                            {{"id", "c"}, {"pos", {-3.0, 0}}},
                            {{"id", "far"}, {"pos", {9, 9}}},
                            {{"id", "nowhere"}}};
    EXPECT_EQ(eng::jstr(NpcTalk::nearest(npcs, {0, 0}), "id"), "c");
    // A tenth of a metre breaks the tie: b is now 2.9 m away and c about 3.002 m.
    EXPECT_EQ(eng::jstr(NpcTalk::nearest(npcs, {0, 0.1f}), "id"), "b");
    // Here a is 2.9 m away, b about 3.04 m and c 3.5 m.
    EXPECT_EQ(eng::jstr(NpcTalk::nearest(npcs, {0.5f, 0}), "id"), "a");
    // The closest one, c, is about 4.7 m off, which is out of reach, so the result is null and not
    // the nearest of the far ones.
    EXPECT_TRUE(NpcTalk::nearest(npcs, {0, -3.6f}).is_null());
    EXPECT_TRUE(NpcTalk::nearest(eng::Json::object(), {0, 0}).is_null());
}

class NpcTalkScene : public ::testing::Test {
  protected:
    // The map file and its overlay must exist before GameRun starts, because --map=talkmap is read
    // from there. The temporary ofstream closes at the end of its statement, so the text is on
    // disk by then. The process id in the folder name keeps test processes running side by side
    // apart.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tol_npc_talk_" + std::to_string(::getpid()));
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "map_talkmap.json") << R"({"size": [200, 120],
            "npcs": [{"id": "smith", "role": "Forge Master", "name": "Smith Dalla", "pos": [0, -3.0]},
                     {"id": "guard", "role": "relay_keeper", "pos": [3.4, 0]},
                     {"id": "keeper", "role": "Pet Keeper", "name": "Keeper Wen", "pos": [30, 0]}]})";
        eng::Content::add_overlay(dir.string());
        run = std::make_unique<GameRun>(std::vector<std::string>{"--offline", "--map=talkmap"});
        talk = dynamic_cast<NpcTalk*>(run->game->find_child("NpcTalk", false));
        hero = run->game->player.get();
    }
    // The game goes first, while its content overlay and files still exist; only then is the
    // overlay dropped and the folder deleted.
    void TearDown() override {
        run.reset();
        eng::Content::reset_to_defaults();
        fs::remove_all(dir);
    }
    // Takes map metres, with m.y as the ground's z axis. The route is cleared so that an earlier
    // click's walk cannot carry the hero off again, and the two frames let NPC talk find the
    // nearest NPC and update its button.
    void place(glm::vec2 m) {
        hero->route.clear();
        hero->set_position(tol::World3DView::to_2d({m.x, 0, m.y}));
        run->driver.step(2);
    }
    // Adding 0.5 rounds to whole frames, so 30.2 s is 1812 steps even if the product comes out a
    // hair below.
    void seconds(double s) { run->driver.step(static_cast<int>(s * 60 + 0.5), 1.0 / 60); }
    std::string message() const { return run->game->hud->msg->text(); }
    tol::UIManager* ui() const { return run->game->hud->ui; }
    tol::Npc* npc(const std::string& id) const {
        return dynamic_cast<tol::Npc*>(run->game->world->find_child(id, false));
    }
    // The 1 in the third component makes the transform's translation count. Clicks are sent in
    // screen coordinates, while NPC positions are on the world's canvas.
    glm::vec2 screen(glm::vec2 canvas) const {
        return glm::vec2(run->game->world->get_global_transform_with_canvas() * glm::vec3(canvas, 1));
    }

    fs::path dir;
    std::unique_ptr<GameRun> run;
    // Both are borrowed from the game that run owns and dangle once run is reset.
    NpcTalk* talk = nullptr;
    tol::Hero* hero = nullptr;
};

TEST_F(NpcTalkScene, TheButtonNamesTheNearerNpcAndHidesOutOfReach) {
    ASSERT_NE(talk, nullptr);
    eng::Button* b = talk->button.get();
    ASSERT_NE(b, nullptr);
    place({0.0f, 0.0f}); // smith 3.0 m away, guard 3.4 m
    EXPECT_TRUE(b->is_visible());
    // The guard has no name in the map file, so further down its id stands in for one, and its
    // role "relay_keeper" is shown as a title.
    EXPECT_EQ(b->text(), "  Forge Master - Smith Dalla  ");
    place({1.6f, 1.0f}); // guard about 2.1 m, smith about 4.3 m
    EXPECT_EQ(b->text(), "  Relay Keeper - guard  ");
    // Centred, its top 60 units above the HUD's bottom edge.
    const glm::vec2 root = run->game->hud->root->size();
    EXPECT_NEAR(b->position().x + b->size().x / 2, root.x / 2, 1.0f);
    EXPECT_NEAR(b->position().y, root.y - 60.0f, 0.5f);
    // The smith is 11 m away here and the guard about 8.7 m.
    place({0.0f, 8.0f});
    EXPECT_FALSE(b->is_visible());
}

TEST_F(NpcTalkScene, EOpensTheForgeOnlyWhileTheButtonShowsAndIsConsumed) {
    place({0.0f, 8.0f});
    run->driver.tap_key(eng::Key::E);
    EXPECT_FALSE(ui()->is_open("forge"));
    EXPECT_NE(tol::Sound::get()->last_ui(), "talk");

    place({0.0f, 0.0f});
    // The event is built by hand instead of using tap_key, because its handled flag has to be read
    // after it was sent.
    eng::InputEventKey e;
    e.key = eng::Key::E;
    e.pressed = true;
    run->driver.send(e);
    EXPECT_TRUE(e.handled);
    EXPECT_TRUE(ui()->is_open("forge"));
    EXPECT_EQ(message(), "Smith Dalla: Bring me your weapon and some credits.");
}

TEST_F(NpcTalkScene, AClickBesideAFarNpcWalksThereAndTalksOnArrival) {
    place({0.0f, 8.0f});
    tol::Npc* keeper = npc("keeper");
    ASSERT_NE(keeper, nullptr);
    // 15 px to the side still counts as a click on the body; the test of a miss below uses 17 px.
    const glm::vec2 beside = keeper->global_position() + glm::vec2(15.0f, -20.0f);
    run->driver.click(screen(beside));
    // The clicked NPC's record waits in pending during the walk. Until the hero arrives the window
    // must stay shut.
    EXPECT_EQ(eng::jstr(talk->pending, "id"), "keeper");
    EXPECT_FALSE(hero->route.empty());
    EXPECT_FALSE(ui()->is_open("pets"));
    // The walk covers about 31 m less the talking distance, so 12 s has to be enough for some 27.5
    // m.
    seconds(12.0);
    EXPECT_TRUE(talk->pending.is_null());
    // The walk ends at talking distance, so the greeting stays on the message line.
    EXPECT_TRUE(hero->route.empty());
    // Positions are in canvas pixels: 3.6 m at 24 px a metre allows 86.4 px.
    EXPECT_LE(glm::distance(tol::World3DView::to_2d({30, 0, 0}), hero->position()), 3.6f * 24.0f);
    EXPECT_EQ(message(), "Keeper Wen: Skill books for your companions, rank I, fair prices.");
    ASSERT_TRUE(ui()->is_open("pets"));
    tol::UiWindow* w = ui()->get_window_node("pets");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->tabs, nullptr);
    // Talking has to pick the tab as well as open the window, since window_for returns nothing but
    // the window's name.
    EXPECT_EQ(w->tabs->current_tab(), 3);
}

TEST_F(NpcTalkScene, AClickedTalkLapsesAfterThirtySeconds) {
    place({0.0f, 8.0f});
    tol::Npc* keeper = npc("keeper");
    ASSERT_NE(keeper, nullptr);
    run->driver.click(screen(keeper->global_position() + glm::vec2(0.0f, -10.0f)));
    ASSERT_FALSE(talk->pending.is_null());
    // With no route the hero stays about 31 m away, so only the time limit can end the pending
    // talk, not an arrival.
    hero->route.clear(); // the hero stays where it is
    seconds(30.2);
    EXPECT_TRUE(talk->pending.is_null());
    // One metre from the keeper, well within reach. Half a second there shows that a lapsed talk
    // does not start after all when the hero comes by later.
    place({29.0f, 0.0f});
    seconds(0.5);
    EXPECT_FALSE(ui()->is_open("pets"));
    EXPECT_NE(message(), "Keeper Wen: Skill books for your companions, rank I, fair prices.");
}

TEST_F(NpcTalkScene, AClickInReachTalksAtOnceAndAMissGoesOn) {
    place({0.0f, 0.0f});
    tol::Npc* guard = npc("guard");
    ASSERT_NE(guard, nullptr);
    // 17 px beside the body: not this NPC.
    run->driver.click(screen(guard->global_position() + glm::vec2(17.0f, -20.0f)));
    EXPECT_NE(message(), "Check your quest tracker; I will know when the work is done.");
    // 39 px above the feet is still on the body. The guard is within reach, so the talk happens in
    // the click itself and nothing is left pending.
    run->driver.click(screen(guard->global_position() + glm::vec2(0.0f, -39.0f)));
    EXPECT_EQ(message(), "Check your quest tracker; I will know when the work is done.");
    EXPECT_EQ(tol::Sound::get()->last_ui(), "talk");
    EXPECT_TRUE(talk->pending.is_null());
    // The hero started nearer to the smith, 3.0 m against 3.4 m, yet the NPC that was clicked must
    // end up as the near one.
    EXPECT_EQ(eng::jstr(talk->near, "id"), "guard");
}

} // namespace

namespace {

// The home map as packaged: walk to the forge NPC, talk, then summon.
TEST(NpcTalk, OnAsterraTheForgeNpcOpensTheForgeAndZSummonsTheHoverbike) {
    GameRun run({"--offline", "--map=asterra"});
    tol::Game* g = run.game;
    ASSERT_NE(g->map, nullptr);
    tol::Hero* hero = g->player.get();
    glm::vec2 forge{0.0f};
    // The smith's place is read from the map's own layout, so moving the NPC in the map data does
    // not break this test.
    for (const eng::Json& n : eng::jget(g->map->layout, "npcs"))
        if (eng::jstr(n, "id") == "forge") forge = {n["pos"][0].get<float>(), n["pos"][1].get<float>()};
    // Start 6 m south of the smith and walk north until the talk button shows.
    hero->set_position(tol::World3DView::to_2d({forge.x, 0, forge.y + 6.0f}));
    auto* talk = dynamic_cast<NpcTalk*>(g->find_child("NpcTalk", false));
    ASSERT_NE(talk, nullptr);
    run.driver.press_key(eng::Key::W);
    // The condition is tried again as the frames pass, and the limit of 240 steps turns a blocked
    // path into a failure instead of an endless walk.
    ASSERT_TRUE(run.driver.step_until([&] { return eng::jstr(talk->near, "id") == "forge"; }, 240));
    run.driver.release_key(eng::Key::W);
    run.driver.step(30); // come to a stop
    run.driver.tap_key(eng::Key::E);
    EXPECT_TRUE(g->hud->ui->is_open("forge"));
    EXPECT_EQ(g->hud->msg->text(), "Smith Dalla: Bring me your weapon and some credits.");

    g->hud->ui->close_top();
    run.driver.tap_key(eng::Key::Z);
    tol::MountController* m = hero->mount_ctl.get();
    ASSERT_NE(m, nullptr);
    // The key only starts the cast. The mount counts as on after the cast has run out, which must
    // happen within the 70 frames stepped next, a little over a second.
    EXPECT_TRUE(m->casting);
    run.driver.step(70);
    EXPECT_TRUE(m->on);
    EXPECT_EQ(m->active, "terran_hoverbike");
}

} // namespace
