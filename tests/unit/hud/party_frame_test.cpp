// PartyFrame: rows from the party record, kept and fresh bars, names and
// locations, the Leave button's margin and row taps.
#include <gtest/gtest.h>

#include "hud/party_frame.hpp"
#include "hud_fixture.hpp"
#include "net/net_client.hpp"
#include "net/remote_player.hpp"

using tol::PartyFrame;
using tol::testing::FakeWorld;
using tol::testing::HudRun;

namespace {

// Builds one entry of the record's member list. The defaults describe an online member, so a test
// names only what it cares about.
eng::Json member(const std::string& u, const std::string& n, const std::string& m = "", bool on = true) {
    return {{"u", u}, {"n", n}, {"m", m}, {"on", on}};
}

// HudRun is built first, so the HUD already exists when the constructor goes online. The client's
// user_id is what the frame compares with the record to leave the player out, so it has to be set
// before a party is given.
struct PartyRun : HudRun {
    PartyRun() {
        world = go_online();
        client = world->add<tol::NetClient>();
        client->user_id = "u-me";
        world->net = client;
        frame = hud()->party_frame;
    }
    // Takes a point local to the frame, so the tests need not know where on the screen the frame
    // stands.
    void press(glm::vec2 local) { driver.click(frame->global_position() + local); }
    FakeWorld* world = nullptr;
    tol::NetClient* client = nullptr;
    PartyFrame* frame = nullptr;
};

} // namespace

TEST(PartyFrame, RowsComeFromTheRecordWithoutThePlayer) {
    PartyRun r;
    PartyFrame* f = r.frame;
    EXPECT_FALSE(f->is_visible());
    eng::Json six = {{"id", "p1"}, {"leader", "u-b"}, {"members", eng::Json::array()}};
    // Six members come in and four rows come out: u-me is left out as the player, and u-e is
    // dropped because the rows stop at four. Order is kept, which puts the leader u-b at index 1.
    for (const char* u : {"u-a", "u-me", "u-b", "u-c", "u-d", "u-e"})
        six["members"].push_back(member(u, std::string("N") + u));
    f->set_party(six);
    ASSERT_EQ(f->rows().size(), 4u);
    EXPECT_EQ(f->rows()[0].u, "u-a");
    EXPECT_EQ(f->rows()[3].u, "u-d");
    EXPECT_TRUE(f->rows()[1].leader);
    EXPECT_FALSE(f->rows()[0].leader);
    EXPECT_TRUE(f->is_visible());
    // A header of 13 units plus four rows of 15 gives a height of 73, so the frame grows with its
    // rows.
    EXPECT_EQ(f->size(), glm::vec2(112, 13 + 4 * 15));
    EXPECT_EQ(f->position(), glm::vec2(8, 98));

    // The members stay in the record, so the change of id alone has to empty the rows.
    six["id"] = "";
    f->set_party(six);
    EXPECT_TRUE(f->rows().empty());
    EXPECT_FALSE(f->is_visible());
    // A party of the player alone leaves no row to show, so the frame hides.
    f->set_party({{"id", "p1"}, {"members", {member("u-me", "Me")}}});
    EXPECT_FALSE(f->is_visible());
    // A member list of the wrong type must count as no rows instead of raising an error.
    f->set_party({{"id", "p1"}, {"members", "nonsense"}});
    EXPECT_FALSE(f->is_visible());
    f->set_party({{"id", "p1"}, {"members", {{{"u", "u-x"}}}}});
    ASSERT_EQ(f->rows().size(), 1u);
    EXPECT_EQ(f->rows()[0].n, "?");
    EXPECT_FALSE(f->rows()[0].on);
}

TEST(PartyFrame, AStayingMemberKeepsItsBarAndARejoinGetsAFreshOne) {
    PartyRun r;
    PartyFrame* f = r.frame;
    const eng::Json both = {{"id", "p1"}, {"members", {member("u-a", "A"), member("u-b", "B")}}};
    f->set_party(both);
    ASSERT_NE(f->bar_of("u-a"), nullptr);
    // bar_of hands out a const pointer, so the cast is needed to set a value that differs from a
    // fresh bar's. The bar is looked up again each time, because set_party drops the bars of
    // members who left.
    const_cast<tol::HpBar*>(f->bar_of("u-a"))->set_value(0.25);
    const_cast<tol::HpBar*>(f->bar_of("u-b"))->set_value(0.25);
    f->set_party({{"id", "p1"}, {"members", {member("u-a", "A")}}});
    EXPECT_EQ(f->bar_of("u-b"), nullptr);
    f->set_party(both);
    // u-a was in all three records and keeps 0.25, while u-b missed one and starts again with a
    // full bar.
    EXPECT_DOUBLE_EQ(f->bar_of("u-a")->target(), 0.25);
    EXPECT_DOUBLE_EQ(f->bar_of("u-b")->target(), 1.0);
}

TEST(PartyFrame, NamesAndLocations) {
    // 17 letters are cut to the first 15 plus a dot, 16 in all; a name of exactly 16 letters fits
    // and stays whole.
    EXPECT_EQ(PartyFrame::short_name("ABCDEFGHIJKLMNOPQ"), "ABCDEFGHIJKLMNO.");
    EXPECT_EQ(PartyFrame::short_name("ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKLMNOP");
    const struct {
        const char* map;
        bool on;
        const char* want;
    } table[] = {
        {"crucible", true, "Crucible"},       {"zyrath4", true, "Zyrath-4"},
        {"frost_reach", true, "Frost Reach"}, {"", true, "away"},
        {"crucible", false, "offline"},
    };
    // Being offline wins over the map, as the last row shows with a map that would otherwise be
    // named.
    for (const auto& row : table)
        EXPECT_EQ(PartyFrame::location({"u", "n", row.map, row.on, false}), row.want) << row.map;
}

TEST(PartyFrame, AMemberInViewDrivesItsBar) {
    PartyRun r;
    auto* p = r.world->add<tol::RemotePlayer>();
    p->hp = 150.0, p->max_hp = 600.0;
    // Only u-a is among the world's players, so only its bar gets a value: 150 / 600 = 0.25. The
    // bar of u-b stays full, and its row shows a map name instead.
    r.world->players["u-a"] = p;
    r.frame->set_party(
        {{"id", "p1"}, {"members", {member("u-a", "A", "alpha"), member("u-b", "B", "crucible")}}});
    r.driver.step(2);
    EXPECT_DOUBLE_EQ(r.frame->bar_of("u-a")->target(), 0.25);
    EXPECT_DOUBLE_EQ(r.frame->bar_of("u-b")->target(), 1.0);
    r.draw();
    EXPECT_EQ(HudRun::texts(*r.frame, "Crucible").size(), 1u);
    EXPECT_TRUE(HudRun::texts(*r.frame, "Alpha").empty());
}

TEST(PartyFrame, LeaveHasAMarginAndSendsOnlyWhileJoined) {
    PartyRun r;
    r.frame->set_party({{"id", "p1"}, {"members", {member("u-a", "A")}}});
    r.driver.step(1);
    // The point lies 2.5 units left of the button's own rectangle and must still count as a press
    // on it.
    r.press({PartyFrame::LEAVE.position.x - 2.5f, 5.0f});
    EXPECT_EQ(r.world->sends, std::vector<std::string>{"leave"});
    r.press({40.0f, 5.0f}); // the header away from Leave
    r.world->online = false;
    r.press({100.0f, 12.5f});
    // Comparing the whole list shows that neither the tap on the header nor the one made offline
    // added a second request.
    EXPECT_EQ(r.world->sends, std::vector<std::string>{"leave"});
}
