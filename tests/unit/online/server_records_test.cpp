// The readers of the server's records: defaults, clamps, truncation, keys
// that should hold objects but do not, ids given as numbers, and the values
// kept raw.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/server_records.hpp"

using tol::ServerRecords;

namespace {

// Feeds small JSON records to the ServerRecords readers and compares the typed results. A Row
// pairs a raw text with a check; the first test parses the text and hands the object to the check,
// which calls one or more readers on it and often on small inline records too. The second test
// passes values of the wrong kind to many of the readers and expects no exception. Together they
// pin the fallback values, the limits, and which malformed entries are dropped instead of
// replaced.
struct Row {
    const char* what;
    const char* raw;
    std::function<void(const eng::Json&)> check;
};

// The table is built on the first call and kept for the whole run. An ASSERT inside a check leaves
// only that lambda, so the rows after it still run.
const std::vector<Row>& rows() {
    static const std::vector<Row> table{
        {"kick without a reason", "{}",
         [](const eng::Json& d) {
             EXPECT_EQ(ServerRecords::kick_text(d), "Your account logged in from another place.");
         }},
        {"look with unknown race and set, tier 9, forge 20",
         R"({"race": "orc", "gear": {"chest": {"set": "gold", "tier": 9, "fg": 20, "o": "hp:2", "w": "heavy"},
             "ring": {"set": "nova", "tier": 0, "fg": 7, "o": "crit:1"}, "weapon": {"tier": 3}, "legs": 4},
             "wt": 9, "fg": -3, "nk": null})",
         [](const eng::Json& d) {
             tol::LookRecord l = ServerRecords::look(d);
             EXPECT_EQ(l.race, "terran");
             EXPECT_TRUE(l.helm);
             // An unknown set falls back to "recruit", tier 9 is cut to 5 and forge 20 to 12,
             // while "o" and "w" pass through unchanged.
             EXPECT_EQ(
                 l.gear["chest"],
                 (eng::Json{{"set", "recruit"}, {"tier", 5}, {"fg", 12}, {"o", "hp:2"}, {"w", "heavy"}}));
             // A ring follows other rules than the chest: its set becomes "acc" although "nova"
             // was sent, tier 0 rises to 1, and forge 7 is reset to 0.
             EXPECT_EQ(l.gear["ring"], (eng::Json{{"set", "acc"}, {"tier", 1}, {"fg", 0}, {"o", "crit:1"}}));
             // The weapon is left out of the gear map even though it is a proper object; legs are
             // left out because 4 is not one.
             EXPECT_FALSE(l.gear.contains("weapon"));
             EXPECT_FALSE(l.gear.contains("legs"));
             EXPECT_EQ(l.wt, 5);
             EXPECT_EQ(l.fg, 0);
             EXPECT_TRUE(l.no_weapon); // present, whatever its value
         }},
        {"player view defaults and facing", R"({"u": 42, "mhp": 0, "f": 0.05, "look": "none"})",
         [](const eng::Json& d) {
             tol::PlayerView v = ServerRecords::player_view(d);
             // A numeric id is turned into text, so 42 reads as "42".
             EXPECT_EQ(v.u, "42");
             // A maximum of 0 is raised to 1, and the missing hp then takes that adjusted maximum,
             // not the default of 600 that an empty record gives.
             EXPECT_DOUBLE_EQ(v.mhp, 1.0);
             EXPECT_DOUBLE_EQ(v.hp, 1.0);
             // Facing is reduced to a sign with a dead zone: 0.05 counts as 0 and -3 becomes -1,
             // whereas a missing value means 1.
             EXPECT_EQ(v.f, 0);
             // The key alone makes has_look true; its text value is no object, so the look is
             // filled with defaults.
             EXPECT_TRUE(v.has_look);
             EXPECT_EQ(v.look.race, "terran");
             EXPECT_EQ(ServerRecords::player_view(eng::Json::object()).f, 1);
             EXPECT_DOUBLE_EQ(ServerRecords::player_view(eng::Json::object()).hp, 600.0);
             EXPECT_EQ(ServerRecords::player_view({{"f", -3}}).f, -1);
         }},
        {"enemy and loot views", R"({"k": "wolf", "hp": 12.5})",
         [](const eng::Json& d) {
             tol::EnemyView e = ServerRecords::enemy_view(d);
             // "wolf" is not a known kind, so the reader falls back to "skitter"; "gloop" is known
             // and stays.
             EXPECT_EQ(e.k, "skitter");
             EXPECT_DOUBLE_EQ(e.mhp, 90.0);
             EXPECT_DOUBLE_EQ(e.hp, 12.5);
             EXPECT_EQ(ServerRecords::enemy_view({{"k", "gloop"}}).k, "gloop");
             // Without hp an enemy starts at its maximum, here 300, just as a player does.
             EXPECT_DOUBLE_EQ(ServerRecords::enemy_view({{"mhp", 300}}).hp, 300.0);
             // The same record goes through the loot reader, where the unknown kind "wolf" falls
             // back to "coin" instead.
             EXPECT_EQ(ServerRecords::loot_view(d).k, "coin");
             EXPECT_EQ(ServerRecords::loot_view({{"k", "chip"}}).k, "chip");
         }},
        {"snapshot lists and entries",
         R"({"full": 1, "p": {"s1": {"x": 1}, "s2": 7}, "e": [], "gp": [3, "s4", null]})",
         [](const eng::Json& d) {
             tol::Snapshot s = ServerRecords::snapshot(d);
             // The number 1 counts as true here, but 2 does not, so this is not the usual non-zero
             // test.
             EXPECT_TRUE(s.full);
             EXPECT_EQ(s.p.size(), 2u);
             // A player entry that is no object keeps its key and becomes an empty object, which
             // is why p still has two entries.
             EXPECT_EQ(s.p["s2"], eng::Json::object());
             EXPECT_TRUE(s.e.empty());
             // In the list of ids the number 3 becomes "3" and null is dropped.
             EXPECT_EQ(s.gp, (std::vector<std::string>{"3", "s4"}));
             EXPECT_FALSE(ServerRecords::snapshot({{"full", 2}}).full);
         }},
        {"hero record: skills, truncation, a weapon that is no object",
         R"({"lvl": 7.9, "xp": -2.5, "weapon": 5, "sk": {"a": 3, "b": true, "c": false, "d": "x", "e": null},
             "bag": [{"id": "i1"}, "junk"], "asv": 9, "gear": {"chest": {"id": "g1"}, "legs": 1}})",
         [](const eng::Json& d) {
             tol::HeroRecord h = ServerRecords::hero(d);
             EXPECT_EQ(h.lvl, 7);
             // Truncation goes toward zero: -2.5 gives -2, where rounding down would give -3.
             EXPECT_EQ(h.xp, -2);
             // The weapon was sent as the number 5, so its fields take their defaults instead of
             // reading 5 as a tier.
             EXPECT_EQ(h.weapon.tier, 1);
             EXPECT_EQ(h.weapon.forge, 0);
             EXPECT_EQ(h.race, "terran");
             EXPECT_TRUE(h.kit);
             EXPECT_TRUE(h.helm);
             // Skill values that are not numbers are judged by truth: true and the text "x" count
             // as 1, while false and null remove the skill from the map.
             EXPECT_EQ(h.sk, (std::map<std::string, std::int64_t>{{"a", 3}, {"b", 1}, {"d", 1}}));
             ASSERT_EQ(h.bag.size(), 1u);
             // The value 9 is limited to 2.
             EXPECT_EQ(h.asv, 2);
             EXPECT_TRUE(h.gear.contains("chest"));
             EXPECT_FALSE(h.gear.contains("legs"));
         }},
        {"trade: own items as objects or ids, the other side's as records",
         R"({"phase": "open", "with": "u2", "mine": {"credits": 10, "items": [{"id": "i1"}, "i2", 3, {}]},
             "theirs": {"items": [{"id": "x"}, "y"]}, "locked": [true], "confirmed": "no"})",
         [](const eng::Json& d) {
             tol::TradeRecord t = ServerRecords::trade(d);
             // Own items may be objects with an id, plain text or numbers; the empty object has no
             // id and is dropped, leaving three of four.
             EXPECT_EQ(t.mine.item_ids, (std::vector<std::string>{"i1", "i2", "3"}));
             EXPECT_EQ(t.mine.credits, 10);
             // The other side's items must be full records, so the bare "y" is dropped.
             ASSERT_EQ(t.theirs.items.size(), 1u);
             // A short list is padded with false, and a value that is no list, such as the text
             // "no", gives false for both sides.
             EXPECT_EQ(t.locked, (std::array<bool, 2>{true, false}));
             EXPECT_EQ(t.confirmed, (std::array<bool, 2>{false, false}));
         }},
        {"message colours", R"({"t": "hi", "c": "#12"})",
         [](const eng::Json& d) {
             // "#12" is not a complete colour, so the message is white, the same as with no colour
             // at all.
             EXPECT_EQ(ServerRecords::message(d).c, eng::Color(1, 1, 1, 1));
             EXPECT_EQ(ServerRecords::message({{"t", "x"}}).c, eng::Color(1, 1, 1, 1));
             EXPECT_EQ(ServerRecords::message({{"c", "#ff0000"}, {"b", true}}).c, eng::Color(1, 0, 0, 1));
             EXPECT_TRUE(ServerRecords::message({{"b", true}}).big);
         }},
        {"effect defaults", "{}",
         [](const eng::Json& d) {
             tol::SkillFxEvent s = ServerRecords::skill_fx(d);
             EXPECT_EQ(s.c, "blade");
             EXPECT_EQ(s.s, "circle");
             EXPECT_DOUBLE_EQ(s.r, 56.0);
             EXPECT_DOUBLE_EQ(s.dot, 0.4);
             EXPECT_DOUBLE_EQ(s.w, 12.0);
             EXPECT_DOUBLE_EQ(s.dur, 3.0);
             EXPECT_DOUBLE_EQ(ServerRecords::enemy_shot(d).t, 0.4);
             EXPECT_FALSE(ServerRecords::hit(d).crit);
             EXPECT_TRUE(ServerRecords::hit({{"pt", 1}}).pet);
             tol::PlayerHit p = ServerRecords::player_hit({{"u", "u1"}, {"d", 30}, {"r", 0}, {"k", false}});
             // Presence decides these two flags, not the value: "r" is 0 and "k" is false, yet
             // both come out true. Without the key the flag is false.
             EXPECT_TRUE(p.ranged);
             EXPECT_TRUE(p.knocked_out);
             EXPECT_FALSE(ServerRecords::player_hit(d).ranged);
             EXPECT_EQ(ServerRecords::party_invite(d).n, "someone");
             EXPECT_EQ(ServerRecords::arena_go(d), "");
         }},
        {"quest and level", R"({"u": "u1", "l": 4, "g": 30})",
         [](const eng::Json& d) {
             tol::QuestRecord q = ServerRecords::quest(eng::Json::object());
             EXPECT_EQ(q.step, 1);
             EXPECT_EQ(q.total, 1);
             EXPECT_EQ(q.need, 1);
             EXPECT_EQ(q.lvl, 1);
             // A missing position stays empty instead of becoming 0, so a caller can tell "not
             // given" from a real coordinate.
             EXPECT_FALSE(q.x.has_value());
             tol::LevelUpdate l = ServerRecords::level(d);
             EXPECT_EQ(l.l, 4);
             // The missing xp is left empty and not set to 0, so it cannot be mistaken for a sent
             // value.
             EXPECT_FALSE(l.xp.has_value());
             EXPECT_EQ(l.g, 30);
         }},
        {"pet roster: skins kept as given",
         R"({"list": [{"id": "p1", "sp": "wisp"}, 3], "skins": ["wisp:frost", 4],
             "books": {"b1": 2.7}, "seen": ["wisp"]})",
         [](const eng::Json& d) {
             tol::PetRoster r = ServerRecords::pet_roster(d);
             ASSERT_EQ(r.list.size(), 1u);
             EXPECT_EQ(r.list[0].star, 1);
             EXPECT_EQ(r.list[0].skin, "default");
             EXPECT_EQ(r.mode, "assist");
             // The entry keeps its "wisp:" part, and the number 4 is dropped, unlike the numeric
             // ids in a snapshot, which become text.
             EXPECT_EQ(r.skins, (std::vector<std::string>{"wisp:frost"}));
             EXPECT_EQ(r.books.at("b1"), 2);
         }},
        {"arena records", R"({"st": "waiting", "score": [2], "rating": 1200})",
         [](const eng::Json& d) {
             // "waiting" is not an accepted state and reads as empty text, whereas "ready_check"
             // is kept.
             EXPECT_EQ(ServerRecords::arena_queue(d).st, "");
             EXPECT_EQ(ServerRecords::arena_queue(d).size, 3);
             EXPECT_EQ(ServerRecords::arena_queue({{"st", "ready_check"}}).st, "ready_check");
             tol::ArenaRound r = ServerRecords::arena_round(d);
             EXPECT_EQ(r.round, 1);
             // A score list with one value is filled up with 0 for the second side.
             EXPECT_EQ(r.score, (std::array<std::int64_t, 2>{2, 0}));
             EXPECT_EQ(ServerRecords::arena_result(d).rating, 1200);
             EXPECT_FALSE(ServerRecords::arena_result(eng::Json::object()).rating.has_value());
         }},
        {"event score and result: win read raw", R"({"a": "result", "win": "zyra", "sc": {"zyra": 610}})",
         [](const eng::Json& d) {
             tol::PvpEventScore s = ServerRecords::pvp_event_score(d);
             // The field holds text when it names a winner and a number when it is the score to
             // reach, so it stays raw JSON. Without it a score record gives 600.
             EXPECT_EQ(s.win, "zyra");
             EXPECT_EQ(s.sc.at("zyra"), 610);
             EXPECT_EQ(ServerRecords::pvp_event_score({{"a", "score"}}).win, 600);
             EXPECT_EQ(ServerRecords::pvp_event_score({{"a", "score"}, {"win", 800}}).win, 800);
             tol::PvpEventInfo i = ServerRecords::pvp_event_info(eng::Json::object());
             EXPECT_EQ(i.lmin, 15);
             EXPECT_EQ(i.lmax, 30);
             EXPECT_EQ(i.slots, (std::vector<std::string>{"19:00", "02:00"}));
             tol::PvpEventGo g = ServerRecords::pvp_event_go({{"a", "go"}, {"ok", true}});
             EXPECT_EQ(g.map, "ferrune");
             EXPECT_EQ(g.ch, 0);
             EXPECT_EQ(ServerRecords::daily(eng::Json::object()).ev_name, "Event Tokens");
         }},
        {"rivals and blocks", R"({"a": "taunt", "u": "u9", "t": "Too easy"})",
         [](const eng::Json& d) {
             tol::RivalTaunt t = ServerRecords::rival_taunt(d);
             // An absent "ok" stays empty, which keeps it apart from the explicit false two lines
             // further on.
             EXPECT_FALSE(t.ok.has_value());
             EXPECT_EQ(t.n, "?");
             EXPECT_EQ(ServerRecords::rival_taunt({{"ok", false}, {"msg", "wait"}}).ok, false);
             EXPECT_DOUBLE_EQ(ServerRecords::rival_kill(d).w, 15.0);
             EXPECT_EQ(ServerRecords::rival_list(d).cost, 500);
             EXPECT_FALSE(ServerRecords::rival_track(d).x.has_value());
             tol::ModAnswer m =
                 ServerRecords::mod_answer(eng::json_parse(R"({"blocks": [{"u": "u2"}, "u3"]})"));
             // Only the object entry survives; the bare "u3" is dropped, and the missing name of
             // the first reads "?".
             ASSERT_EQ(m.blocks.size(), 1u);
             EXPECT_EQ(m.blocks[0].n, "?");
             // Here a missing "ok" means true, in contrast to the rival taunt, where it is left
             // empty.
             EXPECT_TRUE(m.ok);
             EXPECT_FALSE(m.text.has_value());
             EXPECT_EQ(ServerRecords::potion(d).ok, true);
         }},
    };
    return table;
}

