// The test server's thread, its io_context and the thread-safe control API.
#include <utility>  // before any Asio header (Boost 1.74 + C++20)

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <future>
#include <optional>
#include <thread>

#include "engine/core/json.hpp"
#include "tools/test_server/core_state.hpp"
#include "tools/test_server/test_server.hpp"

#include "engine/core/clock.hpp"

namespace asio = boost::asio;

namespace tsrv {

// Joins the rules (core), the network side (listener) and the one thread that drives both through
// io. While that thread runs, control methods reach the core by way of run(), which keeps access
// to it on a single thread.
struct TestServer::Impl {
    asio::io_context io{1};
    // Keeps io.run() from returning when no operation is pending, so the thread stays ready for
    // posted control calls.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard;
    std::thread thread;
    std::unique_ptr<Core> core;
    std::shared_ptr<Listener> listener;
    // Timers still waiting, kept so that stop() can cancel them; each is removed when its handler
    // runs.
    std::vector<std::shared_ptr<asio::steady_timer>> timers;
    std::uint16_t port = 0;
    bool tls = false, running = false;
    Options options; // as started, with the port taken

    // Runs fn on the server thread and waits for it (at once when already there).
    template <class Fn> auto run(Fn fn) -> decltype(fn()) {
        using R = decltype(fn());
        // Without a server thread there is nobody to post to, so fn runs on the caller's. On the
        // server thread itself, posting and then waiting would block the only thread able to run
        // the task.
        if (!running || io.get_executor().running_in_this_thread()) return fn();
        std::packaged_task<R()> task(std::move(fn));
        auto fut = task.get_future();
        asio::post(io, [&task] { task(); });
        return fut.get();
    }
    template <class Fn> void later(Fn fn) {
        if (!running) return fn();
        asio::post(io, std::move(fn));
    }
};

TestServer::TestServer() : _impl(std::make_unique<Impl>()) {
    // Rules without a listener until start(); control calls before it are harmless.
    _impl->core = std::make_unique<Core>(Options{}, [](double, std::function<void()>) {});
}
TestServer::~TestServer() { stop(); }

std::string TestServer::start(const Options& options) {
    stop();
    auto& m = *_impl;
    // After an earlier stop(), run() would return at once until the context is restarted.
    m.io.restart();
    Impl* raw = &m;
    // The core gets its delayed calls through this function. The shared pointer in the handler
    // keeps the timer alive until it completes; a cancelled timer reports an error code, so its fn
    // is skipped.
    m.core = std::make_unique<Core>(options, [raw](double secs, std::function<void()> fn) {
        auto t = std::make_shared<asio::steady_timer>(raw->io);
        t->expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(secs)));
        raw->timers.push_back(t);
        t->async_wait([raw, t, fn = std::move(fn)](const boost::system::error_code& ec) {
            std::erase(raw->timers, t);
            if (!ec) fn();
        });
    });
    std::string err;
    m.tls = !options.cert_file.empty() && !options.key_file.empty();
    m.listener = m.tls ? make_tls_listener(m.io, *m.core, options, err) : make_plain_listener(m.io, *m.core, options, err);
    if (!m.listener) {
        m.core = std::make_unique<Core>(Options{}, [](double, std::function<void()>) {});
        return err;
    }
    m.core->transport = m.listener.get();
    m.port = m.listener->port();
    m.guard.emplace(m.io.get_executor());
    // Set before the run() call below, which would otherwise call start_ticking() on this thread
    // instead of the server thread.
    m.running = true;
    m.options = options;
    // Keeps the real port when 0 was asked for, so close_listener() can reopen on the address
    // clients already know.
    m.options.port = m.port;
    m.thread = std::thread([raw] { raw->io.run(); });
    m.run([raw] { raw->core->start_ticking(); });
    return "";
}

// Works in two phases: the listener, core and timers are ended on the server thread, then io is
// stopped and the thread joined. Call it from another thread, as it waits for the server thread to
// finish. A second call returns at once.
void TestServer::stop() {
    auto& m = *_impl;
    if (!m.running) return;
    m.run([&m] {
        m.listener->stop();
        m.core->shutdown();
        // cancel() only queues the handlers, so none of them erases from the list during this
        // loop.
        for (auto& t : m.timers) t->cancel();
    });
    // Cleared only after the run() above, which would otherwise touch the core on this thread
    // while the server thread still used it.
    m.running = false;
    m.guard.reset();
    m.io.stop();
    if (m.thread.joinable()) m.thread.join();
    m.timers.clear();
    // The rules and logs stay readable after stop; nothing can be sent.
    m.core->transport = nullptr;
    m.listener.reset();
}

