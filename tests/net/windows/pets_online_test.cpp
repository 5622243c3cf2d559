// The Pets window of a whole play scene against the test server over
// loopback: each action reaches the server and its result comes back in the
// next pet roster (op 119) that the window draws.
#include <memory>

#include "../online/fixture.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "hud/chat_box.hpp"
#include "hud/connection_box.hpp"
#include "hud/hud.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "ui/ui_manager.hpp"
#include "unit/offline/offline_fixture.hpp"
#include "unit/windows/window_scene.hpp"
#include "windows/pet_card.hpp"
#include "windows/windows.hpp"
#include "world/world3d_view.hpp"

using eng::Json;
using tol::Game;
using tol::Launch;
using tol::NetWorld;
using tol::PetWindow;
using tol::testing::find_button;

namespace {

tol::PetCard* find_card(eng::Node* n, const std::string& id) {
    for (eng::Node* c : n->get_children()) {
        if (auto* k = dynamic_cast<tol::PetCard*>(c); k && k->e && k->e->id == id) return k;
        if (tol::PetCard* k = find_card(c, id)) return k;
    }
    return nullptr;
}

const char* ROSTER = R"({"pets": {
  "list": [
    {"id": "t", "sp": "moss_pup", "star": 1, "lvl": 4, "skills": ["gnaw:1", ""]},
    {"id": "d1", "sp": "moss_pup", "star": 1, "lvl": 2, "skills": ["gnaw:1", ""]},
    {"id": "b", "sp": "spark_drone", "star": 3, "lvl": 8, "skills": ["arc_zap:1", ""]}
  ],
  "active": "", "cores": 15, "books": {"book_gnaw_1": 1}}})";

