// The scene root: assembly, options, frame loop, hotkeys, online/offline switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "audio/sound.hpp"
#include "engine/canvas/canvas.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/label.hpp"
#include "figures/paper_doll_vp.hpp"
#include "game_fixture.hpp"
#include "hud/connection_box.hpp"
#include "ui/ui_manager.hpp"
#include "hud/hud.hpp"
#include "hud/potion_button.hpp"
#include "hud/taunt_button.hpp"
#include "net/account.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "rules/inventory.hpp"
#include "scene/hero.hpp"
#include "scene/scenes.hpp"
#include "world/map_builder.hpp"
#include "world/world3d_view.hpp"

namespace fs = std::filesystem;
using tol::Game;
using tol::testing::GameRun;

namespace {

// Builds the main scene on a headless driver from command-line arguments, moves it on by frames or
// key presses, and checks the state of hero, HUD, world, log and connection. GameRun sets the
// launch arguments before it creates the Game, because the options act while the scene is
// assembled; tests that need another order build the scene by hand and clean up Launch themselves.
// Launch, the chat history, the stored session and the current 3D view are shared by all tests in
// the process. Sixty driver steps make one second, which the timing tests count on. props_of picks
// the sprites among the world's direct children, in child order.
std::vector<eng::Sprite*> props_of(Game* g) {
    std::vector<eng::Sprite*> out;
    for (eng::Node* n : g->world->get_children())
        if (auto* s = dynamic_cast<eng::Sprite*>(n)) out.push_back(s);
    return out;
}

TEST(GameDecoration, SameScatterEveryStartAndClearOfTheOrigin) {
    auto a = Game::decoration_scatter();
    auto b = Game::decoration_scatter();
    // Has to hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 140u); // 160 candidates, few of them near the origin
    ASSERT_LE(a.size(), 160u);
    int crystals = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pos, b[i].pos);
        EXPECT_EQ(a[i].crystal, b[i].crystal);
        EXPECT_EQ(a[i].flip, b[i].flip);
        // Points closer than 70 to the origin, where the hero starts, are left out; that is why
        // the count may fall below 160.
        EXPECT_GE(glm::length(a[i].pos), 70.0f);
        EXPECT_LE(std::abs(a[i].pos.x), 1000.0f);
        EXPECT_LE(std::abs(a[i].pos.y), 1000.0f);
        crystals += a[i].crystal;
    }
    // About three in ten are crystals.
    EXPECT_GT(crystals, 20);
    // Three in ten of 160 would be 48, so the two bounds leave wide room on both sides and still
    // catch a scatter of one kind.
    EXPECT_LT(crystals, 75);
}

TEST(GameDecoration, PropsStandOnTheirPointsInTheActorLayer) {
    GameRun run({"--offline"});
    auto scatter = Game::decoration_scatter();
    auto props = props_of(run.game);
    // The loop pairs sprite i with point i, so it needs equal counts and relies on props being
    // added in scatter order.
    ASSERT_EQ(props.size(), scatter.size());
    for (std::size_t i = 0; i < props.size(); ++i) {
        EXPECT_EQ(props[i]->position(), scatter[i].pos);
        // Siblings number their names: "Rock", "Rock2", ...
        EXPECT_TRUE(props[i]->name().starts_with(scatter[i].crystal ? "Crystal" : "Rock"))
            << props[i]->name();
        EXPECT_EQ(props[i]->flip_h(), scatter[i].flip);
        ASSERT_TRUE(props[i]->texture());
        // Bottom edge 1 px below the point.
        EXPECT_FLOAT_EQ(props[i]->offset().y, -(props[i]->texture()->height() / 2.0f - 1.0f));
    }
    // Sorting by y lets the hero pass in front of a prop or behind it, which is why props need
    // their foot at the point.
    EXPECT_TRUE(run.game->world->y_sort_enabled());
}