bool TestServer::running() const { return _impl->running; }
std::uint16_t TestServer::port() const { return _impl->port; }
bool TestServer::tls() const { return _impl->tls; }

// Looks the core up at each use, so calls made after a start() reach the new core rather than the
// replaced one.
#define ST (_impl->core->st)

// An empty fn removes the handler for id. The lambdas passed to run() can capture parameters by
// reference because run() does not return before they have.
void TestServer::on_rpc(const std::string& id, std::function<Reply(const Call&)> fn) {
    _impl->run([&] {
        if (fn) ST->rpc[id] = fn;
        else ST->rpc.erase(id);
    });
}
void TestServer::on_socket_rpc(const std::string& id, std::function<Reply(const Call&)> fn) {
    _impl->run([&] {
        if (fn) ST->socket_rpc[id] = fn;
        else ST->socket_rpc.erase(id);
    });
}
void TestServer::fail_next(const std::string& what, int code, const std::string& message, int count) {
    _impl->run([&] {
        // Only the failure fields are rewritten; a delay or drop set under the same name stays.
        auto& c = ST->controls[what];
        c.fail_count = count;
        c.fail_code = code;
        c.fail_message = message;
    });
}
void TestServer::set_delay(const std::string& what, double seconds) {
    _impl->run([&] { ST->controls[what].delay = seconds; });
}
void TestServer::set_drop(const std::string& what, bool drop) {
    _impl->run([&] { ST->controls[what].drop = drop; });
}
void TestServer::set_match_echo(bool echo) {
    _impl->run([&] { ST->echo = echo; });
}
void TestServer::add_match(const std::string& match_id) {
    _impl->run([&] { ST->matches.insert(match_id); });
}
void TestServer::set_report_mode(ReportMode mode) {
    _impl->run([&] { ST->report_mode = mode; });
}
std::vector<std::string> TestServer::reports() {
    // The lambda returns by value, so the log is copied on the server thread and the caller gets a
    // snapshot that later events do not alter.
    return _impl->run([&] { return ST->reports; });
}
std::vector<eng::Json> TestServer::player_reports() {
    return _impl->run([&] { return ST->player_reports; });
}

namespace {
// Gives 0 for a uid without a connection, which the callers test before using the number.
std::uint64_t conn_of(Core& core, const std::string& uid) {
    auto it = core.st->conn_of.find(uid);
    return it == core.st->conn_of.end() ? 0 : it->second;
}
} // namespace

void TestServer::push_match(const std::string& uid, const std::string& match, std::int64_t op,
                            const std::string& data) {
    // data goes in as a string, so JSON passed here is escaped inside the outer message and needs
    // a second parse on the other side.
    send_raw(uid, eng::json_dump(eng::Json{{"msg", {{"match", match}, {"op", op}, {"data", data}}}}));
}
void TestServer::push_stream(const std::string& uid, const std::string& data) {
    send_raw(uid, eng::json_dump(eng::Json{{"push", {{"data", data}}}}));
}
void TestServer::send_raw(const std::string& uid, const std::string& text) {
    _impl->run([&] {
        // Does nothing for an unconnected uid, or when there is no transport, as before the first
        // start() and after stop().
        if (auto c = conn_of(*_impl->core, uid); c && _impl->core->transport) _impl->core->transport->send(c, text);
    });
}
void TestServer::close_socket(const std::string& uid, bool abrupt) {
    _impl->run([&] {
        if (auto c = conn_of(*_impl->core, uid); c && _impl->core->transport) _impl->core->transport->close(c, abrupt);
    });
}
void TestServer::freeze_socket(const std::string& uid) {
    _impl->run([&] {
        if (auto c = conn_of(*_impl->core, uid); c && _impl->core->transport) _impl->core->transport->freeze(c);
    });
}
// The two steps run in turn, so the notice is handed to the transport before the close. It is
// dumped to text first, since push_stream() carries its data as a string.
void TestServer::kick(const std::string& uid, const std::string& text) {
    eng::Json d{{"op", 121}, {"d", {{"t", text}}}};
    push_stream(uid, eng::json_dump(d));
    close_socket(uid, false);
}

void TestServer::start_ready_check(int seats, double accept_seconds) {
    _impl->run([&] { _impl->core->start_ready_check(seats, accept_seconds); });
}
void TestServer::push_war(const std::string& state_json) {
    _impl->run([&] { _impl->core->push_war(eng::json_parse(state_json)); });
}

