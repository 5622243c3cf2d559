// A fight against the test server over loopback: attacks on a monster hit
// it for everyone in the match, the last hit kills it with its killer named,
// the loot it drops lies beside the killer, and picking it up pays into the
// next hero record.
#include "fixture.hpp"

#include <cmath>
#include <mutex>

#include "net/net_client.hpp"

using namespace onlinenet;
using tol::NetClient;

namespace {

class CombatEventsNet : public OnlineNetTest {
  protected:
    void SetUp() override {
        opts.snapshot_hz = 0;
        opts.full_every = 1;
        opts.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(log_mutex);
            log.push_back(line);
        };
        OnlineNetTest::SetUp();
    }
    bool logged(const std::string& line) {
        std::lock_guard<std::mutex> lock(log_mutex);
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    std::vector<eng::Json> of(std::int64_t op) const {
        std::vector<eng::Json> out;
        for (auto& [o, d] : got)
            if (o == op) out.push_back(d);
        return out;
    }
    std::mutex log_mutex;
    std::vector<std::string> log;
    std::vector<std::pair<std::int64_t, eng::Json>> got;
};

TEST_F(CombatEventsNet, AttacksKillTheMonsterAndItsLootPaysIntoTheHeroRecord) {
    NetClient* net = tree.root()->add_child(std::make_unique<NetClient>());
    net->device_login = true;
    net->map_id = "alpha";
    net->received.connect([this](std::int64_t op, const eng::Json& d) { got.push_back({op, d}); });
    net->start("Ava");
    ASSERT_TRUE(run_until([&] { return net->is_online && !of(105).empty(); }));
    const std::int64_t credits = eng::jint(of(105).back(), "credits");
    const std::string match = net->match_id;
    server.add_monster(match, {"m-x", 130, 80, 60, 60, "skitter", "skitter"});

    for (int i = 0; i < 10 && of(103).empty(); ++i) {
        const std::size_t hits = of(102).size();
        net->send(2, {{"t", "m-x"}});
        ASSERT_TRUE(run_until([&] { return of(102).size() > hits; }));
    }
    ASSERT_EQ(of(103).size(), 1u);
    EXPECT_EQ(eng::jstr(of(103)[0], "by"), net->user_id);
    for (const eng::Json& h : of(102)) {
        EXPECT_EQ(eng::jstr(h, "e"), "m-x");
        EXPECT_EQ(eng::jstr(h, "by"), net->user_id);
        EXPECT_GT(eng::jint(h, "d"), 0);
    }
    EXPECT_GE(of(102).size(), 2u); // 60 hit points take more than one hit
    EXPECT_TRUE(logged("kill m-x " + net->user_id));
    // A dead monster takes no more hits.
    const std::size_t hits = of(102).size();
    net->send(2, {{"t", "m-x"}});

    // The drop in the next snapshot, within 20 px of the killer at (120, 80).
    const std::size_t before = got.size();
    server.tick();
    ASSERT_TRUE(run_until([&] {
        for (std::size_t i = before; i < got.size(); ++i)
            if (got[i].first == 101) return true;
        return false;
    }));
    EXPECT_EQ(of(102).size(), hits);
    std::string drop;
    const eng::Json snap = of(101).back();
    for (auto& [id, l] : eng::jget(snap, "l").items())
        if (std::hypot(eng::jnum(l, "x") - 120, eng::jnum(l, "y") - 80) < 20.0) drop = id;
    ASSERT_FALSE(drop.empty()) << eng::json_dump(snap);
    const std::size_t records = of(105).size();
    net->send(4, {{"id", drop}});
    ASSERT_TRUE(run_until([&] { return of(105).size() > records; }));
    EXPECT_GT(eng::jint(of(105).back(), "credits"), credits);
    EXPECT_TRUE(eng::jget(of(105).back(), "bag").is_array());
}

} // namespace
