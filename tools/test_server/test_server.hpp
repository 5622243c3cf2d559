// The local game test server: accounts, client RPCs and the realtime socket
// of docs/protocol.md, on Boost.Beast, bound to a loopback address. It runs
// its own io_context on its own thread (it is not part of the game); every
// control call below is thread-safe (queued to that thread and, when it
// gives a value, waited for). Script handlers run on the server thread.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tsrv {

struct Options {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;               // 0: a free port
    std::string key;                      // the server key clients must present
    std::string cert_file, key_file;      // both set: TLS (https/wss)
    double token_ttl = 3600;              // seconds
    double refresh_ttl = 30 * 86400;
    int hash_iterations = 20000;          // PBKDF2-HMAC-SHA256 rounds for stored passwords
    std::size_t max_body = 1u << 20;      // per HTTP body and per socket frame
    // The zone world: after a zone join the joiner gets a full snapshot and
    // a hero record, then snapshots every tick.
    bool world = true;
    double snapshot_hz = 10;              // 0: one round per tick() only
    int full_every = 10;                  // every Nth snapshot to a viewer is full
    // Each zone gets these at its first viewer: monsters wandering within
    // 400 px of the arrival point, loot within 30 px of it.
    int monsters = 0;
    int loot = 0;
    // Monsters within reach of a hero strike it.
    bool strikes = false;
    std::uint32_t seed = 1;
    // New heroes start with credits and a few bag items (the program's
    // default), else with nothing.
    bool start_kit = false;
    // The packaged content whose map files hold the quest chains.
    std::string content_dir = TSRV_CONTENT_DIR;
    // One line per event ("enter", "recv", "rpc"), called on the server thread.
    std::function<void(const std::string&)> log;
};

// A scripted answer. code != 0 answers with that error; delay postpones the
// answer (seconds); drop never answers.
struct Reply {
    int code = 0;
    std::string message;
    std::string payload = "{}";
    double delay = 0;
    bool drop = false;
};

// An RPC as the server received it.
struct Call {
    std::string uid, username, id, payload;
};

struct Request {
    std::string method, target;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
};

struct Envelope {
    std::string uid;
    std::string text;
};

struct MatchData {
    std::string uid, match;
    std::int64_t op = 0;
    std::string data;
};

struct Joined {
    std::string uid, match;
    std::map<std::string, std::string> meta;
};

// A monster or a loot of a zone, as the snapshots carry it.
struct Monster {
    std::string id;
    double x = 0, y = 0, hp = 90, mhp = 90;
    std::string k = "skitter", m;
};

struct Drop {
    std::string id;
    double x = 0, y = 0;
    std::string k = "coin";
    std::int64_t credits = 5;
};

// How the default submit_report answers: it takes every well-formed report
// (a JSON object of type "crash" or "bug", at most REPORT_MAX bytes), or
// refuses each with the message the game treats as final ("too large",
// "bad json", "bad type") or with a passing outage (unavailable).
enum class ReportMode { take, too_large, bad_json, bad_type, unavailable };
constexpr std::size_t REPORT_MAX = 256 * 1024;

class Core;

class TestServer {
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Gives an error text, empty on success. Starts with fresh accounts and
    // scripts: control calls made before start() do not carry over. After
    // stop() the logs stay readable until the next start().
    std::string start(const Options& options);
    void stop();
    bool running() const;
    std::uint16_t port() const;
    bool tls() const;

    // --- scripting ---
    // Client RPC (HTTP /api/rpc/<id>) and socket RPC handlers by id; an empty
    // function brings the default answer back.
    void on_rpc(const std::string& id, std::function<Reply(const Call&)> fn);
    void on_socket_rpc(const std::string& id, std::function<Reply(const Call&)> fn);
    // `what` is an HTTP path ("/api/account/email", "/api/rpc/get_hero"),
    // "ws:upgrade", "ws:enter" or "ws:rpc:<id>".
    void fail_next(const std::string& what, int code, const std::string& message, int count = 1);
    void set_delay(const std::string& what, double seconds);  // 0 clears
    void set_drop(const std::string& what, bool drop);
    // Match data a client sends comes straight back to it.
    void set_match_echo(bool echo);
    void add_match(const std::string& match_id);

    // --- reports ---
    void set_report_mode(ReportMode mode);
    // The payloads of the reports taken, in order.
    std::vector<std::string> reports();
    // The player reports (op 45) taken, in order: from, u, n, r, t, lines.
    std::vector<eng::Json> player_reports();

