// The own hero's record from the server, the trade messages and the click
// that picks another hero, on a headless main scene.
#include <gtest/gtest.h>

#include "audio/sound.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/control.hpp"
#include "figures/paper_doll.hpp"
#include "figures/paper_doll_vp.hpp"
#include "net/remote_player.hpp"
#include "net_world_fixture.hpp"
#include "rules/class_data.hpp"
#include "scene/launch.hpp"

using eng::Json;

namespace {

// The cases send hero records (op 105) and trade messages (op 108), or press the mouse near
// another hero, and then read the world, the figure, the launch arguments, the sounds and the
// signals. One fixture serves all three groups through aliases. It creates the sound player before
// the session and sends a snapshot with u-me after the join, so the own hero is in place when a
// record arrives. Where a handler sets several things before it signals, the listener itself
// checks what is already set at that moment.
class OnlineHero : public tol::testing::NetWorldFixture {
  protected:
    void SetUp() override {
        tol::Sound::create(driver.tree(), {});
        start({"--user=ace", "--map=alpha"});
        join("u-me");
        snapshot({{"full", 1}, {"p", {{"s-me", {{"u", "u-me"}, {"x", 0}, {"y", 0}}}}}});
    }
    void recv(std::int64_t op, const Json& d) { net->received.emit(op, d); }
};

using HeroRecord = OnlineHero;
using TradeState = OnlineHero;
using ClickPick = OnlineHero;

TEST_F(HeroRecord, AppliesTheRecordInOrder) {
    int bag_signals = 0;
    std::size_t bag_seen = 0;
    // The listener runs inside the handler, so it sees the state at the moment of the signal. A
    // bag announced too early would show up here as a wrong size or old credits.
    world->bag_changed.connect([&] {
        ++bag_signals;
        bag_seen = world->bag.size();
        // The figure and the credits are set by the time the bag is announced.
        EXPECT_EQ(game->credits, 420);
    });
    // Taken from the class table, so it is a name the record handler accepts.
    const std::string other = tol::ClassData::order().back();
    recv(105, {{"credits", 420},
               {"lvl", 9},
               {"xp", 30},
               {"xpn", 200},
               {"race", "zyra"},
               {"helm", false},
               {"gear", {{"chest", {{"set", "nova"}, {"tier", 3}}}}},
               {"weapon", {{"tier", 4}, {"forge", 2}, {"o", "atk:2"}}},
               {"kit", false},
               {"cls", other},
               {"sk", {{"a", 3}, {"b", true}, {"c", false}, {"d", 0}}},
               {"bag", {{{"id", "i1"}}, {{"id", "i2"}}}}});
    EXPECT_EQ(eng::jint(world->hero, "credits"), 420);
    EXPECT_EQ(world->quests->level, 9);
    // The pointer is used again after the second record, which relies on a record changing the
    // figure in place.
    tol::PaperDoll* doll = game->player->doll.get();
    ASSERT_TRUE(doll);
    EXPECT_EQ(doll->race, "zyra");
    EXPECT_FALSE(doll->show_helmet);
    EXPECT_EQ(doll->weapon_tier, 4);
    EXPECT_EQ(doll->forge, 2);
    EXPECT_EQ(doll->weapon_opts, "atk:2");
    EXPECT_EQ(eng::jstr(eng::jget(doll->gear, "chest"), "set"), "nova");
    // Only this kind of figure has the unarmed flag, so the check is skipped for another kind. A
    // kit of false sets it.
    if (auto* vp = dynamic_cast<tol::PaperDollVP*>(doll)) {
        EXPECT_TRUE(vp->unarmed);
    }
    EXPECT_EQ(game->player->cls, other);
    // Ranks may come as numbers or as booleans: 3 stays 3 and true becomes 1, while false and 0
    // leave no entry at all.
    EXPECT_EQ(game->player->ranks, (std::map<std::string, int>{{"a", 3}, {"b", 1}}));
    EXPECT_TRUE(game->player->known.contains("a"));
    EXPECT_FALSE(game->player->known.contains("c"));
    EXPECT_EQ(bag_signals, 1);
    EXPECT_EQ(bag_seen, 2u);

    // A foreign class keeps the class; a missing bag empties it and still announces it; kit missing arms.
    world->bag_changed.disconnect_all();
    world->bag_changed.connect([&] { ++bag_signals; });
    recv(105, {{"credits", 420}, {"cls", "no-such-class"}});
    EXPECT_EQ(game->player->cls, other);
    EXPECT_TRUE(world->bag.empty());
    EXPECT_EQ(bag_signals, 2);
    // The missing race goes back to terran; the zyra of the record before is not kept.
    EXPECT_EQ(doll->race, "terran");
    if (auto* vp = dynamic_cast<tol::PaperDollVP*>(doll)) {
        EXPECT_FALSE(vp->unarmed);
    }
    EXPECT_EQ(game->credits, 420);
}

TEST_F(HeroRecord, RewritesTheLookWishOfLaterJoins) {
    tol::Launch::extra = {"--map=alpha", "--race=terran", "--class=blade"};
    const std::string other = tol::ClassData::order().back();
    recv(105, {{"race", "zyra"}, {"cls", other}});
    // Values are replaced where they stand: the order stays the same and --map= is untouched.
    EXPECT_EQ(tol::Launch::extra,
              (std::vector<std::string>{"--map=alpha", "--race=zyra", "--class=" + other}));
    // A foreign class leaves --class= as it is; arguments not in extra are never added.
    tol::Launch::extra = {"--class=blade"};
    recv(105, {{"race", "zyra"}, {"cls", "no-such-class"}});
    EXPECT_EQ(tol::Launch::extra, (std::vector<std::string>{"--class=blade"}));
    // The list is static, so arguments left here would reach the next case.
    tol::Launch::extra.clear();
}

TEST_F(HeroRecord, ItemLabel) {
    EXPECT_EQ(NetWorld::item_label({{"tier", 3}, {"set", "vanguard"}, {"slot", "chest"}}),
              "T3 Vanguard chest");
    // Missing fields do not fail: the tier counts as 1, and the set and the slot each become a
    // question mark.
    EXPECT_EQ(NetWorld::item_label(Json::object()), "T1 ? ?");
}

TEST_F(TradeState, Phases) {
    std::vector<Json> got;
    world->trade_changed.connect([&](const Json& r) { got.push_back(r); });
    tol::Sound* s = tol::Sound::get();
    ASSERT_TRUE(s);

    // Plants a name that no handler in this case asks for, so finding it again proves silence.
    s->ui("none");
    // A request whose with equals this uid is taken as the echo of the own one. The request from
    // u-c does not match and therefore sounds.
    world->pending_trade_to = "u-b";
    recv(108, {{"phase", "request"}, {"with", "u-b"}});
    EXPECT_EQ(s->last_ui(), "none"); // the echo of the own request
    recv(108, {{"phase", "request"}, {"with", "u-c"}});
    EXPECT_EQ(s->last_ui(), "notify");
    recv(108, {{"phase", "open"}, {"with", "u-c"}});
    EXPECT_EQ(eng::jstr(world->trade, "phase"), "open");

    recv(108, {{"phase", "cancelled"}, {"with", "u-c"}});
    EXPECT_TRUE(world->trade.empty());
    EXPECT_TRUE(world->pending_trade_to.empty());
    EXPECT_EQ(s->last_ui(), "close");
    EXPECT_EQ(message(), "Trade cancelled");
    // Four messages gave four signals, so the silent echo was passed on as well.
    ASSERT_EQ(got.size(), 4u);
    // Listeners still receive the cancelled record, although world->trade itself is emptied.
    EXPECT_EQ(eng::jstr(got.back(), "phase"), "cancelled");

    recv(108, {{"phase", "done"}});
    EXPECT_EQ(s->last_ui(), "trade_done");
    EXPECT_EQ(message(), "Trade complete!");
    EXPECT_TRUE(world->trade.empty());
}

TEST_F(ClickPick, NearestHeroWithin16px) {
    snapshot({{"p", {{"s-b", {{"u", "u-b"}, {"x", 100}, {"y", 100}, {"n", "Bee"}}}}}});
    ASSERT_TRUE(world->players.count("u-b"));
    // Distance is measured from a point 16 above the hero's position, not from the position
    // itself.
    const glm::vec2 pick = world->players["u-b"]->global_position() + glm::vec2(0, -16);
    EXPECT_EQ(world->pick_player(pick + glm::vec2(15, 0)), world->players["u-b"].get());
    // The limit is exclusive: 15 away still picks the hero, exactly 16 does not.
    EXPECT_EQ(world->pick_player(pick + glm::vec2(0, 16)), nullptr);
}

TEST_F(ClickPick, AnUnhandledPressOpensTheMenu) {
    snapshot({{"p", {{"s-b", {{"u", "u-b"}, {"x", 60}, {"y", 30}, {"n", "Bee"}}}}}});
    ASSERT_TRUE(world->players.count("u-b"));
    seconds(0.5);
    std::string uid, name;
    world->player_picked.connect([&](const std::string& u, const std::string& n) {
        uid = u;
        name = n;
    });
    eng::Node2D* layer = game->world.get();
    // The mouse works in screen coordinates and heroes in world ones. The third component of 1
    // makes the view's offset count in the conversion.
    auto screen = [&](glm::vec2 p) {
        return glm::vec2(layer->get_global_transform_with_canvas() * glm::vec3(p, 1));
    };
    const glm::vec2 pick = world->players["u-b"]->global_position() + glm::vec2(0, -16);
    // A press 40 below the pick point is well outside the 16 and must not pick anyone.
    driver.mouse_button(screen(pick + glm::vec2(0, 40)), eng::MOUSE_LEFT, true);
    driver.mouse_button(screen(pick + glm::vec2(0, 40)), eng::MOUSE_LEFT, false);
    EXPECT_TRUE(uid.empty());
    driver.mouse_button(screen(pick + glm::vec2(3, 0)), eng::MOUSE_LEFT, true);
    driver.mouse_button(screen(pick + glm::vec2(3, 0)), eng::MOUSE_LEFT, false);
    EXPECT_EQ(uid, "u-b");
    EXPECT_EQ(name, "Bee");

    // A press that an interface element took is no pick.
    uid.clear();
    // The press below repeats the point that has just picked u-b. The only change is this cover,
    // whose STOP filter takes the press before it counts as unhandled.
    auto* cover = game->hud->add<eng::Control>("Cover");
    cover->set_mouse_filter(eng::MouseFilter::STOP);
    cover->set_position({0, 0});
    cover->set_size({4000, 4000});
    driver.mouse_button(screen(pick + glm::vec2(3, 0)), eng::MOUSE_LEFT, true);
    EXPECT_TRUE(uid.empty());
}

} // namespace
