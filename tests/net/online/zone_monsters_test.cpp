// The test server's monsters and loot seen by one connection: the seeded
// spawn near the arrival point, entries and departures by view range in
// `ge` and `gl` (and `gp` for heroes), pick-ups only in range that pay into
// the hero record, the hero fields set from outside, and the full cadence.
#include "fixture.hpp"

#include <cmath>

#include "net/net_client.hpp"

using namespace onlinenet;
using tol::NetClient;

namespace {

class ZoneMonsters : public OnlineNetTest {
  protected:
    void SetUp() override {
        opts.snapshot_hz = 0;
        opts.full_every = 1000;
        opts.monsters = 6;
        opts.loot = 3;
        OnlineNetTest::SetUp();
    }
    // The messages of the newest connection go to `got`; an older one's are dropped.
    void join(const std::string& name) {
        net = tree.root()->add_child(std::make_unique<NetClient>());
        net->device_login = true;
        net->map_id = "alpha";
        got.clear();
        NetClient* me = net;
        net->received.connect([this, me](std::int64_t op, const eng::Json& d) {
            if (me == net) got.push_back({op, d});
        });
        net->start(name);
        ASSERT_TRUE(run_until([&] { return net->is_online && got.size() >= 2; })) << name;
    }
    eng::Json round() {
        const std::size_t before = got.size();
        server.tick();
        EXPECT_TRUE(run_until([&] {
            for (std::size_t i = before; i < got.size(); ++i)
                if (got[i].first == 101) return true;
            return false;
        }));
        for (std::size_t i = before; i < got.size(); ++i)
            if (got[i].first == 101) return got[i].second;
        return {};
    }
    void move_to(double x, double y) {
        const std::size_t n = server.match_data().size();
        net->send(1, {{"x", x}, {"y", y}, {"f", 1}, {"m", 0}});
        ASSERT_TRUE(run_until([&] { return server.match_data().size() > n; }));
    }
    NetClient* net = nullptr;
    std::vector<std::pair<std::int64_t, eng::Json>> got;
};

TEST_F(ZoneMonsters, SpawnViewRangeAndPickups) {
    join("Ava");
    const std::string match = net->match_id;
    const eng::Json& first = got[0].second;
    ASSERT_EQ(first["e"].size(), 6u);
    ASSERT_EQ(first["l"].size(), 3u);
    for (auto& [id, m] : first["e"].items()) {
        EXPECT_LE(std::hypot(eng::jnum(m, "x") - 120, eng::jnum(m, "y") - 80), 400.5) << id;
        for (const char* k : {"k", "m", "hp", "mhp"})
            EXPECT_TRUE(eng::jhas(m, k)) << id << " " << k;
    }
    for (auto& [id, l] : first["l"].items())
        EXPECT_LE(std::hypot(eng::jnum(l, "x") - 120, eng::jnum(l, "y") - 80), 30.5) << id;

    // A monster added far away is out of view; moved near it enters, moved
    // away again it leaves in ge. Monsters wander only on the live tick.
    server.add_monster(match, {"m-far", 2000, 80, 40, 90, "gloop", "gloop"});
    EXPECT_FALSE(round()["e"].contains("m-far"));
    server.move_monster(match, "m-far", 300, 80);
    eng::Json s = round();
    ASSERT_TRUE(s["e"].contains("m-far"));
    EXPECT_EQ(eng::jstr(s["e"]["m-far"], "k"), "gloop");
    server.move_monster(match, "m-far", 300, 1100);
    EXPECT_EQ(eng::jget(round(), "ge"), eng::Json::array({"m-far"}));
    server.remove_monster(match, "m-far");
    EXPECT_FALSE(eng::jhas(round(), "ge")); // already gone from this view

    // Loot: a pick-up out of range is refused; in range it pays and goes.
    const tsrv::Drop drop = server.loot(match).front();
    move_to(drop.x + 100, drop.y);
    const std::size_t records = got.size();
    net->send(4, {{"id", drop.id}});
    round();
    EXPECT_EQ(server.loot(match).size(), 3u);
    move_to(drop.x + 10, drop.y);
    net->send(4, {{"id", drop.id}});
    ASSERT_TRUE(run_until([&] { return server.loot(match).size() == 2u; }));
    EXPECT_EQ(server.credits(net->user_id), drop.credits);
    eng::Json record;
    ASSERT_TRUE(run_until([&] {
        for (std::size_t i = records; i < got.size(); ++i)
            if (got[i].first == 105) record = got[i].second;
        return !record.is_null();
    }));
    EXPECT_EQ(eng::jint(record, "credits"), drop.credits);
    EXPECT_EQ(eng::jget(round(), "gl"), eng::Json::array({drop.id}));
    // Moving far leaves the rest of the loot behind.
    move_to(1500, 80);
    EXPECT_EQ(eng::jget(round(), "gl").size(), 2u);
}

TEST_F(ZoneMonsters, HeroFieldsAndHeroesLeavingView) {
    join("Ava");
    const std::string ava_uid = net->user_id;
    join("Bo");
    round();
    server.set_hero(ava_uid, "tm", R"("a")");
    server.set_hero(ava_uid, "pv", "1");
    server.set_hero(ava_uid, "look", R"({"pt":"0.0.2","mt":"1"})");
    eng::Json s = round();
    ASSERT_EQ(s["p"].size(), 1u);
    const eng::Json e = s["p"].begin().value();
    EXPECT_EQ(eng::jstr(e, "tm"), "a");
    EXPECT_EQ(eng::jint(e, "pv"), 1);
    EXPECT_EQ(eng::jstr(e["look"], "pt"), "0.0.2");
    EXPECT_EQ(eng::jstr(e["look"], "mt"), "1");
    EXPECT_TRUE(eng::jhas(e["look"], "race")); // the look's other keys stay
    const std::string ava_sid = s["p"].begin().key();
    // Ava walks out of Bo's view: her session id in gp; back in, whole again.
    server.set_hero(ava_uid, "x", "1500");
    EXPECT_EQ(eng::jget(round(), "gp"), eng::Json::array({ava_sid}));
    server.set_hero(ava_uid, "x", "200");
    s = round();
    ASSERT_TRUE(s["p"].contains(ava_sid));
    EXPECT_TRUE(eng::jhas(s["p"][ava_sid], "n"));
    // The full cadence from outside: every snapshot full.
    server.set_full_every(1);
    EXPECT_EQ(eng::jint(round(), "full"), 1);
    EXPECT_EQ(eng::jint(round(), "full"), 1);
}

} // namespace