TEST(GameAssembly, OfflineStartWithoutAMap) {
    GameRun run({"--offline"});
    Game* g = run.game;
    ASSERT_NE(tol::World3DView::inst(), nullptr);
    // The game owns the view, and inst() must lead to that same object.
    EXPECT_EQ(g->view.get(), tol::World3DView::inst());
    ASSERT_NE(g->view->ground, nullptr);
    EXPECT_EQ(g->map, nullptr);
    EXPECT_FALSE(g->online);
    EXPECT_EQ(g->net_world.get(), nullptr);
    ASSERT_TRUE(g->player);
    EXPECT_EQ(g->player->parent(), g->world.get());
    EXPECT_TRUE(g->player->is_in_group("player"));
    EXPECT_EQ(tol::Sound::get()->music_key(), "asterra");
    ASSERT_TRUE(g->hud);
    EXPECT_EQ(g->hud->msg->text(), "Planet Zyrath-4: clear the swarm!");
    EXPECT_EQ(g->hud->msg->get_theme_color("font_color").to_hex(false),
              eng::Color::from_hex("7ef9ff").to_hex(false));
    EXPECT_TRUE(g->hud->_msg_big);
    // GameRun empties the history before the scene is built, so the one line here comes from this
    // start.
    ASSERT_EQ(tol::ChatBox::history.size(), 1u);
    EXPECT_EQ(eng::jstr(tol::ChatBox::history[0], "t"), "Offline: chat shows local and system lines only");
    EXPECT_EQ(eng::jstr(tol::ChatBox::history[0], "ch"), "s");
    // The offline accessories of tier 1, with three option stones in the bag.
    EXPECT_EQ(g->inventory->stone_count(), 3);
    EXPECT_EQ(eng::jint(g->player->doll->gear["ring"], "tier"), 1);
    // Without --shot-delay the offline default applies; an online start has its own.
    EXPECT_DOUBLE_EQ(g->_shot_delay, Game::SHOT_DELAY_OFFLINE);
    EXPECT_FALSE(g->_unattended);
    // The camera follows the hero.
    auto* cam = eng::Camera2D::current(&run.driver.tree());
    ASSERT_NE(cam, nullptr);
    // Being a child of the hero is what makes the camera follow; smoothing then eases the motion.
    EXPECT_EQ(cam->parent(), g->player.get());
    EXPECT_TRUE(cam->position_smoothing_enabled());
    EXPECT_FLOAT_EQ(cam->position_smoothing_speed(), 8.0f);
    EXPECT_TRUE(g->cam_zoom);
}

TEST(GameAssembly, WorldTwoDimensionalHasNoViewAndAFlatSprite) {
    // A map is named on purpose: with --world2d there is no 3D view, and the map stays null all
    // the same.
    GameRun run({"--offline", "--world2d", "--map=asterra"});
    EXPECT_EQ(tol::World3DView::inst(), nullptr);
    EXPECT_EQ(run.game->map, nullptr);
    // The ground is the first child of the scene, ahead of the other nodes.
    auto* ground = dynamic_cast<eng::Sprite*>(run.game->child(0));
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->region_enabled());
    // Centred, 2400 px reach 1200 px to each side, beyond the 1000 px limit of the scatter.
    EXPECT_EQ(ground->region_rect().size, glm::vec2(2400.0f));
    EXPECT_TRUE(ground->centered());
}

TEST(GameAssembly, MissingMapWarnsAndFallsBackToTheFlatGround) {
    GameRun run({"--offline", "--map=nowhere_at_all"});
    EXPECT_EQ(run.game->map, nullptr);
    EXPECT_NE(run.game->view->ground, nullptr);
    // Without a map the props are scattered just as in a start that names none.
    EXPECT_EQ(props_of(run.game).size(), Game::decoration_scatter().size());
    bool warned = false;
    // Searches for the file name alone, so the rest of the warning may be reworded.
    for (auto& w : run.log.warnings())
        warned |= w.find("map_nowhere_at_all.json") != std::string::npos;
    EXPECT_TRUE(warned);
}

class GameMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("tol_game_map_" + std::to_string(::getpid()));
        fs::create_directories(dir / "data");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any game reads it.
        std::ofstream(dir / "data" / "map_testmap.json") << R"({"size": [200, 100],
            "npcs": [{"id": "smith", "role": "forge", "pos": [10, -4]}, {"id": "guard", "pos": [-3, 2]}]})";
        // Must come before the scene is built, since the map is loaded during assembly.
        eng::Content::add_overlay(dir.string());
    }
    void TearDown() override {
        // The overlay goes first, so that the content folders no longer point at a directory about
        // to be deleted.
        eng::Content::reset_to_defaults();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(GameMapTest, MapBuildsNpcsWidgetsAndHeroBounds) {
    GameRun run({"--offline", "--map=testmap", "--fps"});
    Game* g = run.game;
    ASSERT_NE(g->map, nullptr);
    EXPECT_EQ(g->map->map_id, "testmap");
    EXPECT_TRUE(run.log.contains("FPS map testmap built in"));
    // A loaded map takes the place of the scattered props.
    EXPECT_TRUE(props_of(g).empty());
    auto npcs = run.driver.tree().get_nodes_in_group("npcs");
    ASSERT_EQ(npcs.size(), 2u);
    EXPECT_EQ(npcs[0]->name(), "smith");
    // The two numbers of "pos" are x and z on the ground; the height is 0. So [10, -4] becomes
    // (10, 0, -4) before the change to 2D.
    glm::vec2 want = tol::World3DView::to_2d({10, 0, -4});
    EXPECT_EQ(static_cast<eng::Node2D*>(npcs[0])->position(), want);
    // The hero's walking limits are copied from the map, position and size alike.
    EXPECT_EQ(g->player->bounds.position, g->map->bounds().position);
    EXPECT_EQ(g->player->bounds.size, g->map->bounds().size);
    EXPECT_EQ(g->player->map, g->map.get());
    EXPECT_NE(g->hud->find_child("Minimap"), nullptr);
    EXPECT_NE(g->hud->find_child("Radar"), nullptr);
    EXPECT_NE(g->find_child("NpcTalk", false), nullptr);
}

TEST_F(GameMapTest, MapInExtraWinsOverTheCommandLine) {
    tol::Launch::reset();
    tol::Launch::debug_build = false;
    tol::Launch::set_user_args({"--offline", "--map=nowhere_at_all"});
    // Set between the Launch reset and the building of the scene, a moment GameRun does not offer.
    // The command line names a missing map, so the map would be null if it won.
    tol::Launch::extra = {"--map=testmap"};
    eng::HeadlessDriver d;
    auto* g = static_cast<Game*>(d.tree().set_current_scene(std::make_unique<Game>(), "main"));
    ASSERT_NE(g->map, nullptr);
    EXPECT_EQ(g->map->map_id, "testmap");
    // No GameRun destructor does this here, and leftover arguments would reach the next test.
    tol::Launch::reset();
    tol::Launch::set_user_args({});
}

TEST_F(GameMapTest, NpcsStandOnTheirSpotsWhenTheyEnter) {
    tol::Launch::reset();
    tol::Launch::debug_build = false;
    tol::Launch::set_user_args({"--offline", "--map=testmap"});
    eng::HeadlessDriver d;
    std::vector<glm::vec2> at_entry;
    // Connected before the scene is set, because the NPCs enter the tree during that call. At
    // entry each is still called "Npc"; names such as "smith" come later. The position must
    // already be right at that moment.
    d.tree().node_added.connect([&](eng::Node* n) {
        if (n->name() == "Npc") at_entry.push_back(static_cast<eng::Node2D*>(n)->position());
    });
    d.tree().set_current_scene(std::make_unique<Game>(), "main");
    ASSERT_EQ(at_entry.size(), 2u);
    EXPECT_EQ(at_entry[0], tol::World3DView::to_2d({10, 0, -4}));
    EXPECT_EQ(at_entry[1], tol::World3DView::to_2d({-3, 0, 2}));
    tol::Launch::reset();
    tol::Launch::set_user_args({});
}

// Runs the options and reports the figure's state.
struct OptionCase {
    std::vector<std::string> args;
    // The values expected on the figure after assembly.
    int forge, weapon_tier;
};

TEST(GameOptions, FigureOptionsActOnlyAfterOffline) {
    // Options act from left to right. A figure option before --offline has no effect, and a later
    // one replaces an earlier one, so 2 then 5 gives 5. Values are held within range: 40 becomes
    // 12 and -3 becomes 0 for the forge, 9 becomes 5 and 0 becomes 1 for the weapon tier. Text
    // that is no number leaves the forge at 0.
    const OptionCase cases[] = {
        {{"--forge=12", "--offline"}, 0, 1},
        {{"--offline", "--forge=12"}, 12, 1},
        {{"--offline", "--forge=40", "--weapon-tier=9"}, 12, 5},
        {{"--offline", "--forge=-3", "--weapon-tier=0"}, 0, 1},
        {{"--weapon-tier=3", "--offline", "--forge=2", "--forge=5"}, 5, 1},
        {{"--offline", "--forge=abc"}, 0, 1},
    };
    for (const auto& c : cases) {
        GameRun run(c.args);
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        EXPECT_EQ(run.game->player->doll->forge, c.forge);
        EXPECT_EQ(run.game->player->doll->weapon_tier, c.weapon_tier);
    }
}

TEST(GameOptions, ForgeArmorForgesTheArmourWornAtThatPoint) {
    GameRun run({"--offline", "--forge-armor=7"});
    auto* doll = run.game->player->doll.get();
    for (const char* slot : tol::PaperDoll::SLOTS)
        EXPECT_EQ(eng::jint(doll->gear[slot], "fg"), 7) << slot;
    // Accessories are not armour.
    EXPECT_EQ(eng::jint(doll->gear["ring"], "fg"), 0);
    // The same two options in the other order: forging comes before the offline start, and the
    // chest ends up unforged.
    GameRun before({"--forge-armor=7", "--offline"});
    EXPECT_EQ(eng::jint(before.game->player->doll->gear["chest"], "fg"), 0);
}

TEST(GameOptions, DemoOfflineWearsTheDemoLoadoutOverTierFourAccessories) {
    GameRun run({"--offline", "--demo"});
    auto* doll = run.game->player->doll.get();
    // Tier 4 here, against tier 1 for a plain offline start.
    EXPECT_EQ(eng::jint(doll->gear["ring"], "tier"), 4);
    EXPECT_EQ(eng::jstr(doll->gear["back"], "set"), "nova");
    EXPECT_EQ(doll->forge, 12);
    EXPECT_TRUE(run.game->player->auto_pilot);
    // Demo, autopilot and screenshot runs count as unattended, which decides whether a lost
    // connection falls back to offline play.
    EXPECT_TRUE(run.game->_unattended);
    EXPECT_EQ(run.game->credits, 999);
}

TEST(GameOptions, PlacementLooksAndTestValues) {
    GameRun run({"--offline", "--at=10,5", "--race=zyra", "--class=gunner", "--weapon=rifle_plasma",
                 "--monster=bug_queen:spit", "--shot-delay=2.5", "--shot=/nonexistent/x.png"});
    Game* g = run.game;
    glm::vec2 want = tol::World3DView::to_2d({10, 0, 5});
    // Compared with a small tolerance because the position has been through float conversion. The
    // two numbers of --at are x and z, as in a map file.
    EXPECT_NEAR(g->player->position().x, want.x, 1e-3f);
    EXPECT_NEAR(g->player->position().y, want.y, 1e-3f);
    EXPECT_EQ(g->player->doll->race, "zyra");
    EXPECT_EQ(g->player->cls, "gunner");
    EXPECT_EQ(g->player->doll->weapon_model, "rifle_plasma");
    // The value is split at the colon into monster and attack style. The second run below leaves
    // the style out and gets "melee".
    EXPECT_EQ(g->_test_monster, "bug_queen");
    EXPECT_EQ(g->_test_style, "spit");
    EXPECT_DOUBLE_EQ(g->_shot_delay, 2.5);
    EXPECT_EQ(g->_shot_path, "/nonexistent/x.png");
    EXPECT_TRUE(g->_unattended);

    // A blade shows empty hands, and still takes a weapon to show.
    GameRun run2({"--offline", "--at=10", "--monster=bug", "--autopilot", "--weapon=katana_psi"});
    EXPECT_EQ(run2.game->player->doll->weapon_model, "katana_psi");
    // --at with a single number is ignored, and the hero stays at the origin.
    EXPECT_EQ(run2.game->player->position(), glm::vec2(0.0f));
    EXPECT_EQ(run2.game->_test_style, "melee");
    EXPECT_TRUE(run2.game->player->auto_pilot);
    EXPECT_TRUE(run2.game->_unattended);
}

TEST(GameOptions, DelayedOptionsRunOnTheSceneClock) {
    GameRun run({"--offline", "--auto-hunt", "--attack-press", "--auto-slot=3"});
    tol::Hero* hero = run.game->player.get();
    // Right after assembly neither option has acted; both wait for frames to run.
    EXPECT_FALSE(hero->auto_hunt);
    // --auto-slot=3 means index 2 of the bar.
    const std::string third = eng::jstr(hero->bar_skill(2), "id"); // counted from 1
    EXPECT_FALSE(hero->is_auto_cast(third));
    run.driver.step(1);
    EXPECT_TRUE(hero->is_auto_cast(third));
    // The slot is set on the first frame, but the attack press is still to come.
    EXPECT_EQ(hero->locked.get(), nullptr);
    // 62 frames in all, just over one second, when both the hunt and the press are due.
    run.driver.step(61);
    EXPECT_TRUE(hero->auto_hunt);
    // The press locks the nearest monster the spawner has put within reach.
    EXPECT_NE(hero->locked.get(), nullptr);
    // 132 frames in all, 2.2 s, by which time the hunt has reported its state to the log.
    run.driver.step(70);
    EXPECT_TRUE(run.log.contains("HUNT on=true pos=("));
}

TEST(GameOptions, PetThatCannotBeShownIsDroppedWithAWarning) {
    GameRun run({"--offline", "--pet=sparky:3"});
    bool warned = false;
    for (auto& w : run.log.warnings())
        warned |= w == "--pet: unknown species or no 3D world: sparky";
    EXPECT_TRUE(warned);
    // One frame passes first, so a pet that was added late would be found.
    run.driver.step(1);
    EXPECT_EQ(run.game->world->find_child("PetView", false), nullptr);
}

TEST(GameLoop, SpawnerAddsOneMonsterPerIntervalUpToTheCap) {
    GameRun run({"--offline"});
    // A hero without a kit does not fight back, so no monster dies meanwhile.
    dynamic_cast<tol::PaperDollVP*>(run.game->player->doll.get())->unarmed = true;
    EXPECT_EQ(run.enemies(), 0);
    run.driver.step(1); // the timer starts at zero: the first one at once
    EXPECT_EQ(run.enemies(), 1);
    // Together with the first step this is 27 frames, but the wait counts from the first monster:
    // 26 / 60 = 0.433 s.
    run.driver.step(26); // 0.43 s later: still waiting
    EXPECT_EQ(run.enemies(), 1);
    // Now 28 / 60 = 0.467 s since the first monster, so the second is due.
    run.driver.step(2); // past 0.45 s
    EXPECT_EQ(run.enemies(), 2);
    // Ten seconds hold about 22 more intervals, enough to reach the cap, and the exact count shows
    // that spawning stops there.
    run.driver.step(60 * 10);
    EXPECT_EQ(run.enemies(), Game::MAX_ENEMIES);
    // The monsters appear around the hero, 200 to 280 px away.
    for (eng::Node* n : run.driver.tree().get_nodes_in_group("enemies"))
        EXPECT_TRUE(n->parent() == run.game->world.get());
}

TEST(GameLoop, StatisticsLineEveryTwoSecondsOnlyWithFps) {
    // Asks for both the "FPS " prefix and the word "draws", because other lines, such as the map
    // build time, start with "FPS " too.
    auto stats_lines = [](const GameRun& run) {
        int n = 0;
        for (const std::string& l : run.log.lines())
            n += l.rfind("FPS ", 0) == 0 && l.find(" draws ") != std::string::npos;
        return n;
    };
    {
        GameRun run({"--offline", "--fps"});
        run.driver.step(110); // 1.83 s
        EXPECT_EQ(stats_lines(run), 0);
        // 125 frames in all, 2.08 s, just past the first interval.
        run.driver.step(15);
        EXPECT_EQ(stats_lines(run), 1);
        // A hit-stop slows game time; the statistics keep wall seconds.
        run.driver.tree().set_time_scale(0.05);
        run.driver.step(120);
        EXPECT_EQ(stats_lines(run), 2);
    }
    GameRun quiet({"--offline"});
    // Five seconds, long enough for two lines if the option were on.
    quiet.driver.step(300);
    EXPECT_EQ(stats_lines(quiet), 0);
}

TEST(GameLoop, NoOfflineSpawnsWhileOnline) {
    GameRun run({"--user=pilot"});
    // Offline, the very first frame would already have added a monster.
    run.driver.step(20);
    EXPECT_TRUE(run.game->online);
    EXPECT_EQ(run.enemies(), 0);
}

TEST(GameLoop, ScreenshotWithoutARendererFailsAndEndsTheRunNonZero) {
    GameRun run({"--offline", "--shot=/tmp/never-written.png", "--shot-delay=0.5"});
    // 20 frames are 0.33 s, short of the 0.5 s delay; the next 20 bring it to 0.67 s.
    run.driver.step(20);
    EXPECT_FALSE(run.driver.tree().quit_requested());
    run.driver.step(20);
    EXPECT_TRUE(run.driver.tree().quit_requested());
    // The headless driver has nothing to draw with, so the picture fails, and a script that
    // started the run can tell from the exit code.
    EXPECT_NE(run.driver.tree().exit_code(), 0);
    EXPECT_TRUE(run.log.contains("[shot] saving /tmp/never-written.png"));
    // Emptying the path keeps the picture from being tried again on the next frame.
    EXPECT_TRUE(run.game->_shot_path.empty());
}

TEST(GameOnline, LoginChoiceAndTheHandOverToTheNextLoad) {
    GameRun run({});
    Game* g = run.game;
    ASSERT_TRUE(g->net_world);
    EXPECT_TRUE(g->online);
    EXPECT_EQ(g->player->net.get(), g->net_world.get());
    EXPECT_EQ(g->hud->net.get(), g->net_world.get());
    // With no user and no stored session the game makes up a name: "hero" and four more
    // characters.
    const std::string user = g->net_world->user_name;
    ASSERT_EQ(user.size(), 8u);
    EXPECT_EQ(user.substr(0, 4), "hero");
    EXPECT_TRUE(g->net_world->device_login);
    // The made-up name is put into the extra arguments, since a reload would otherwise make up
    // another one.
    ASSERT_EQ(tol::Launch::extra.size(), 1u);
    EXPECT_EQ(tol::Launch::extra[0], "--user=" + user);
    EXPECT_DOUBLE_EQ(g->_shot_delay, Game::SHOT_DELAY_ONLINE);
    EXPECT_EQ(g->net_world->net->generation(), 2u); // one stop, one start
    // The next load of the same run logs in as the same user.
    auto next = std::make_unique<Game>();
    Game* g2 = static_cast<Game*>(run.driver.tree().set_current_scene(std::move(next), "main"));
    // Setting the new scene replaces the old one, so the pointer in run has to move to the new
    // game.
    run.game = g2;
    ASSERT_TRUE(g2->net_world);
    EXPECT_EQ(g2->net_world->user_name, user);
    // Still one entry: the second load reads the name and does not append it again.
    EXPECT_EQ(tol::Launch::extra.size(), 1u);
}

TEST(GameOnline, StoredLoginGivesTheSessionUserNameWithoutDeviceLogin) {
    // The claims are read unverified, so a token made here stands for one the server issued.
    auto part = [](const std::string& json) { return eng::base64url_encode(json); };
    std::string token = part(R"({"alg":"HS256","typ":"JWT"})") + "." +
                        part(R"({"uid":"u1-ab","usn":"Nova","exp":4102444800,"typ":"a"})") + "." +
                        part("sig");
    // The session is shared state and must be in place before the scene is built, which is when
    // the login is chosen.
    tol::Account::session = tol::GameSession::restore(token, "");
    GameRun run({});
    // Cleared right after the start and before the first assertion, so a failure below cannot
    // leave the session to later tests.
    tol::Account::session.reset();
    ASSERT_TRUE(run.game->net_world);
    EXPECT_EQ(run.game->net_world->user_name, "Nova");
    EXPECT_FALSE(run.game->net_world->device_login);
    // Nothing to hand over: the name comes from the session, not from a choice made by this load.
    EXPECT_TRUE(tol::Launch::extra.empty());
}

TEST(GameOnline, GivenUserIsTrimmedAndDemoGoesOnAutopilot) {
    GameRun run({"--user=  ace  ", "--demo"});
    EXPECT_EQ(run.game->net_world->user_name, "ace");
    EXPECT_TRUE(run.game->net_world->device_login);
    EXPECT_TRUE(run.game->player->auto_pilot);
    EXPECT_TRUE(run.game->_unattended);
    // A name given on the command line needs no handing over either.
    EXPECT_TRUE(tol::Launch::extra.empty());
    EXPECT_EQ(run.game->net_world->net->arena_match, "");
}

TEST(GameOnline, GoOfflineResetsPlayInOrder) {
    GameRun run({"--user=ace"});
    Game* g = run.game;
    // Values unlike those of a fresh start, so that each reset below can be seen.
    g->credits = 500;
    g->kills = 12;
    g->inventory->add("chest", "nova", 3);
    g->player->set_position({300, 200});
    // Kept as a plain pointer because go_offline clears the game's own handle. The node itself
    // stays until the next frame, so it can still be asked below whether the connection was
    // closed.
    tol::NetWorld* n = g->net_world.get();
    g->hud->show_net_status("Connection lost", true);
    // Drops the lines of the start, so that the first line checked is the first that go_offline
    // writes.
    run.log.clear();
    g->go_offline();
    ASSERT_FALSE(run.log.lines().empty());
    EXPECT_EQ(run.log.lines()[0], "[net] switching to offline mode");
    EXPECT_FALSE(n->net->is_online);
    EXPECT_EQ(g->net_world.get(), nullptr);
    EXPECT_FALSE(g->online);
    EXPECT_EQ(g->player->net.get(), nullptr);
    EXPECT_EQ(g->hud->net.get(), nullptr);
    EXPECT_TRUE(g->hud->net_box->text().empty());
    EXPECT_EQ(g->credits, 0);
    EXPECT_EQ(g->kills, 0);
    // Emptied, then the three option stones of the tier-1 accessories.
    EXPECT_EQ(g->inventory->stone_count(), 3);
    EXPECT_EQ(g->player->position(), glm::vec2(0.0f));
    EXPECT_EQ(g->hud->msg->text(), "Offline mode: clear the swarm!");
    // -1 means that no fallback is counting down.
    EXPECT_EQ(g->_fallback, -1.0);
    // The network node leaves the tree during this frame, which is why its absence is checked
    // after the step.
    run.driver.step(1);
    EXPECT_EQ(run.driver.tree().current_scene()->find_child("NetWorld", false), nullptr);
    EXPECT_EQ(run.enemies(), 1); // the spawner starts at once
}

TEST(GameOnline, UnattendedRunFallsBackFiveSecondsAfterTheFailure) {
    // The long shot delay makes the run unattended without ending it: the test takes about 13 s,
    // well short of 100.
    GameRun run({"--user=ace", "--shot=/tmp/unused.png", "--shot-delay=100"});
    Game* g = run.game;
    // Nothing answers here: the connection's watchdog gives up after 8 s.
    run.driver.step(60 * 8 + 5);
    EXPECT_EQ(g->hud->net_box->text(), "Server at 127.0.0.1:7350 did not answer in 8 s.");
    // The countdown starts at 5 s when the connection fails. About 0.08 s have passed since then,
    // so some 4.9 s remain.
    EXPECT_GT(g->_fallback, 4.0);
    EXPECT_TRUE(g->online);
    // Four more seconds leave just under one on the countdown, so the game is still online; the
    // next 60 frames use it up.
    run.driver.step(60 * 4);
    EXPECT_TRUE(g->online);
    run.driver.step(60);
    EXPECT_FALSE(g->online);
    EXPECT_TRUE(run.log.contains("[net] switching to offline mode"));
}

TEST(GameOnline, AttendedRunStaysOnTheStatusBoxAndCanRetry) {
    GameRun run({"--user=ace"});
    Game* g = run.game;
    // Nine seconds, one past the watchdog. With a player present the box stays up and no countdown
    // starts.
    run.driver.step(60 * 9);
    EXPECT_TRUE(g->online);
    EXPECT_EQ(g->_fallback, -1.0);
    EXPECT_EQ(g->hud->net_box->text(), "Server at 127.0.0.1:7350 did not answer in 8 s.");
    // Set by hand, because an attended run has no countdown of its own for the retry to cancel.
    g->_fallback = 3.0;
    g->retry_online();
    EXPECT_EQ(g->_fallback, -1.0);
    // The start left the count at 2; the watchdog makes it 3, and the retry's stop and start make
    // it 5.
    EXPECT_EQ(g->net_world->net->generation(), 5u); // the watchdog, then a stop and a start
}

TEST(GameHotkeys, PlayKeysReachTheHero) {
    GameRun run({"--offline"});
    Game* g = run.game;
    tol::Hero* hero = g->player.get();
    // Comes first, while no monster is around to be attacked.
    run.driver.tap_key(eng::Key::SPACE);
    EXPECT_EQ(g->hud->msg->text(), "No enemy nearby");
    run.driver.tap_key(eng::Key::T);
    EXPECT_TRUE(hero->auto_hunt);
    // The number keys count from 1, so key 4 is index 3 of the bar.
    const std::string fourth = eng::jstr(hero->bar_skill(3), "id");
    ASSERT_FALSE(fourth.empty());
    run.driver.tap_key(eng::Key::NUM_4);
    // A running cooldown is the proof that the skill was really cast.
    EXPECT_GT(hero->cd_left(fourth), 0.0);
    run.driver.tap_key(eng::Key::TAB);
    // Pages count from 0, so 1 is the second page.
    EXPECT_EQ(hero->page, 1);
    run.driver.tap_key(eng::Key::H);
    EXPECT_FALSE(hero->doll->show_helmet);
    run.driver.tap_key(eng::Key::R);
    EXPECT_EQ(hero->doll->race, "zyra");
    run.driver.tap_key(eng::Key::V);
    // The key moves on to the class after blade.
    EXPECT_EQ(hero->cls, "psiblade");
    run.driver.tap_key(eng::Key::ENTER);
    EXPECT_TRUE(g->hud->ui->is_open("chat"));
    // Repeats are ignored.
    g->hud->msg->set_text("");
    run.driver.press_key(eng::Key::SPACE, true);
    EXPECT_EQ(g->hud->msg->text(), "");
}

TEST(GameHotkeys, PotionAndTauntKeysPressTheHudButtons) {
    GameRun run({"--offline"});
    tol::Hud* h = run.game->hud.get();
    ASSERT_NE(h->potion_btn, nullptr);
    ASSERT_NE(h->taunt_btn, nullptr);
    // Emptied before each press, so the text checked afterwards can come from that key alone.
    h->msg->set_text("");
    run.driver.tap_key(eng::Key::Q);
    EXPECT_EQ(h->msg->text(), "Potions need the online server");
    h->msg->set_text("");
    run.driver.tap_key(eng::Key::QUOTE_LEFT); // offline there is no rival to taunt
    EXPECT_EQ(h->msg->text(), "");
    // The same key that gave a message above must now do nothing. GameRun takes the focus away
    // again when it ends.
    eng::Input::set_text_focus(true);
    run.driver.tap_key(eng::Key::Q);
    EXPECT_EQ(h->msg->text(), "");
}

TEST(GameHotkeys, NothingWhileATextFieldHasFocus) {
    GameRun run({"--offline"});
    tol::Hero* hero = run.game->player.get();
    eng::Input::set_text_focus(true);
    for (eng::Key k : {eng::Key::SPACE, eng::Key::T, eng::Key::NUM_1, eng::Key::ENTER, eng::Key::R})
        run.driver.tap_key(k);
    // The start message may still be showing, so the test asks just for the absence of the
    // attack's reply.
    EXPECT_EQ(run.game->hud->msg->text().find("No enemy"), std::string::npos);
    EXPECT_FALSE(hero->auto_hunt);
    // No skill may be cooling down, which rules out a cast by the number key.
    for (const auto& [id, left] : hero->cd)
        EXPECT_EQ(left, 0.0) << id;
    // "terran" is the starting race; R would have changed it to "zyra", as the test of the play
    // keys shows.
    EXPECT_EQ(hero->doll->race, "terran");
    EXPECT_FALSE(run.game->hud->ui->is_open("chat"));
}

TEST(Scenes, FirstSceneFromTheArguments) {
    struct Case {
        std::vector<std::string> args;
        const char* want;
    };
    // A server address alone keeps the front scene, while --offline or --map leads straight to the
    // main one. --front wins over --offline, and --front-create opens the front scene too.
    const Case cases[] = {
        {{}, "front"},
        {{"--server=example.test:7350"}, "front"},
        {{"--offline"}, "main"},
        {{"--server=example.test:7350", "--map=asterra"}, "main"},
        {{"--offline", "--front"}, "front"},
        {{"--front-create", "--race=zyra"}, "front"},
    };
    for (const auto& c : cases) {
        tol::Launch::reset();
        tol::Launch::debug_build = false;
        tol::Launch::set_user_args(c.args);
        EXPECT_EQ(tol::first_scene_name(), c.want);
    }
    // The loop resets Launch before each case, but the last case's arguments still have to go.
    tol::Launch::set_user_args({});
}

TEST(Scenes, BothScenesAreRegistered) {
    eng::HeadlessDriver d;
    tol::register_scenes(d.tree());
    EXPECT_TRUE(d.tree().has_scene("front"));
    EXPECT_TRUE(d.tree().has_scene("main"));
}

} // namespace

