// The test server's rules: accounts, tokens, client RPCs, the socket envelope.
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <chrono>

#include "engine/core/json.hpp"
#include "engine/core/text.hpp"
#include "engine/net/net.hpp"
#include "tools/test_server/core_state.hpp"

namespace tsrv {

using eng::Json;

namespace {

// Answers HTTP requests and socket messages from one in-memory State that holds the accounts,
// revoked token ids, connections and scripted controls. http() and upgrade() first record the
// request, check the server key and apply the control for that route; verify() then turns a token
// into an account where one is needed. Answers go out through callbacks or the transport, so they
// can be delayed with the after hook, and HTTP ones can also be parked unanswered. On the socket
// side the uid from upgrade() goes to ws_open(), and ws_text() ignores connections that were not
// opened that way. Custom handlers found in the State take precedence over the built-in calls.
double now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Turns the codes used in replies into HTTP statuses. error_out() still puts the original code in
// the body, so code 5 arrives as status 404 with "code":5. An unlisted code becomes 500.
int status_of(int code) {
    switch (code) {
    case 3: return 400;
    case 4: return 504;
    case 5: return 404;
    case 7: return 403;
    case 14: return 503;
    case 16: return 401;
    default: return 500;
    }
}

HttpOut error_out(int code, const std::string& message) {
    return {status_of(code), eng::json_dump(Json{{"code", code}, {"message", message}})};
}

// The record holds scheme, rounds, salt and hash, parted by "$", a sign that base64 does not use.
// Since the rounds are stored with it, check_password() can still verify old records after the
// configured count changes.
std::string hash_password(const std::string& pw, int rounds) {
    std::string salt = eng::net::random_bytes(16);
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(pw.data(), static_cast<int>(pw.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                      static_cast<int>(salt.size()), rounds, EVP_sha256(), 32, out);
    return "pbkdf2-sha256$" + std::to_string(rounds) + "$" + eng::base64_encode(salt) + "$" +
           eng::base64_encode(std::string_view(reinterpret_cast<char*>(out), 32));
}

bool check_password(const std::string& pw, const std::string& record) {
    auto parts = eng::split(record, "$");
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
    int rounds = std::atoi(parts[1].c_str());
    auto salt = eng::base64_decode(parts[2]);
    auto want = eng::base64_decode(parts[3]);
    // The size check matters for the comparison below, which reads exactly 32 bytes from the
    // decoded hash.
    if (rounds <= 0 || want.size() != 32) return false;
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(pw.data(), static_cast<int>(pw.size()), salt.data(), static_cast<int>(salt.size()), rounds,
                      EVP_sha256(), 32, out);
    // Takes the same time wherever the bytes differ, unlike a plain memcmp.
    return CRYPTO_memcmp(out, want.data(), 32) == 0;
}

bool email_ok(const std::string& e) {
    if (e.size() < 5) return false;
    auto at = e.find('@');
    if (at == std::string::npos || at == 0) return false;
    auto next = e.find('@', at + 1);
    std::string domain = e.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    return domain.find('.') != std::string::npos;
}

// Drops the query, so that routes and control keys compare against the bare path: "/ws?x=1"
// becomes "/ws".
std::string path_of(const std::string& target) {
    auto q = target.find('?');
    return q == std::string::npos ? target : target.substr(0, q);
}

// Gives an empty text when the header is missing or has another scheme. verify() then refuses it,
// as it does not split into three parts.
std::string bearer(const HttpIn& in) {
    auto it = in.headers.find("authorization");
    if (it == in.headers.end()) return "";
    if (!eng::starts_with(it->second, "Bearer ")) return "";
    return it->second.substr(7);
}

} // namespace

Core::Core(const Options& opts, After after) : st(std::make_unique<State>()) {
    st->opts = opts;
    st->game.start_kit = opts.start_kit;
    st->after = std::move(after);
    // Each Core signs with fresh random bytes, so tokens from an earlier instance fail the
    // signature check.
    st->secret = eng::net::random_bytes(32);
}
Core::~Core() = default;

// Destroys the parked reply callbacks without calling them.
void Core::shutdown() { st->held.clear(); }

HttpOut Core::too_large() { return error_out(3, "too large"); }

// ---- tokens ----

namespace {

// Builds ids such as "u12-" followed by 12 hex digits. The counter alone makes them unique within
// one State, and the random part makes them differ between runs. create_account() relies on this
// shape with its single dash.
std::string new_id(Core::State& s, const char* prefix) {
    std::string r = eng::net::sha256_hex(eng::net::random_bytes(16)).substr(0, 12);
    return std::string(prefix) + std::to_string(s.next_id++) + "-" + r;
}

// The claims carry what verify() checks later: the type keeps session and refresh tokens apart,
// the id allows a single token to be revoked, and the account's gen at signing must still match
// when the token is used. Times are cut to whole seconds.
std::string sign(Core::State& s, const Account& a, const char* typ, double ttl) {
    double t = now();
    Json claims{{"uid", a.uid},
                {"usn", a.username},
                {"iat", static_cast<std::int64_t>(t)},
                {"exp", static_cast<std::int64_t>(t + ttl)},
                {"typ", typ},
                {"gen", a.gen},
                {"jti", new_id(s, "t")}};
    std::string head = eng::base64url_encode(std::string_view(R"({"alg":"HS256","typ":"JWT"})"));
    std::string body = eng::base64url_encode(eng::json_dump(claims));
    // The code covers the encoded texts with the dot between them, not the JSON, so verify() can
    // recompute it from the token as received.
    std::string mac = eng::base64url_encode(eng::net::hmac_sha256(s.secret, head + "." + body));
    return head + "." + body + "." + mac;
}

// Gives 0 and the claims when the token is ours, of the type, live and not
// revoked; else the status code (16, or 5 for a deleted account).
int verify(Core::State& s, const std::string& token, const char* typ, Json& claims, Account*& acc,
           std::string& why) {
    auto parts = eng::split(token, ".");
    // The comma sets the reason and then returns the code after it; the refusals below use the
    // same form.
    if (parts.size() != 3) return why = "bad token", 16;
    std::string mac = eng::base64url_encode(eng::net::hmac_sha256(s.secret, parts[0] + "." + parts[1]));
    // Compares only the shorter length, so neither buffer is read past its end; the size test then
    // refuses a token whose signature is cut short or extended.
    if (CRYPTO_memcmp(mac.data(), parts[2].data(), std::min(mac.size(), parts[2].size())) != 0 ||
        mac.size() != parts[2].size())
        return why = "bad token signature", 16;
    auto bytes = eng::base64url_decode(parts[1]);
    // The claims are parsed only once the signature matches, so nothing from a forged body is
    // acted on here.
    claims = eng::json_parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!claims.is_object() || eng::jstr(claims, "typ") != typ) return why = "bad token", 16;
    // The second named in "exp" already counts as expired.
    if (eng::jint(claims, "exp") <= static_cast<std::int64_t>(now())) return why = "token expired", 16;
    if (s.revoked.count(eng::jstr(claims, "jti"))) return why = "token revoked", 16;
    auto it = s.accounts.find(eng::jstr(claims, "uid"));
    if (it == s.accounts.end()) return why = "account not found", 16;
    if (it->second.deleted) return why = "account not found", 5;
    // Changing an account's gen ends all its earlier tokens at once, without listing their ids as
    // revoked.
    if (eng::jint(claims, "gen") != it->second.gen) return why = "token expired", 16;
    acc = &it->second;
    return 0;
}

// The two tokens have separate ids and lifetimes, so revoking one leaves the other valid.
HttpOut session_out(Core::State& s, const Account& a) {
    Json j{{"token", sign(s, a, "a", s.opts.token_ttl)}, {"refresh_token", sign(s, a, "r", s.opts.refresh_ttl)}};
    return {200, eng::json_dump(j)};
}

Account& create_account(Core::State& s) {
    std::string uid = new_id(s, "u");
    Account& a = s.accounts[uid];
    a.uid = uid;
    // Joins the counter and the first six hex digits: uid "u12-abcdef012345" gives the name
    // "u12abcdef".
    a.username = "u" + uid.substr(1, uid.find('-') - 1) + uid.substr(uid.find('-') + 1, 6);
    return a;
}

Reply default_client_rpc(Core::State& s, const Call& c) {
    Json p = eng::json_parse(c.payload);
    if (c.id == "echo") return {0, "", c.payload};
    if (c.id == "get_hero" || c.id == "create_hero") {
        if (!p.is_object()) return {3, "payload is not an object"};
        // A missing version reads as -1 and is refused like a wrong one.
        if (eng::jint(p, "v", -1) != 4) return {3, "client out of date, please update"};
        Account& a = s.accounts[c.uid];
        if (c.id == "create_hero") {
            std::string name = eng::trim(eng::jstr(p, "name"));
            if (name.empty()) return {3, "name missing"};
            // Names are compared without regard to case, and only against accounts that have a
            // hero. The caller's own account is skipped, so a second create_hero replaces the
            // caller's hero, even under the same name.
            for (auto& [id, other] : s.accounts)
                if (id != a.uid && other.hero && eng::iequals(other.hero_name, name)) return {3, "name taken"};
            a.hero = true;
            a.hero_name = name;
            a.race = eng::jstr(p, "race", "terran");
            a.cls = eng::jstr(p, "cls", "blade");
            a.lvl = 1;
            // The hero's name also becomes the account's username, which tokens signed from now on
            // carry.
            a.username = name;
        }
        // Having no hero is a normal answer with code 0, not an error.
        if (!a.hero) return {0, "", R"({"hero":false})"};
        return {0, "",
                eng::json_dump(Json{{"hero", true}, {"name", a.hero_name}, {"race", a.race}, {"cls", a.cls},
                                    {"lvl", a.lvl}})};
    }
    return {5, "unknown rpc " + c.id};
}

Reply default_socket_rpc(Core::State& s, const Call& c) {
    if (c.id == "echo") return {0, "", c.payload};
    if (c.id == "join_zone") {
        Json p = eng::json_parse(c.payload);
        if (!p.is_object()) return {3, "payload is not an object"};
        if (eng::jint(p, "v", -1) != 4) return {3, "client out of date, please update"};
        std::string map = eng::jstr(p, "map", "hub");
        std::int64_t ch = eng::jint(p, "ch", 1);
        // Channels start at 1, and zero or less falls back to it. A payload with only "v":4
        // therefore leads to "zone:hub:1".
        if (ch <= 0) ch = 1;
        std::string id = "zone:" + map + ":" + std::to_string(ch);
        // The "enter" message accepts only ids in this set, so a client has to join a zone before
        // it can enter it.
        s.matches.insert(id);
        return {0, "", eng::json_dump(Json{{"match_id", id}, {"ch", ch}, {"map", map}})};
    }
    // An empty result means that the call was not one of window_call's, and the unknown-rpc error
    // follows.
    if (std::optional<Reply> r = window_call(s.game, c)) return *r;
    return {5, "unknown rpc " + c.id};
}

} // namespace

// ---- HTTP ----

void Core::http(const HttpIn& in, std::function<void(HttpOut)> reply) {
    State& s = *st;
    // Recorded before any check, so refused, failed and parked requests show up too.
    s.requests.push_back({in.method, in.target, in.headers, in.body});
    auto key = in.headers.find("x-server-key");
    if (key == in.headers.end() || key->second != s.opts.key) return reply(error_out(16, "bad server key"));
    std::string path = path_of(in.target);
    // Looking up a path without a control creates a default one. A set failure comes before drop
    // and delay and counts down: a count of 2 fails two requests, and the third goes on to the
    // other checks.
    Control& ctl = s.controls[path];
    if (ctl.fail_count > 0) {
        --ctl.fail_count;
        return reply(error_out(ctl.fail_code, ctl.fail_message));
    }
    if (ctl.drop) {
        // Keeping the callback leaves the client waiting; shutdown() lets go of it.
        s.held.push_back(std::move(reply));
        return;
    }
    if (in.method != "POST") return reply(error_out(3, "use POST"));

    // Captures the request and path by value because, with a delay set, it runs after http() has
    // returned.
    auto handle = [this, in, path](std::function<void(HttpOut)> reply) {
        State& s = *st;
        Json body = eng::json_parse(in.body);
        if (path == "/api/account/email" || path == "/api/account/device") {
            if (!body.is_object()) return reply(error_out(3, "body is not a JSON object"));
            bool create = eng::jbool(body, "create");
            Account* acc = nullptr;
            if (path == "/api/account/email") {
                const Json& em = eng::jget(body, "email");
                const Json& pw = eng::jget(body, "password");
                if (!em.is_string() || !pw.is_string()) return reply(error_out(3, "email and password must be texts"));
                std::string email = eng::to_lower(eng::trim(em.get<std::string>()));
                std::string password = pw.get<std::string>();
                if (!email_ok(email)) return reply(error_out(3, "invalid email address"));
                if (password.size() < 8) return reply(error_out(3, "password must have at least 8 characters"));
                auto it = s.by_email.find(email);
                // "create" matters only for an unknown address. A known one signs in with its
                // password whether or not the flag is set.
                if (it == s.by_email.end()) {
                    if (!create) return reply(error_out(5, "account not found"));
                    Account& a = create_account(s);
                    a.email = email;
                    a.password = hash_password(password, s.opts.hash_iterations);
                    s.by_email[email] = a.uid;
                    acc = &a;
                } else {
                    acc = &s.accounts[it->second];
                    if (acc->deleted) return reply(error_out(5, "account not found"));
                    if (!check_password(password, acc->password)) return reply(error_out(16, "wrong password"));
                }
            } else {
                const Json& id = eng::jget(body, "id");
                if (!id.is_string()) return reply(error_out(3, "id must be a text"));
                std::string dev = id.get<std::string>();
                if (dev.empty() || dev.size() > 128) return reply(error_out(3, "id must have 1 to 128 characters"));
                // Refuses control characters, spaces and DEL. The cast lets bytes from 0x80 up
                // pass; as signed chars they would be negative and fall below 0x21.
                for (char c : dev)
                    if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return reply(error_out(3, "bad id"));
                auto it = s.by_device.find(dev);
                if (it == s.by_device.end()) {
                    if (!create) return reply(error_out(5, "account not found"));
                    Account& a = create_account(s);
                    a.device = dev;
                    std::string want = eng::trim(eng::jstr(body, "username"));
                    // An empty wish counts as taken, so the generated username stays. The same
                    // happens when another account has the name, and the client gets no error for
                    // it.
                    bool taken = want.empty();
                    for (auto& [u, other] : s.accounts)
                        if (u != a.uid && other.username == want) taken = true;
                    if (!taken) a.username = want;
                    s.by_device[dev] = a.uid;
                    acc = &a;
                } else {
                    acc = &s.accounts[it->second];
                    if (acc->deleted) return reply(error_out(5, "account not found"));
                }
            }
            // Checked after the password, so a banned account with a wrong password still hears
            // "wrong password".
            if (acc->banned) return reply(error_out(7, "account banned"));
            return reply(session_out(s, *acc));
        }
        if (path == "/api/session/refresh") {
            if (!body.is_object() || !eng::jget(body, "refresh_token").is_string())
                return reply(error_out(3, "refresh_token must be a text"));
            Json claims;
            Account* acc = nullptr;
            std::string why;
            int code = verify(s, eng::jstr(body, "refresh_token"), "r", claims, acc, why);
            if (code) return reply(error_out(code, why));
            if (acc->banned) return reply(error_out(7, "account banned"));
            // A refresh token works once; using it again gives "token revoked". The ban check
            // comes first, so a refused request does not use the token up.
            s.revoked.insert(eng::jstr(claims, "jti"));  // rotation
            return reply(session_out(s, *acc));
        }
        // Everything below needs the session token.
        Json claims;
        Account* acc = nullptr;
        std::string why;
        int code = verify(s, bearer(in), "a", claims, acc, why);
        if (code) return reply(error_out(code, why));
        if (path == "/api/session/logout") {
            s.revoked.insert(eng::jstr(claims, "jti"));
            // The refresh token is optional here. One that is malformed or names another uid is
            // ignored, and the logout still succeeds for the session token.
            if (body.is_object()) {
                auto parts = eng::split(eng::jstr(body, "refresh_token"), ".");
                if (parts.size() == 3) {
                    auto bytes = eng::base64url_decode(parts[1]);
                    Json rc = eng::json_parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
                    if (rc.is_object() && eng::jstr(rc, "uid") == acc->uid) s.revoked.insert(eng::jstr(rc, "jti"));
                }
            }
            return reply({200, "{}"});
        }
        if (eng::starts_with(path, "/api/rpc/")) {
            // Nine is the length of "/api/rpc/", so "/api/rpc/echo" calls "echo".
            Call c{acc->uid, acc->username, path.substr(9), in.body};
            if (acc->banned) return reply(error_out(7, "account banned"));
            log("rpc " + c.uid + " " + c.id + " " + c.payload);
            auto h = s.rpc.find(c.id);
            // A handler set for the id wins over all built-in ones, which lets a script replace
            // any call. default_client_rpc() supplies the answer when taunt_call() has none,
            // including the unknown-rpc error.
            Reply r = h != s.rpc.end()          ? h->second(c)
                      : c.id == "submit_report" ? submit_report(c)
                                                : taunt_call(c).value_or(default_client_rpc(s, c));
            if (r.drop) {
                s.held.push_back(std::move(reply));
                return;
            }
            HttpOut out = r.code ? error_out(r.code, r.message) : HttpOut{200, r.payload};
            // By now the call has done its work, so this delay holds back only the answer. The
            // control's delay further down puts off the whole handling instead.
            if (r.delay > 0) return s.after(r.delay, [reply, out] { reply(out); });
            return reply(out);
        }
        reply(error_out(5, "no such path"));
    };
    if (ctl.delay > 0) {
        // Token and account are checked when the timer fires, so a token that expires during the
        // wait is refused. The lambda is mutable because it moves the callback out.
        s.after(ctl.delay, [handle, reply]() mutable { handle(std::move(reply)); });
        return;
    }
    handle(std::move(reply));
}

// ---- socket ----

bool Core::upgrade(const HttpIn& in, HttpOut& refuse, std::string& uid) {
    State& s = *st;
    s.requests.push_back({in.method, in.target, in.headers, ""});
    auto key = in.headers.find("x-server-key");
    if (key == in.headers.end() || key->second != s.opts.key) return refuse = error_out(16, "bad server key"), false;
    if (path_of(in.target) != "/ws") return refuse = error_out(5, "no such path"), false;
    // Upgrades have a control key of their own, apart from the HTTP paths. Only failures are
    // applied here; the drop flag is reported by hold_upgrades().
    Control& ctl = s.controls["ws:upgrade"];
    if (ctl.fail_count > 0) {
        --ctl.fail_count;
        return refuse = error_out(ctl.fail_code, ctl.fail_message), false;
    }
    Json claims;
    Account* acc = nullptr;
    std::string why;
    int code = verify(s, bearer(in), "a", claims, acc, why);
    if (code) return refuse = error_out(code, why), false;
    if (acc->banned) return refuse = error_out(7, "account banned"), false;
    uid = acc->uid;
    return true;
}

bool Core::hold_upgrades() { return st->controls["ws:upgrade"].drop; }

void Core::ws_open(std::uint64_t conn, const std::string& uid) {
    State& s = *st;
    // An account has one live connection, and the newest wins. The old one gets its notice before
    // it is closed.
    auto old = s.conn_of.find(uid);
    if (old != s.conn_of.end() && s.conns.count(old->second)) {
        std::uint64_t oc = old->second;
        Json d{{"op", 121}, {"d", {{"t", "Your account logged in from another place."}}}};
        // The inner message travels as text inside the outer JSON, hence the two dumps.
        transport->send(oc, eng::json_dump(Json{{"push", {{"data", eng::json_dump(d)}}}}));
        transport->close(oc, false);
        // Removing the old entry here makes a later ws_closed() for it return early, so it neither
        // unlinks the new connection nor reports the player as gone.
        s.conns.erase(oc);
    }
    Conn c;
    c.uid = uid;
    c.sid = new_id(s, "s");
    s.conns[conn] = std::move(c);
    s.conn_of[uid] = conn;
}

void Core::ws_closed(std::uint64_t conn) {
    State& s = *st;
    auto it = s.conns.find(conn);
    if (it == s.conns.end()) return;
    // A copy, because the entry that holds it is erased before the last use.
    const std::string uid = it->second.uid;
    auto c = s.conn_of.find(uid);
    // Unlinks the account only if it still points at this connection, not at a newer one.
    if (c != s.conn_of.end() && c->second == conn) {
        s.conn_of.erase(c);
        trade_closed(uid);
    }
    s.conns.erase(it);
    social_left(uid);
}

void Core::ws_text(std::uint64_t conn, const std::string& text) {
    State& s = *st;
    auto ci = s.conns.find(conn);
    if (ci == s.conns.end()) return;
    // A copy, so the code below does not depend on the entry staying in the map while handlers
    // run.
    Conn cn = ci->second;
    s.envelopes.push_back({cn.uid, text});
    Json j = eng::json_parse(text);
    if (!j.is_object()) return;
    const Json& idv = eng::jget(j, "id");
    std::int64_t id = idv.is_number_integer() ? idv.get<std::int64_t>() : 0;
    auto answer_error = [&](int code, const std::string& msg) {
        // Without a whole-number id the client could not match an error to its message, so none is
        // sent.
        if (!idv.is_number_integer()) return;
        transport->send(conn, eng::json_dump(Json{{"id", id}, {"error", {{"code", code}, {"message", msg}}}}));
    };
    // Applies fail/drop/delay controls; gives false when the answer is taken care of.
    auto controlled = [&](const std::string& what, std::function<void()> answer) {
        // A scripted failure or a drop skips the action itself, not just its answer. With a delay
        // the whole action runs later, which is why the lambdas passed in capture their data by
        // value.
        Control& ctl = s.controls[what];
        if (ctl.fail_count > 0) {
            --ctl.fail_count;
            answer_error(ctl.fail_code, ctl.fail_message);
            return;
        }
        if (ctl.drop) return;
        if (ctl.delay > 0) return s.after(ctl.delay, std::move(answer));
        answer();
    };
    if (eng::jhas(j, "call")) {
        const Json& call = j["call"];
        if (!call.is_object() || !eng::jget(call, "rpc").is_string() || !idv.is_number_integer())
            return answer_error(3, "bad envelope");
        const Json& pl = eng::jget(call, "payload");
        // A payload that is missing or not a text reaches the handler as an empty text instead of
        // failing the call.
        Call c{cn.uid, s.accounts[cn.uid].username, call["rpc"].get<std::string>(), pl.is_string() ? pl.get<std::string>() : ""};
        log("rpc " + c.uid + " " + c.id + " " + c.payload);
        // Controls are kept per call, for example under "ws:rpc:echo", so one call can be made to
        // fail while the others work.
        controlled("ws:rpc:" + c.id, [this, conn, id, c] {
            State& s = *st;
            auto h = s.socket_rpc.find(c.id);
            Reply r = h != s.socket_rpc.end() ? h->second(c)
                      : c.id == "arena_queue"     ? arena_queue(c)
                                                  : default_socket_rpc(s, c);
            // The handler has already run, so its changes stay even though the client hears
            // nothing.
            if (r.drop) return;
            std::string out = r.code ? eng::json_dump(Json{{"id", id}, {"error", {{"code", r.code}, {"message", r.message}}}})
                                     : eng::json_dump(Json{{"id", id}, {"result", {{"payload", r.payload}}}});
            // The connection may close during the wait, so it is looked up again before sending.
            if (r.delay > 0) return s.after(r.delay, [this, conn, out] { if (st->conns.count(conn)) transport->send(conn, out); });
            if (s.conns.count(conn)) transport->send(conn, out);
        });
        return;
    }
    if (eng::jhas(j, "enter")) {
        const Json& e = j["enter"];
        if (!e.is_object() || !eng::jget(e, "match").is_string() || !idv.is_number_integer())
            return answer_error(3, "bad envelope");
        Joined jn{cn.uid, e["match"].get<std::string>(), {}};
        const Json& meta = eng::jget(e, "meta");
        // Only text values are taken over; other types in the meta object are skipped without an
        // error.
        if (meta.is_object())
            for (auto& [k, v] : meta.items())
                if (v.is_string()) jn.meta[k] = v.get<std::string>();
        controlled("ws:enter", [this, conn, id, jn] {
            State& s = *st;
            // After a delay the connection may be gone, and the indexing below would create an
            // empty entry for it.
            if (!s.conns.count(conn)) return;
            if (!s.matches.count(jn.match)) {
                transport->send(conn, eng::json_dump(Json{{"id", id}, {"error", {{"code", 5}, {"message", "match not found"}}}}));
                return;
            }
            s.joins.push_back(jn);
            Json meta = Json::object();
            for (auto& [k, v] : jn.meta)
                meta[k] = v;
            log("enter " + jn.uid + " " + jn.match + " " + eng::json_dump(meta));
            s.conns[conn].match = jn.match;
            // The confirmation goes out before enter_world() runs, so it precedes whatever that
            // sends to the client.
            transport->send(conn, eng::json_dump(Json{{"id", id}, {"entered", {{"match", jn.match}, {"sid", s.conns[conn].sid}}}}));
            if (eng::starts_with(jn.match, "zone:")) enter_world(conn);
        });
        return;
    }
    if (eng::jhas(j, "send")) {
        const Json& m = j["send"];
        // These messages need no id and get no error answer; a malformed one is dropped silently.
        if (!m.is_object() || !eng::jget(m, "match").is_string() || !eng::jget(m, "op").is_number_integer() ||
            !eng::jget(m, "data").is_string())
            return;
        MatchData md{cn.uid, m["match"].get<std::string>(), m["op"].get<std::int64_t>(), m["data"].get<std::string>()};
        // Stored before it is handled, so the record keeps the order of arrival.
        s.match_data.push_back(md);
        log("recv " + md.uid + " " + std::to_string(md.op) + " " + md.data);
        on_match_data(conn, md.op, md.data);
        // The echo follows the handling, so anything on_match_data() sends directly goes out
        // first.
        if (s.echo)
            transport->send(conn, eng::json_dump(Json{{"msg", {{"match", md.match}, {"op", md.op}, {"data", md.data}}}}));
        return;
    }
    // Reached when the object has none of the three keys. They are tried in the order call, enter,
    // send, and only the first one present is handled.
    answer_error(3, "bad envelope");
}

} // namespace tsrv
