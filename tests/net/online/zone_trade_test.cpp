// The test server's trades between two heroes of one zone (ops 8 to 13,
// answered with op 108 to both), the start kit they trade with, and player
// reports (op 45 answered with op 145).
#include "fixture.hpp"

#include "net/net_client.hpp"

using namespace onlinenet;
using tol::NetClient;

namespace {

// Two connected heroes, each with a log of what its connection received. The tests mostly drive a
// trade through both(), which returns once each side has a fresh trade record, then read the
// newest record of either side. Work that gives no trade record to both sides is sent directly and
// waited for by hand.
class ZoneTrade : public OnlineNetTest {
  protected:
    void SetUp() override {
        opts.snapshot_hz = 0;
        opts.start_kit = true;
        OnlineNetTest::SetUp();
        join(a, "Ava");
        join(b, "Bo");
    }
    struct Peer {
        NetClient* net = nullptr;
        std::vector<std::pair<std::int64_t, eng::Json>> got;
        std::string uid() const { return net->user_id; }
        // The last message of an op, {} before one.
        eng::Json last(std::int64_t op) const {
            // Searched from the back so the newest message wins. The result is a copy, so it stays
            // valid while got grows.
            for (auto it = got.rbegin(); it != got.rend(); ++it)
                if (it->first == op) return it->second;
            return eng::Json::object();
        }
        int count(std::int64_t op) const {
            return int(std::count_if(got.begin(), got.end(), [op](const auto& m) { return m.first == op; }));
        }
    };
    void join(Peer& p, const std::string& name) {
        p.net = tree.root()->add_child(std::make_unique<NetClient>());
        p.net->device_login = true;
        p.net->map_id = "alpha";
        // The handler keeps this address for as long as messages arrive, so a Peer must stay where
        // it is; a and b do, being fixture members.
        Peer* pp = &p;
        p.net->received.connect([pp](std::int64_t op, const eng::Json& d) { pp->got.push_back({op, d}); });
        p.net->start(name);
        // Waiting for the hero record, not only for the connection, lets tests read the bag and
        // credits at once.
        ASSERT_TRUE(run_until([&] { return p.net->is_online && p.count(105) >= 1; })) << name;
    }
    // Sends and waits until both peers got one more trade record.
    void both(Peer& from, std::int64_t op, const eng::Json& d) {
        // Counted before sending, so a record left from an earlier step cannot end the wait.
        const int na = a.count(108), nb = b.count(108);
        from.net->send(op, d);
        ASSERT_TRUE(run_until([&] { return a.count(108) > na && b.count(108) > nb; }))
            << op << " " << d.dump();
    }
    std::string first_item(const Peer& p) const { return eng::jstr(p.last(105)["bag"][0], "id"); }
    Peer a, b;
};

} // namespace