namespace {

// Travel only goes to maps whose data file is packaged: testmap is.
TEST_F(GameMapTest, TravelHandsTheMapOverAndReloadsTheMainScene) {
    GameRun run({"--offline", "--map=asterra"});
    tol::register_scenes(run.driver.tree());
    // Reloading needs the scene to have come from its registered name.
    run.driver.tree().change_scene("main");
    run.driver.step(1);
    Game* first = static_cast<Game*>(run.driver.tree().current_scene());
    // The handle turns false once the scene is freed, which a plain pointer could not show.
    eng::Handle<Game> first_alive(first);
    // travel() keeps the look options, replaces the map and drops the spot and the channel, which
    // belong to the map being left.
    tol::Launch::extra = {"--race=zyra", "--map=asterra", "--at=1,2", "--channel=3"};
    first->travel("testmap");
    std::vector<std::string> want = {"--race=zyra", "--map=testmap"};
    EXPECT_EQ(tol::Launch::extra, want);
    // The reload waits: after 0.67 s the old scene is still there, and after 55 frames, 0.92 s, it
    // is gone.
    run.driver.step(40); // 0.67 s
    EXPECT_TRUE(first_alive);
    run.driver.step(15);
    EXPECT_FALSE(first_alive);
    Game* second = static_cast<Game*>(run.driver.tree().current_scene());
    ASSERT_NE(second, nullptr);
    // The race came through the extra arguments, the one thing handed from the old scene to the
    // new.
    EXPECT_EQ(second->player->doll->race, "zyra");
    // Only one view stays, the new scene's.
    EXPECT_EQ(tol::World3DView::inst(), second->view.get());
}

} // namespace