void TestServer::advance_quest(const std::string& uid, const std::string& map) {
    _impl->run([&] { _impl->core->quest_advance(uid, map); });
}
std::string TestServer::quest_id(const std::string& uid, const std::string& map) {
    return _impl->run([&] { return _impl->core->quest_id(uid, map); });
}
void TestServer::push_rival_kill(const std::string& uid, const std::string& victim_uid,
                                 const std::string& victim_name) {
    _impl->run([&] { _impl->core->push_rival_kill(uid, victim_uid, victim_name); });
}

void TestServer::set_token_ttl(double token_seconds, double refresh_seconds) {
    _impl->run([&] {
        // Written to the current core's options, so the values last until the next start() builds
        // a core from its own.
        ST->opts.token_ttl = token_seconds;
        ST->opts.refresh_ttl = refresh_seconds;
    });
}
void TestServer::expire_tokens(const std::string& uid) {
    _impl->run([&] {
        auto it = ST->accounts.find(uid);
        if (it != ST->accounts.end()) ++it->second.gen;
    });
}
void TestServer::ban(const std::string& uid, bool banned) {
    _impl->run([&] {
        auto it = ST->accounts.find(uid);
        if (it != ST->accounts.end()) it->second.banned = banned;
    });
}
void TestServer::delete_account(const std::string& uid) {
    _impl->run([&] {
        auto it = ST->accounts.find(uid);
        // Marks the entry without erasing it, so uid_of_email() and username_of() can still find
        // the account.
        if (it != ST->accounts.end()) it->second.deleted = true;
    });
}
std::string TestServer::uid_of_email(const std::string& email) {
    return _impl->run([&]() -> std::string {
        auto it = ST->by_email.find(email);
        return it == ST->by_email.end() ? "" : it->second;
    });
}
std::string TestServer::username_of(const std::string& uid) {
    return _impl->run([&]() -> std::string {
        auto it = ST->accounts.find(uid);
        return it == ST->accounts.end() ? "" : it->second.username;
    });
}
std::string TestServer::password_record(const std::string& email) {
    return _impl->run([&]() -> std::string {
        auto it = ST->by_email.find(email);
        return it == ST->by_email.end() ? "" : ST->accounts[it->second].password;
    });
}

void TestServer::tick() {
    _impl->run([&] { _impl->core->snapshot_round(); });
}
void TestServer::add_monster(const std::string& match, const Monster& m) {
    _impl->run([&] { zone_add_monster(*ST, match, m); });
}
void TestServer::move_monster(const std::string& match, const std::string& id, double x, double y) {
    _impl->run([&] { zone_move_monster(*ST, match, id, x, y); });
}
void TestServer::remove_monster(const std::string& match, const std::string& id) {
    // Indexing creates an empty zone for an unknown match, so removing or listing there finds
    // nothing instead of failing.
    _impl->run([&] { ST->zones[match].mobs.erase(id); });
}
std::vector<Monster> TestServer::monsters(const std::string& match) {
    return _impl->run([&] {
        std::vector<Monster> out;
        for (auto& [id, ms] : ST->zones[match].mobs)
            out.push_back(ms.mob);
        return out;
    });
}
void TestServer::add_loot(const std::string& match, const Drop& d) {
    _impl->run([&] { ST->zones[match].drops[d.id] = d; });
}
void TestServer::remove_loot(const std::string& match, const std::string& id) {
    _impl->run([&] { ST->zones[match].drops.erase(id); });
}
std::vector<Drop> TestServer::loot(const std::string& match) {
    return _impl->run([&] {
        std::vector<Drop> out;
        for (auto& [id, d] : ST->zones[match].drops)
            out.push_back(d);
        return out;
    });
}
void TestServer::set_hero(const std::string& uid, const std::string& key, const std::string& json_value) {
    const eng::Json v = eng::json_parse(json_value);
    _impl->run([&] { zone_set_hero(*ST, uid, key, v); });
}
std::int64_t TestServer::credits(const std::string& uid) {
    return _impl->run([&]() -> std::int64_t {
        auto it = ST->accounts.find(uid);
        return it == ST->accounts.end() ? 0 : hero_of(ST->game, it->second).credits;
    });
}
void TestServer::set_full_every(int n) {
    _impl->run([&] { ST->opts.full_every = std::max(1, n); });
}
void TestServer::pause_snapshots(const std::string& uid, bool paused) {
    _impl->run([&] {
        // The flag sits on the connection, not the account, so it does not carry over to another
        // connection number.
        if (auto c = conn_of(*_impl->core, uid)) ST->conns[c].paused = paused;
    });
}
void TestServer::close_listener(double seconds) {
    Impl* m = _impl.get();
    m->run([m, seconds] {
        // The listener is null before start(), after a failed one and after stop().
        if (!m->listener) return;
        m->listener->stop();
        m->core->drop_connections();
        // The stopped listener stays owned until the new one replaces it, since the core's
        // transport still points to it. The options hold the port taken at the start: a server
        // started with port 0 that got 40123 reopens on 40123.
        m->core->st->after(seconds, [m] {
            std::string err;
            std::shared_ptr<Listener> l = m->tls ? make_tls_listener(m->io, *m->core, m->options, err)
                                                 : make_plain_listener(m->io, *m->core, m->options, err);
            if (!l) return;
            m->listener = l;
            m->core->transport = l.get();
        });
    });
}