// The trace puts the row's description into any failure message, as the checks themselves do not
// say which record they were given.
TEST(ServerRecords, RawRecordsAndWhatTheReadersGive) {
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.what);
        eng::Json d = eng::json_parse(r.raw);
        // Stops on a raw text that is not an object. The readers would accept it and quietly give
        // defaults, so a typo in the table could pass for a tested record.
        ASSERT_TRUE(d.is_object()) << r.raw;
        r.check(d);
    }
}

TEST(ServerRecords, EveryReaderTakesAnythingAtAll) {
    // Not an object, or objects whose keys hold the wrong kinds: defaults, never a throw.
    const char* raws[] = {"null", "[]", "3", R"("x")",
                          R"({"p": 1, "e": "x", "l": [], "gp": {}, "look": [], "gear": 2, "sk": [], "bag": {},
                              "mine": 1, "theirs": [], "list": {}, "books": [], "tasks": 5, "bonus": [], "sc": 1,
                              "me": 2, "relay": "x", "top": {}, "l": 7, "blocks": {}, "members": "x", "pts": 1,
                              "score": "x", "stats": {}, "slots": 3, "flags": {}})"};
    for (const char* raw : raws) {
        SCOPED_TRACE(raw);
        const eng::Json d = eng::json_parse(raw);
        // The results are discarded because only the absence of an exception counts. A throw skips
        // the remaining readers for this text, and the loop then goes on to the next one.
        EXPECT_NO_THROW({
            ServerRecords::snapshot(d);
            ServerRecords::player_view(d);
            ServerRecords::hero(d);
            ServerRecords::trade(d);
            ServerRecords::quest(d);
            ServerRecords::party(d);
            ServerRecords::pet_roster(d);
            ServerRecords::arena_result(d);
            ServerRecords::arena_round(d);
            ServerRecords::daily(d);
            ServerRecords::pvp_event_info(d);
            ServerRecords::pvp_event_score(d);
            ServerRecords::rival_list(d);
            ServerRecords::mod_answer(d);
        });
    }
    // A bag sent as an object instead of a list gives an empty bag.
    EXPECT_EQ(ServerRecords::hero(eng::json_parse(R"({"sk": [], "bag": {}})")).bag.size(), 0u);
}

} // namespace
