// The test server's chat relay, parties and block lists seen by three
// connections in one zone: who gets a line on each channel, a whisper's echo,
// refusals as server messages, a party made, handed on, kicked and left, a
// member gone offline, and a block list kept by name and user id.
#include "fixture.hpp"

#include "net/net_client.hpp"

using namespace onlinenet;

namespace {

class SocialTestServer : public OnlineNetTest {
  protected:
    void SetUp() override {
        opts.snapshot_hz = 0;
        OnlineNetTest::SetUp();
    }
    void join(Peer& p, const std::string& name, const std::string& race) {
        OnlineNetTest::join(p, name);
        p.net->send(6, {{"race", race}});
        ASSERT_TRUE(run_until([&] { return p.got.size() >= 3; })); // the hero record of the new look
    }
    static std::string uid(const Peer& p) { return p.net->user_id; }
    void join_three() {
        join(ava, "Ava", "terran");
        join(bo, "Bo", "zyra");
        join(mira, "Mira", "terran");
    }
    // Sends, then gives what each peer got of that op until `from` has heard
    // back or, with nothing to wait for, a short while passed.
    void say(Peer& from, std::int64_t op, const eng::Json& d) {
        for (Peer* p : {&ava, &bo, &mira})
            p->got.clear();
        from.net->send(op, d);
        // A probe on the same socket: once its answer is in, the server has
        // handled everything sent before it.
        from.net->send(45, {{"list", true}});
        ASSERT_TRUE(run_until([&] { return !of(from, 145).empty(); }));
        pump(0.1);
    }
    static std::vector<eng::Json> of(const Peer& p, std::int64_t op) {
        std::vector<eng::Json> out;
        for (auto& [o, d] : p.got)
            if (o == op) out.push_back(d);
        return out;
    }
    static std::vector<std::string> texts(const Peer& p) {
        std::vector<std::string> out;
        for (const eng::Json& d : of(p, 114))
            out.push_back(eng::jstr(d, "n") + ">" + eng::jstr(d, "to") + ":" + eng::jstr(d, "t"));
        return out;
    }
    static std::string refusal(const Peer& p) {
        const auto m = of(p, 106);
        return m.empty() ? "" : eng::jstr(m.back(), "t");
    }
    static std::vector<std::string> names(const eng::Json& party) {
        std::vector<std::string> out;
        for (const eng::Json& m : party["members"])
            out.push_back(eng::jstr(m, "n"));
        return out;
    }
    Peer ava, bo, mira;
};

using Lines = std::vector<std::string>;

TEST_F(SocialTestServer, ChatGoesToTheReceiversOfItsChannel) {
    join_three();
    // Zone: everyone in the match, the sender too (its echo is its line).
    say(ava, 17, {{"c", "z"}, {"t", "hello"}});
    for (Peer* p : {&ava, &bo, &mira})
        EXPECT_EQ(texts(*p), Lines{"Ava>:hello"});
    const eng::Json line = of(bo, 114).front();
    EXPECT_EQ(eng::jstr(line, "u"), uid(ava));
    EXPECT_EQ(eng::jstr(line, "r"), "terran");
    EXPECT_FALSE(eng::jhas(line, "to"));

    // Faction: the heroes of the sender's race.
    say(ava, 17, {{"c", "f"}, {"t", "for the union"}});
    EXPECT_EQ(texts(ava), Lines{"Ava>:for the union"});
    EXPECT_EQ(texts(mira), Lines{"Ava>:for the union"});
    EXPECT_TRUE(texts(bo).empty());

    // Whisper: the named hero in any capitals, and the echo naming it.
    say(ava, 17, {{"c", "w"}, {"t", "hi"}, {"to", "mira"}});
    EXPECT_EQ(texts(mira), Lines{"Ava>:hi"});
    EXPECT_EQ(texts(ava), Lines{"Ava>Mira:hi"});
    EXPECT_TRUE(texts(bo).empty());
    say(ava, 17, {{"c", "w"}, {"t", "hi"}, {"to", "Nobody"}});
    EXPECT_TRUE(texts(ava).empty());
    EXPECT_EQ(refusal(ava), "Nobody is not online");

    // Party without one: refused; an unknown channel and an empty text: nothing.
    say(ava, 17, {{"c", "p"}, {"t", "anyone?"}});
    EXPECT_EQ(refusal(ava), "You are not in a party");
    say(ava, 17, {{"c", "s"}, {"t", "fake system"}});
    say(ava, 17, {{"c", "z"}, {"t", ""}});
    EXPECT_TRUE(texts(ava).empty() && texts(bo).empty());
}

TEST_F(SocialTestServer, APartyIsMadeHandedOnKickedAndLeft) {
    join_three();
    say(ava, 18, {{"name", "MIRA"}});
    ASSERT_EQ(of(mira, 116).size(), 1u);
    EXPECT_EQ(of(mira, 116)[0], (eng::Json{{"from", uid(ava)}, {"n", "Ava"}}));
    say(mira, 19, {{"ok", true}});
    for (Peer* p : {&ava, &mira}) {
        ASSERT_EQ(of(*p, 115).size(), 1u);
        const eng::Json party = of(*p, 115)[0];
        EXPECT_FALSE(eng::jstr(party, "id").empty());
        EXPECT_EQ(eng::jstr(party, "leader"), uid(ava));
        EXPECT_EQ(names(party), (Lines{"Ava", "Mira"}));
        EXPECT_EQ(party["members"][1],
                  (eng::Json{{"u", uid(mira)}, {"n", "Mira"}, {"m", "alpha"}, {"on", true}}));
    }

    // Refusals: a member is invited again, oneself, an answer never asked for.
    say(bo, 18, {{"to", uid(mira)}});
    EXPECT_EQ(refusal(bo), "Mira is already in a party");
    say(ava, 18, {{"to", uid(ava)}});
    EXPECT_EQ(refusal(ava), "You cannot invite yourself");
    say(bo, 19, {{"ok", true}});
    EXPECT_TRUE(of(bo, 115).empty());

    // A declined invitation tells the inviter; an accepted one adds the third.
    say(ava, 18, {{"to", uid(bo)}});
    say(bo, 19, {{"ok", false}});
    EXPECT_EQ(eng::jstr(of(ava, 106).at(0), "t"), "Bo declined the invitation");
    say(ava, 18, {{"to", uid(bo)}});
    say(bo, 19, {{"ok", true}});
    EXPECT_EQ(names(of(mira, 115).at(0)), (Lines{"Ava", "Mira", "Bo"}));

    // Party lines reach the members only.
    say(bo, 17, {{"c", "p"}, {"t", "pull"}});
    for (Peer* p : {&ava, &bo, &mira})
        EXPECT_EQ(texts(*p), Lines{"Bo>:pull"});

    // Only the leader hands on the lead or kicks.
    say(mira, 21, {{"u", uid(bo)}});
    EXPECT_EQ(refusal(mira), "Only the party leader can do that");
    say(ava, 22, {{"u", uid(mira)}});
    EXPECT_EQ(eng::jstr(of(bo, 115).at(0), "leader"), uid(mira));
    say(mira, 21, {{"u", uid(ava)}});
    EXPECT_EQ(eng::jstr(of(ava, 115).at(0), "id"), "");
    EXPECT_EQ(names(of(bo, 115).at(0)), (Lines{"Mira", "Bo"}));

    // The leader leaves: the party of one left is none.
    say(mira, 20, eng::Json::object());
    for (Peer* p : {&mira, &bo}) {
        ASSERT_EQ(of(*p, 115).size(), 1u);
        EXPECT_EQ(eng::jstr(of(*p, 115)[0], "id"), "");
    }
    say(bo, 17, {{"c", "p"}, {"t", "hello?"}});
    EXPECT_EQ(refusal(bo), "You are not in a party");

    // A member whose connection closes stays in the party, shown offline.
    say(ava, 18, {{"to", uid(bo)}});
    say(bo, 19, {{"ok", true}});
    ava.got.clear();
    server.close_socket(uid(bo));
    ASSERT_TRUE(run_until([&] { return !of(ava, 115).empty(); }));
    EXPECT_EQ(of(ava, 115)[0]["members"][1],
              (eng::Json{{"u", uid(bo)}, {"n", "Bo"}, {"m", ""}, {"on", false}}));
}

TEST_F(SocialTestServer, TheBlockListIsKeptByNameAndUserId) {
    join_three();
    auto blocks = [](const Peer& p) {
        const eng::Json m = of(p, 145).front(); // the answer, before the probe's list
        Lines out;
        for (const eng::Json& b : m["blocks"])
            out.push_back(eng::jstr(b, "n") + "=" + eng::jstr(b, "u"));
        return std::make_pair(out, eng::jstr(m, "text") + (eng::jbool(m, "ok", true) ? "" : " (refused)"));
    };
    say(mira, 45, {{"block", {{"u", ""}, {"name", "ava"}}}});
    EXPECT_EQ(blocks(mira), std::make_pair(Lines{"Ava=" + uid(ava)}, std::string("Blocked Ava")));
    say(mira, 45, {{"block", {{"u", uid(bo)}, {"name", "Bo"}}}});
    EXPECT_EQ(blocks(mira).first, (Lines{"Ava=" + uid(ava), "Bo=" + uid(bo)}));
    say(mira, 45, {{"block", {{"u", ""}, {"name", "Nobody"}}}});
    EXPECT_EQ(blocks(mira).second, "No hero named Nobody (refused)");
    say(mira, 45, {{"block", {{"u", uid(mira)}, {"name", "Mira"}}}});
    EXPECT_EQ(blocks(mira).second, "You cannot block yourself (refused)");
    say(mira, 45, {{"unblock", uid(ava)}});
    EXPECT_EQ(blocks(mira), std::make_pair(Lines{"Bo=" + uid(bo)}, std::string("Unblocked Ava")));
    say(mira, 45, {{"unblock", uid(ava)}});
    EXPECT_EQ(blocks(mira).second, "That hero is not on your block list (refused)");
    // Each account has its own list.
    say(ava, 45, {{"list", true}});
    EXPECT_TRUE(blocks(ava).first.empty());
}

} // namespace
