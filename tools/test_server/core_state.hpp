// Internal: the test server's state (touched only on the server thread).
#pragma once
#include <array>
#include <map>
#include <set>
#include <vector>

#include "engine/core/json.hpp"

#include "tools/test_server/game_state.hpp"
#include "tools/test_server/social_state.hpp"
#include "tools/test_server/transport.hpp"

namespace tsrv {

struct Account {
    std::string uid, email, device, username;
    std::string password; // "pbkdf2-sha256$<rounds>$<salt b64>$<hash b64>", never the password
    bool banned = false, deleted = false;
    int gen = 0; // tokens of an older generation are expired
    bool hero = false;
    std::string hero_name, race = "terran", cls = "blade";
    int lvl = 1;
    // The name others see: the hero's once it has one.
    const std::string& shown_name() const { return hero ? hero_name : username; }
};

// A hero in a zone match, as its connection moved it.
struct Conn {
    std::string uid, sid;
    std::string match; // the zone match joined; empty before
    double x = 120, y = 80, hp = 600, mhp = 600;
    int f = 1, m = 0, pv = 0;
    std::string tm;
    eng::Json look = eng::Json::object();
    // What this viewer was sent: sids that carried `u`, the last entry per id.
    std::set<std::string> seen;
    std::map<std::string, eng::Json> shown, shown_e, shown_l;
    int snaps = 0;
    bool paused = false;
};

struct MobState {
    Monster mob;
    double home_x = 0, home_y = 0; // the wander centre
    double to_x = 0, to_y = 0;     // the wander goal
    double strike_t = 0;           // s until it may strike again
};

// The monsters and loot of one zone match.
struct Zone {
    std::map<std::string, MobState> mobs;
    std::map<std::string, Drop> drops;
    bool spawned = false;
    std::uint32_t rng = 1;
    int next = 1;
};

// The one arena queue of the server; a ready check seats the queued players
// and, up to `seats`, others that never answer.
struct ArenaQueue {
    static constexpr int SIZE = 3;
    struct Entry {
        std::int64_t since = 0;
        bool accepted = false;
    };
    std::map<std::string, Entry> queued; // by uid
    bool checking = false;
    int seats = 0;
    std::int64_t accept_by = 0;
};

// What one side of a trade offers.
struct TradeOffer {
    long long credits = 0;
    std::vector<std::string> items;
};

// A trade between two heroes: uid[0] asked, uid[1] was asked.
struct TradeSession {
    std::array<std::string, 2> uid;
    std::string phase = "request"; // request, open, confirm
    std::array<TradeOffer, 2> offer;
    std::array<bool, 2> locked{false, false}, confirmed{false, false};
};

// Quests and taunts (core_quests.cpp).
struct QuestProgress {
    std::size_t index = 0; // into the race's chain of the map
    std::int64_t n = 0, need = 1;
    std::map<std::int64_t, std::pair<double, double>> orbs; // a collect step's orbs left, canvas px
};

struct TauntLine {
    std::string t = "Too easy!", a; // text, Base64 mu-law
    std::int64_t r = 11025, vv = 0;
};

struct QuestWorld {
    std::map<std::string, eng::Json> chains;                            // "map|race" -> quest designs
    std::map<std::string, QuestProgress> progress;                      // "uid|map"
    std::map<std::string, TauntLine> taunts;                            // by uid
    std::map<std::string, std::pair<std::string, std::string>> victims; // killer uid -> victim uid, name
};

struct Control {
    int fail_count = 0, fail_code = 0;
    std::string fail_message;
    double delay = 0;
    bool drop = false;
};

struct Core::State {
    Options opts;
    After after;
    std::string secret;                      // token signing key, random per server run
    std::map<std::string, Account> accounts; // by uid
    std::map<std::string, std::string> by_email, by_device;
    std::set<std::string> revoked; // token ids
    std::uint64_t next_id = 1;

    std::map<std::string, std::function<Reply(const Call&)>> rpc, socket_rpc;
    std::map<std::string, Control> controls;
    bool echo = false;
    std::set<std::string> matches;

    std::map<std::string, Zone> zones; // by match id
    std::map<std::uint64_t, Conn> conns;
    std::map<std::string, std::uint64_t> conn_of;   // uid -> newest connection
    std::vector<std::function<void(HttpOut)>> held; // dropped HTTP requests, kept open

    std::vector<Request> requests;
    std::vector<Envelope> envelopes;
    std::vector<MatchData> match_data;
    std::vector<Joined> joins;
    ReportMode report_mode = ReportMode::take;
    std::vector<std::string> reports; // the payloads of the reports taken

    GameState game; // heroes, market and window calls (game_*.cpp)
    ArenaQueue arena;
    QuestWorld quest_world;
    SocialState social; // parties and block lists (core_social.cpp)
    std::map<std::uint64_t, TradeSession> trades;
    std::map<std::string, std::uint64_t> trade_by_uid;
    std::vector<eng::Json> player_reports; // op 45 reports, as kept
};

// The zone control calls (core_zone.cpp), on the server thread.
void zone_add_monster(Core::State& s, const std::string& match, const Monster& m);
void zone_move_monster(Core::State& s, const std::string& match, const std::string& id, double x, double y);
void zone_set_hero(Core::State& s, const std::string& uid, const std::string& key, const eng::Json& v);

} // namespace tsrv
