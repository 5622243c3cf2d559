// The test server's zone world seen by two connections in one zone: the
// join's full snapshot and hero record, `u` only on a hero's first
// appearance to a viewer, changed keys only between full snapshots, moves
// shown to the other, departures in `gp`, and paused snapshots.
#include "fixture.hpp"

#include "net/net_client.hpp"

using namespace onlinenet;

namespace {

class NetWorldTestServer : public OnlineNetTest {
  protected:
    void SetUp() override {
        opts.snapshot_hz = 0;
        opts.full_every = 3;
        OnlineNetTest::SetUp();
    }
    // The snapshots a peer got since it was last cleared, after one more round.
    std::vector<eng::Json> round(Peer& p) {
        const std::size_t before = p.got.size();
        server.tick();
        EXPECT_TRUE(run_until([&] { return p.got.size() > before; }));
        std::vector<eng::Json> out;
        for (std::size_t i = before; i < p.got.size(); ++i)
            if (p.got[i].first == 101) out.push_back(p.got[i].second);
        return out;
    }
    Peer a, b;
};

TEST_F(NetWorldTestServer, SnapshotsBetweenTwoHeroes) {
    join(a, "Ava");
    // The join: a full snapshot with the own entry, then the hero record.
    ASSERT_EQ(a.got[0].first, 101);
    const eng::Json& first = a.got[0].second;
    EXPECT_EQ(eng::jint(first, "full"), 1);
    ASSERT_EQ(first["p"].size(), 1u);
    const eng::Json own = first["p"].begin().value();
    EXPECT_EQ(eng::jstr(own, "u"), a.net->user_id);
    for (const char* k : {"x", "y", "hp", "mhp", "n", "pv", "look"})
        EXPECT_TRUE(eng::jhas(own, k)) << k;
    EXPECT_EQ(eng::jstr(own, "n"), "Ava");
    EXPECT_EQ(a.got[1].first, 105);
    EXPECT_EQ(eng::jint(a.got[1].second, "credits"), 0);
    EXPECT_TRUE(eng::jget(a.got[1].second, "bag").is_array());

    join(b, "Bo");
    const std::string sid_a = first["p"].begin().key();
    // A's second snapshot: only B, new to A, whole and with its u.
    std::vector<eng::Json> s = round(a);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(eng::jint(s[0], "full"), 0);
    ASSERT_EQ(s[0]["p"].size(), 1u);
    EXPECT_FALSE(s[0]["p"].contains(sid_a)); // nothing of A changed
    const eng::Json bo = s[0]["p"].begin().value();
    EXPECT_EQ(eng::jstr(bo, "u"), b.net->user_id);
    EXPECT_EQ(eng::jstr(bo, "n"), "Bo");

    // B moves: A sees the changed keys only, without u.
    b.net->send(1, {{"x", 300.5}, {"y", 90.0}, {"f", -1}, {"m", 1}});
    ASSERT_TRUE(run_until([&] { return server.match_data().size() >= 1; }));
    s = round(a);
    ASSERT_EQ(s.size(), 1u);
    const std::string sid_b = s[0]["p"].begin().key();
    EXPECT_EQ(s[0]["p"][sid_b], (eng::Json{{"x", 300.5}, {"f", -1}, {"m", 1}, {"y", 90.0}}));
    // The third snapshot to A is full again (every 3rd), still without u.
    s = round(a);
    EXPECT_EQ(eng::jint(s[0], "full"), 1);
    EXPECT_EQ(s[0]["p"].size(), 2u);
    EXPECT_FALSE(eng::jhas(s[0]["p"][sid_b], "u"));
    EXPECT_DOUBLE_EQ(eng::jnum(s[0]["p"][sid_b], "x"), 300.5);

    // B leaves: its session id in gp.
    b.net->stop();
    ASSERT_TRUE(run_until([&] { return server.socket_count() == 1; }));
    s = round(a);
    EXPECT_EQ(eng::jget(s[0], "gp"), eng::Json::array({sid_b}));

    // Paused: no snapshot reaches A, the other rounds go on.
    server.pause_snapshots(a.net->user_id);
    const std::size_t before = a.got.size();
    server.tick();
    pump(0.2);
    EXPECT_EQ(a.got.size(), before);
    server.pause_snapshots(a.net->user_id, false);
    EXPECT_EQ(round(a).size(), 1u);
}

} // namespace