class PetsOnline : public onlinenet::OnlineNetTest {
  protected:
    void SetUp() override {
        opts.snapshot_hz = 0;
        OnlineNetTest::SetUp();
        onlinenet::use_wall_clock_for_logins();
        server.set_scenario(ROSTER);
    }
    void TearDown() override {
        if (game) {
            world->shutdown();
            driver->tree().set_current_scene(std::make_unique<eng::Node>("empty"), "empty");
            driver->step(2);
        }
        OnlineNetTest::TearDown();
    }
    void join(const std::string& map) {
        Launch::debug_build = false;
        Launch::set_user_args({"--user=alice", "--map=" + map});
        tol::ChatBox::history.clear();
        game = static_cast<Game*>(driver->tree().set_current_scene(std::make_unique<Game>(), "main"));
        ASSERT_TRUE(game->net_world);
        world = game->net_world.get();
        ASSERT_TRUE(run_until([&] {
            server.tick();
            return world->is_online() && world->_have_spawn && world->pet_roster_n > 0;
        })) << game->hud->net_box->text();
        game->hud->ui->open("pets");
        driver->step(2);
        w = dynamic_cast<PetWindow*>(game->hud->ui->get_window_node("pets"));
        ASSERT_NE(w, nullptr);
    }
    // The window on a tab with a pet selected, drawn afresh.
    void show(int tab, const std::string& id) {
        w->sel_id = id;
        w->show_tab(tab);
        w->refresh();
    }
    void confirm(const std::string& button) {
        eng::Button* b = find_button(w->page(), button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_FALSE(b->is_disabled()) << button;
        b->pressed.emit();
        ASSERT_TRUE(w->asking());
        w->confirm();
    }
    // Waits for the roster after the request just sent.
    bool answered() {
        const int before = world->pet_roster_n;
        return run_until([&] { return world->pet_roster_n > before; });
    }
    const Json* pet(const std::string& id) {
        for (const Json& p : world->pet_roster["list"])
            if (eng::jstr(p, "id") == id) return &p;
        return nullptr;
    }
    void frame(double dt) override { driver->step(1, dt); }

    tol::testing::MapFiles maps;
    eng::LogCapture log;
    std::unique_ptr<eng::HeadlessDriver> driver = std::make_unique<eng::HeadlessDriver>();
    Game* game = nullptr;
    NetWorld* world = nullptr;
    PetWindow* w = nullptr;
};

TEST_F(PetsOnline, SummonMarksTheCard) {
    maps.add("alpha", R"({"size": [600, 600]})");
    join("alpha");
    show(PetWindow::DETAILS, "b");
    find_button(w->page(), "Summon")->pressed.emit();
    ASSERT_TRUE(answered());
    EXPECT_EQ(eng::jstr(world->pet_roster, "active"), "b");
    driver->step(1);
    ASSERT_NE(find_button(w->page(), "Dismiss"), nullptr) << "the roster redrew the window";
    w->show_tab(PetWindow::ROSTER);
    ASSERT_NE(find_card(w->page(), "b"), nullptr);
    EXPECT_TRUE(find_card(w->page(), "b")->active);
    EXPECT_FALSE(find_card(w->page(), "t")->active);
}

TEST_F(PetsOnline, MergingWithADuplicateRaisesTheStarAndRemovesIt) {
    maps.add("alpha", R"({"size": [600, 600]})");
    join("alpha");
    server.set_credits(world->my_uid(), 1200);
    ASSERT_TRUE(run_until([&] { return game->credits == 1200; }));
    show(PetWindow::MERGE, "t");
    find_button(w->page(), "Moss Pup   1*   Lv 2")->set_pressed(true);
    confirm("Merge  ->  2 stars");
    ASSERT_TRUE(answered());
    ASSERT_NE(pet("t"), nullptr);
    EXPECT_EQ(eng::jint(*pet("t"), "star"), 2);
    EXPECT_EQ(pet("d1"), nullptr);
    EXPECT_TRUE(w->picks.empty());
    ASSERT_TRUE(run_until([&] { return game->credits == 200; }));
}

TEST_F(PetsOnline, ABookFillsSlotTwo) {
    maps.add("alpha", R"({"size": [600, 600]})");
    join("alpha");
    show(PetWindow::SKILLS, "b");
    confirm("Learn");
    ASSERT_TRUE(answered());
    EXPECT_EQ((*pet("b"))["skills"], Json({"arc_zap:1", "gnaw:1"}));
    EXPECT_EQ(eng::jint(world->pet_roster["books"], "book_gnaw_1"), 0);
    driver->step(1);
    EXPECT_EQ(find_button(w->page(), "Learn"), nullptr) << "no book left to teach";
}

TEST_F(PetsOnline, APurchaseAtTheAsterraPetKeeper) {
    maps.add(
        "asterra",
        R"({"size": [600, 600], "npcs": [{"id": "pet_keeper", "role": "pet keeper", "pos": [10, 10]}]})");
    join("asterra");
    server.set_credits(world->my_uid(), 1000);
    ASSERT_TRUE(run_until([&] { return game->credits == 1000; }));
    game->player->set_position(tol::World3DView::to_2d({10.0f, 0.0f, 12.0f}));
    show(PetWindow::SKILLS, "b");
    confirm("Buy 800");
    ASSERT_TRUE(answered());
    EXPECT_EQ(eng::jint(world->pet_roster["books"], "book_gnaw_1"), 2);
    ASSERT_TRUE(run_until([&] { return game->credits == 200; }));
}

TEST_F(PetsOnline, ARefusedRequestSaysWhyAndChangesNothing) {
    maps.add("alpha", R"({"size": [600, 600]})");
    join("alpha");
    world->pet_summon("t");
    ASSERT_TRUE(answered());
    world->pet_cmd({{"salvage", "t"}});
    ASSERT_TRUE(answered());
    EXPECT_NE(pet("t"), nullptr);
    EXPECT_EQ(eng::jint(world->pet_roster, "cores"), 15);
    EXPECT_EQ(game->hud->msg->text(), "Summoned pets cannot be salvaged");
}

} // namespace
