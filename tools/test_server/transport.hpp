// Internal: the seam between the server logic (core.cpp, no Beast) and the
// Beast listeners (server_plain.cpp, server_tls.cpp).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/json.hpp"
#include "tools/test_server/test_server.hpp"

namespace boost::asio {
class io_context;
}

namespace tsrv {

struct HttpIn {
    std::string method, target;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
};
struct HttpOut {
    int status = 200;
    std::string body;
};

class Transport {
public:
    virtual ~Transport() = default;
    virtual void send(std::uint64_t conn, std::string text) = 0;
    virtual void close(std::uint64_t conn, bool abrupt) = 0;
    virtual void freeze(std::uint64_t conn) = 0;
};

class Listener : public Transport {
public:
    virtual std::uint16_t port() const = 0;
    virtual void stop() = 0;
};

struct Conn;
struct TradeSession;

class Core {
public:
    using After = std::function<void(double, std::function<void()>)>;
    Core(const Options& opts, After after);
    ~Core();
    Transport* transport = nullptr;

    // HTTP: reply may be called later or never (a dropped request).
    void http(const HttpIn& in, std::function<void(HttpOut)> reply);
    HttpOut too_large();
    // The WebSocket upgrade: true with uid set to accept, else refuse is the answer.
    bool upgrade(const HttpIn& in, HttpOut& refuse, std::string& uid);
    // Upgrades that are held open and never answered (the "ws:upgrade" drop control).
    bool hold_upgrades();
    void ws_open(std::uint64_t conn, const std::string& uid);
    void ws_text(std::uint64_t conn, const std::string& text);
    void ws_closed(std::uint64_t conn);
    void shutdown();
    // The zone world (core_world.cpp).
    void enter_world(std::uint64_t conn);
    void snapshot_round();
    void start_ticking();
    void on_match_data(std::uint64_t conn, std::int64_t op, const std::string& data);
    // The game's ops of the windows (game_hero.cpp, game_market.cpp).
    void game_op(std::uint64_t conn, std::int64_t op, const eng::Json& d);
    // The hero record again to every joined connection of the account.
    void resend_hero(const std::string& uid);
    // Monsters and loot (core_zone.cpp).
    void spawn_zone(const std::string& match);
    void wander(double dt);
    void on_pickup(std::uint64_t conn, const std::string& id);
    // Fights (core_combat.cpp).
    void on_attack(std::uint64_t conn, const eng::Json& d);
    void on_skill(std::uint64_t conn, const eng::Json& d);
    void monster_strikes(double dt);
    // A match message to every connection in the match but `except`.
    void to_match(const std::string& match, std::int64_t op, const eng::Json& data, std::uint64_t except = 0);
    std::string hero_record_of(const Conn& c);
    // The default submit_report (core_reports.cpp).
    Reply submit_report(const Call& call);
    // The arena queue and the war pushes (core_arena.cpp).
    Reply arena_queue(const Call& call);
    void start_ready_check(int seats, double accept_seconds);
    void push_war(const eng::Json& state);
    eng::Json arena_state_of(const std::string& uid);
    void send_arena_states();
    // Match data to the newest connection of a user, when it joined a match.
    void send_to_user(const std::string& uid, std::int64_t op, const eng::Json& data);
    // Quests and taunts (core_quests.cpp).
    const eng::Json& quest_chain(const std::string& map, const std::string& race);
    eng::Json quest_record(const std::string& uid, const std::string& map);
    void quest_start_step(const std::string& uid, const std::string& map);
    void quest_send(const std::string& uid, const std::string& map);
    void quest_enter(std::uint64_t conn);
    void quest_complete(const std::string& uid, const std::string& map);
    void quest_advance(const std::string& uid, const std::string& map);
    std::string quest_id(const std::string& uid, const std::string& map);
    void quest_kill(std::uint64_t conn, const std::string& kind);
    // Ops 14, 15, 16 and 31 "taunt" (true: taken); op 7 is watched and passed on.
    bool quest_op(std::uint64_t conn, std::int64_t op, const eng::Json& d);
    std::optional<Reply> taunt_call(const Call& c);
    void push_rival_kill(const std::string& uid, const std::string& victim_uid, const std::string& victim_name);
    void taunt_relay(std::uint64_t conn);
    // Chat, parties and block lists (core_social.cpp); true when the op was one of them.
    bool social_op(std::uint64_t conn, std::int64_t op, const eng::Json& d);
    // After a zone join: the party's record again to every member, since the
    // joiner's map and presence changed.
    void social_joined(std::uint64_t conn);
    // After a connection closed: the members still in play see the user offline.
    void social_left(const std::string& uid);
    // Trades and player reports (core_trade.cpp); true when the op was theirs.
    bool trade_op(std::uint64_t conn, std::int64_t op, const eng::Json& d);
    void trade_closed(const std::string& uid);
    TradeSession* trade_of(const std::string& uid);
    void send_trade(const TradeSession& t, const std::string& phase);
    void end_trade(const std::string& uid, const std::string& phase);
    bool exchange_fits(const TradeSession& t);
    void exchange(const TradeSession& t);
    void report_player(const std::string& uid, const eng::Json& report);
    // Every connection is gone (the listener closed).
    void drop_connections();
    void log(const std::string& line);

    struct State;
    std::unique_ptr<State> st;
};

std::shared_ptr<Listener> make_plain_listener(boost::asio::io_context& io, Core& core, const Options& opts,
                                              std::string& err);
std::shared_ptr<Listener> make_tls_listener(boost::asio::io_context& io, Core& core, const Options& opts,
                                            std::string& err);

} // namespace tsrv