std::vector<Request> TestServer::requests() {
    return _impl->run([&] { return ST->requests; });
}
std::vector<Envelope> TestServer::envelopes() {
    return _impl->run([&] { return ST->envelopes; });
}
std::vector<MatchData> TestServer::match_data() {
    return _impl->run([&] { return ST->match_data; });
}
std::vector<Joined> TestServer::joins() {
    return _impl->run([&] { return ST->joins; });
}
int TestServer::socket_count() {
    return _impl->run([&] { return static_cast<int>(ST->conns.size()); });
}
void TestServer::clear_logs() {
    // One run() call empties all six logs, so no event lands between them; accounts, controls and
    // game state stay.
    _impl->run([&] {
        ST->requests.clear();
        ST->envelopes.clear();
        ST->match_data.clear();
        ST->joins.clear();
        ST->reports.clear();
        ST->player_reports.clear();
    });
}

// ---- the game behind the windows ----

void TestServer::seed_bag(const std::string& uid, const std::string& items_json) {
    _impl->run([&] {
        eng::Json items = eng::json_parse(items_json);
        // Anything but a JSON array empties the bag.
        hero_of(ST->game, ST->accounts[uid]).bag = items.is_array() ? items : eng::Json::array();
        _impl->core->resend_hero(uid);
    });
}
void TestServer::set_credits(const std::string& uid, long long credits) {
    _impl->run([&] {
        // Pass a uid that has an account: indexing accounts adds an entry for an unknown one.
        hero_of(ST->game, ST->accounts[uid]).credits = credits;
        _impl->core->resend_hero(uid);
    });
}
void TestServer::set_veviza(const std::string& uid, long long veviza) {
    _impl->run([&] { hero_of(ST->game, ST->accounts[uid]).veviza = veviza; });
}
void TestServer::set_level(const std::string& uid, int lvl) {
    _impl->run([&] { hero_of(ST->game, ST->accounts[uid]).lvl = lvl; });
}
std::string TestServer::seed_listing(const std::string& seller_name, const std::string& item_json, long long price) {
    return _impl->run([&]() -> std::string {
        GameState& g = ST->game;
        Listing l;
        l.id = "m" + std::to_string(g.next_id++);
        l.seller = "seed:" + seller_name;
        l.seller_name = seller_name;
        l.item = eng::json_parse(item_json);
        if (!l.item.is_object()) l.item = eng::Json::object();
        // Listing and item ids share one counter: with next_id at 7, an item without an id gives
        // listing m7 and item s8, leaving 9; an item with its own id uses up only 7.
        if (!l.item.contains("id")) l.item["id"] = "s" + std::to_string(g.next_id++);
        l.price = price;
        l.listed = eng::Clock::unix_time();
        l.exp = l.listed + 259200;
        g.listings.push_back(l);
        return l.id;
    });
}
void TestServer::settle_now(bool on) {
    _impl->run([&] { ST->game.settle_now = on; });
}
void TestServer::hold_op(std::int64_t op, bool held) {
    _impl->run([&] {
        // Holding an op twice still takes only one release.
        if (held) ST->game.held_ops.insert(op);
        else ST->game.held_ops.erase(op);
    });
}
void TestServer::set_scenario(const std::string& json) {
    _impl->run([&] {
        eng::Json j = eng::json_parse(json);
        // The whole scenario is replaced; text that does not parse to a JSON object leaves an
        // empty one.
        ST->game.scenario = j.is_object() ? j : eng::Json::object();
    });
}

} // namespace tsrv