    // --- pushes to the socket of a user ---
    void push_match(const std::string& uid, const std::string& match, std::int64_t op, const std::string& data);
    void push_stream(const std::string& uid, const std::string& data);
    void send_raw(const std::string& uid, const std::string& text);
    void close_socket(const std::string& uid, bool abrupt = false);
    // The connection stays open but the server neither reads nor answers pings.
    void freeze_socket(const std::string& uid);
    void kick(const std::string& uid, const std::string& text);

    // --- the zone world ---
    // One snapshot round to every viewer in a zone match.
    void tick();
    // Snapshots to this user stop (a zone that went silent) or resume.
    void pause_snapshots(const std::string& uid, bool paused = true);
    // Snapshots carry what is within this distance of the viewer; what
    // leaves it is listed as gone.
    static constexpr double VIEW_RANGE = 900.0;
    static constexpr double PICKUP_RANGE = 48.0;
    static constexpr double ARRIVE_X = 120.0, ARRIVE_Y = 80.0;
    // Monsters and loot of a zone match ("zone:..."); add replaces one with the same id.
    void add_monster(const std::string& match, const Monster& m);
    void move_monster(const std::string& match, const std::string& id, double x, double y);
    void remove_monster(const std::string& match, const std::string& id);
    std::vector<Monster> monsters(const std::string& match);
    void add_loot(const std::string& match, const Drop& d);
    void remove_loot(const std::string& match, const std::string& id);
    std::vector<Drop> loot(const std::string& match);
    // A field of a hero's snapshot entry: "pv" (0/1), "tm" (text), "look"
    // (object; its keys replace the look's), "x", "y".
    void set_hero(const std::string& uid, const std::string& key, const std::string& json_value);
    std::int64_t credits(const std::string& uid);
    void set_full_every(int n);
    // Closes the listener and every connection, and listens again on the same
    // port after the given seconds; accounts and logs are kept.
    void close_listener(double seconds);

    // --- the arena queue and the faction war ---
    // The queued players enter a ready check of `seats` places (the others
    // never answer; fewer than the queued count means just the queued ones),
    // each told by op 123; when all have accepted, op 124 sends them to a
    // new arena match.
    void start_ready_check(int seats = 0, double accept_seconds = 20);
    // A war state (JSON object text) as op 117 to every connection in a zone match.
    void push_war(const std::string& state_json);

    // --- quests and taunts ---
    // The current step of a user's chain on a map moves on, as if done.
    void advance_quest(const std::string& uid, const std::string& map);
    // The id of the user's current step there ("done" at the chain's end).
    std::string quest_id(const std::string& uid, const std::string& map);
    // Op 133 "kill": the user just beat the victim and may taunt it.
    void push_rival_kill(const std::string& uid, const std::string& victim_uid, const std::string& victim_name);

    // --- accounts ---
    void set_token_ttl(double token_seconds, double refresh_seconds);
    void expire_tokens(const std::string& uid);  // every token issued so far for uid stops working
    void ban(const std::string& uid, bool banned = true);
    void delete_account(const std::string& uid);
    std::string uid_of_email(const std::string& email);
    std::string username_of(const std::string& uid);
    std::string password_record(const std::string& email);  // the stored salted hash, for tests

    // --- the game behind the windows (heroes, market, window calls) ---
    // A hero's bag (a JSON array of item records), credits and Veviza; a
    // joined hero gets its new record at once.
    void seed_bag(const std::string& uid, const std::string& items_json);
    void set_credits(const std::string& uid, long long credits);
    void set_veviza(const std::string& uid, long long veviza);
    void set_level(const std::string& uid, int lvl);
    // An open listing of an item (JSON text) for a price by a seller that
    // needs no account; gives the listing id.
    std::string seed_listing(const std::string& seller_name, const std::string& item_json, long long price);
    // Sold listings can be claimed at once instead of after the settle time.
    void settle_now(bool on = true);
    // Match data of that op is logged but not acted on (an answer held back).
    void hold_op(std::int64_t op, bool held = true);
    // Answers of the windows' socket calls by id: a JSON object text whose
    // keys are call ids, each an answer object or {"error": text}.
    void set_scenario(const std::string& json);

    // --- logs ---
    std::vector<Request> requests();
    std::vector<Envelope> envelopes();
    std::vector<MatchData> match_data();
    std::vector<Joined> joins();
    int socket_count();
    void clear_logs();

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace tsrv
