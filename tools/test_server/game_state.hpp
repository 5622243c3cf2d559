// Internal: the test server's game state behind the windows: one hero per
// account (credits, level, class, bag, gear, weapon, skill ranks,
// auto-salvage), the one market all accounts share, and the scenario that
// answers the windows' socket calls (touched only on the server thread).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "tools/test_server/game_shop.hpp"
#include "tools/test_server/test_server.hpp"

namespace tsrv {

struct Account;
class Transport;

struct HeroState {
    long long credits = 0;
    int lvl = 1;
    long long xp = 0;
    std::string cls;
    eng::Json bag = eng::Json::array();
    eng::Json gear = eng::Json::object();
    eng::Json weapon = eng::Json{{"tier", 1}, {"forge", 0}, {"o", ""}};
    eng::Json sk = eng::Json::object();
    int asv = 0;
    long long veviza = 1000; // what the market lets this account spend
};

struct Listing {
    std::string id, seller, seller_name;
    eng::Json item;
    long long price = 0;
    double listed = 0, exp = 0;
    std::string st = "open"; // open, sold, cancelled, returned
    double sold_at = 0;
    long long net = 0;
    bool paid = false;
};

// The mounts of an account: its race's hoverbike from the first join on.
struct MountState {
    std::vector<std::string> owned;
    std::string active;
    bool on = false;
};

struct GameState {
    std::map<std::string, HeroState> heroes; // by uid
    std::vector<Listing> listings;
    std::uint64_t next_id = 1;
    bool settle_now = false;
    std::set<std::int64_t> held_ops;
    std::map<std::string, MountState> mounts; // by uid
    eng::Json scenario = eng::Json::object();
    std::map<std::string, eng::Json> pets; // pet rosters by uid
    eng::Json pet_table;                   // read on first use
    std::uint64_t seed = 12345;
    bool start_kit = false; // new heroes get START_CREDITS and the start items
    std::map<std::string, ShopAccount> shop; // by uid
};

// One match message to a connection, as the socket frames it.
std::string match_message(const std::string& match, std::int64_t op, const eng::Json& data);

// The hero of an account, made on first use from the account.
HeroState& hero_of(GameState& g, const Account& a);
eng::Json hero_record(GameState& g, const Account& a, const eng::Json& look);
// Ops 5, 7, 23, 24, 29, 47, 48 and 50; true when the op was one of them.
bool hero_op(GameState& g, const Account& a, std::int64_t op, const eng::Json& d,
             std::vector<std::pair<std::int64_t, eng::Json>>& out);
// Ops 40 and 44 answered with op 130; true when the op was one of them.
bool market_op(GameState& g, const Account& a, std::int64_t op, const eng::Json& d, double now,
               std::vector<std::pair<std::int64_t, eng::Json>>& out);
// The pet roster of an account, made on first use from the scenario's
// "pets"; the look's pet token of its summoned pet ("" for none).
eng::Json& pet_roster(GameState& g, const Account& a);
std::string pet_token(GameState& g, const Account& a);
// A companion collected from the shop joins the roster (marked bought).
void add_shop_pet(GameState& g, const Account& a, const std::string& species);
// Ops 25 to 28 answered with op 119 (after op 106 for a refusal); true when the op was one of them.
bool pet_op(GameState& g, const Account& a, const std::string& map, std::int64_t op, const eng::Json& d,
            std::vector<std::pair<std::int64_t, eng::Json>>& out);
// Op 30 (summon, dismount, pick, claim) answered with op 122; true when the op was it.
bool mount_op(GameState& g, const Account& a, std::int64_t op, const eng::Json& d,
              std::vector<std::pair<std::int64_t, eng::Json>>& out);
// The mounts state (op 122) of an account.
eng::Json mounts_state(GameState& g, const Account& a);
// The windows' socket calls answered from the scenario; none for other ids.
std::optional<Reply> window_call(GameState& g, const Call& c);
// The market's public rules.
eng::Json market_terms();

} // namespace tsrv