TEST_F(ZoneTrade, StartKitAndAFullTradeMovesCreditsAndItems) {
    const eng::Json kit = a.last(105);
    EXPECT_EQ(eng::jint(kit, "credits"), 500);
    ASSERT_EQ(kit["bag"].size(), 3u);
    // Taken before trading, since the bag in the newest record changes once the trade is done.
    const std::string ia = first_item(a), ib = first_item(b);
    // With equal ids the bag checks at the end could not tell whose item moved.
    EXPECT_NE(ia, ib);

    both(a, 8, {{"to", b.uid()}});
    EXPECT_EQ(eng::jstr(a.last(108), "phase"), "request");
    EXPECT_EQ(eng::jstr(a.last(108), "with"), b.uid());
    EXPECT_EQ(eng::jstr(b.last(108), "with"), a.uid());
    EXPECT_EQ(eng::jstr(b.last(108), "with_name"), "Ava");
    both(b, 9, {{"from", a.uid()}, {"ok", true}});
    EXPECT_EQ(eng::jstr(a.last(108), "phase"), "open");

    both(a, 10, {{"credits", 120}, {"items", {ia}}});
    EXPECT_EQ(b.last(108)["theirs"]["credits"], 120);
    EXPECT_EQ(eng::jstr(b.last(108)["theirs"]["items"][0], "id"), ia);
    EXPECT_EQ(eng::jstr(a.last(108)["mine"]["items"][0], "id"), ia);
    // Offers the bag or the purse cannot cover leave the trade as it was.
    both(b, 10, {{"credits", 501}, {"items", eng::Json::array()}});
    // 501 is one more than the 500 Bo owns. The refusal still sends a record to both, so both()
    // returns, and his offer stays at 0.
    EXPECT_EQ(b.last(108)["mine"]["credits"], 0);
    // Bo offers Ava's item, which is not in his bag.
    both(b, 10, {{"credits", 0}, {"items", {ia}}});
    EXPECT_TRUE(b.last(108)["mine"]["items"].empty());
    both(b, 10, {{"credits", 30}, {"items", {ib}}});

    // A change of offer clears both locks.
    both(a, 11, eng::Json::object());
    // The pair is ordered by viewer, own lock first: Ava's lock reads true, false to her and
    // false, true to Bo.
    EXPECT_EQ(a.last(108)["locked"], eng::Json::array({true, false}));
    EXPECT_EQ(b.last(108)["locked"], eng::Json::array({false, true}));
    both(b, 10, {{"credits", 40}, {"items", {ib}}});
    EXPECT_EQ(a.last(108)["locked"], eng::Json::array({false, false}));
    // Ava locks a second time because Bo's new offer cleared her first lock.
    both(a, 11, eng::Json::object());
    both(b, 11, eng::Json::object());
    EXPECT_EQ(eng::jstr(a.last(108), "phase"), "confirm");
    both(a, 12, eng::Json::object());
    EXPECT_EQ(eng::jstr(b.last(108), "phase"), "confirm");
    // One confirmation leaves the phase alone; this pair is also ordered own side first.
    EXPECT_EQ(b.last(108)["confirmed"], eng::Json::array({false, true}));
    // Counted before the last confirmation, as the new hero records may already arrive while
    // both() waits.
    const int ra = a.count(105), rb = b.count(105);
    both(b, 12, eng::Json::object());
    EXPECT_EQ(eng::jstr(a.last(108), "phase"), "done");
    EXPECT_EQ(eng::jstr(b.last(108), "phase"), "done");
    ASSERT_TRUE(run_until([&] { return a.count(105) > ra && b.count(105) > rb; }));

    // Only the final offers count: Ava ends with 420 and Bo with 580, still 1000 together. Bo's
    // replaced offer of 30 leaves no trace.
    EXPECT_EQ(server.credits(a.uid()), 500 - 120 + 40);
    EXPECT_EQ(server.credits(b.uid()), 500 - 40 + 120);
    auto has = [](const eng::Json& rec, const std::string& id) {
        for (const eng::Json& it : rec["bag"])
            if (eng::jstr(it, "id") == id) return true;
        return false;
    };
    EXPECT_TRUE(has(a.last(105), ib));
    EXPECT_FALSE(has(a.last(105), ia));
    EXPECT_TRUE(has(b.last(105), ia));
    EXPECT_FALSE(has(b.last(105), ib));
    // Over: a lock now is answered by nobody.
    const int n = a.count(108);
    a.net->send(11, eng::Json::object());
    // Silence gives nothing to wait for, so a fixed time passes before the count is compared.
    pump(0.3);
    EXPECT_EQ(a.count(108), n);
}

TEST_F(ZoneTrade, DeclineCancelAndDisconnectEndTheTrade) {
    both(a, 8, {{"to", b.uid()}});
    both(b, 9, {{"from", a.uid()}, {"ok", false}});
    EXPECT_EQ(eng::jstr(a.last(108), "phase"), "cancelled");

    both(b, 8, {{"to", a.uid()}});
    // Asking someone already in a trade, or oneself, gets nothing.
    const int n = a.count(108);
    // Ava is both the asker and already in Bo's pending request, which survives this: she accepts
    // it next.
    a.net->send(8, {{"to", a.uid()}});
    pump(0.3);
    EXPECT_EQ(a.count(108), n);
    both(a, 9, {{"from", b.uid()}, {"ok", true}});
    both(a, 10, {{"credits", 10}, {"items", eng::Json::array()}});
    both(b, 13, eng::Json::object());
    EXPECT_EQ(eng::jstr(a.last(108), "phase"), "cancelled");
    // Offered credits stay in the purse until the trade is done, so the cancelled 10 was never
    // taken.
    EXPECT_EQ(server.credits(a.uid()), 500);

    both(a, 8, {{"to", b.uid()}});
    const int before = a.count(108);
    b.net->stop();
    // Bo is gone and gets no more records, so both() would time out; only Ava's count is watched.
    ASSERT_TRUE(run_until([&] { return a.count(108) > before; }));
    EXPECT_EQ(eng::jstr(a.last(108), "phase"), "cancelled");
}

TEST_F(ZoneTrade, ReportsAreKeptAndAnswered) {
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i)
        lines.push_back("[z] Bo: line " + std::to_string(i));
    a.net->send(45,
                {{"report", {{"u", b.uid()}, {"n", "Bo"}, {"r", "spam"}, {"t", "ads"}, {"lines", lines}}}});
    ASSERT_TRUE(run_until([&] { return a.count(145) > 0; }));
    EXPECT_TRUE(eng::jget(a.last(145), "text").is_string());
    const std::vector<eng::Json> kept = server.player_reports();
    ASSERT_EQ(kept.size(), 1u);
    // The message carries no sender, so the server adds it from the connection.
    EXPECT_EQ(eng::jstr(kept[0], "from"), a.uid());
    EXPECT_EQ(eng::jstr(kept[0], "u"), b.uid());
    EXPECT_EQ(eng::jstr(kept[0], "r"), "spam");
    EXPECT_EQ(kept[0]["lines"], eng::Json(lines));
}
