// Account: server configuration, e-mail login, the stored login and error texts.
//
// session.cfg (per-user, owner-only from its first byte):
//   [session]
//   email="ava@example.com"
//   token="<session token>"
//   refresh="<refresh token>"
// The desktop has no protected per-user store, so the tokens stay in this
// file; they never reach a log.
//
// data/server.json also holds "invite", the community invite link of the
// banned text; it is read from the packaged file only.
#include "net/account.hpp"

#include <algorithm>
#include <charconv>
#include <climits>

#include "engine/core/config_file.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/task.hpp"
#include "engine/core/text.hpp"
#include "engine/io/io.hpp"
#include "engine/net/net.hpp"
#include "net/game_service.hpp"
#include "scene/launch.hpp"

namespace tol {

// Keeps one player's login for the whole run and turns the game server's answers into plain texts
// and cards for the caller. Each request builds a promise, starts a coroutine that fills it, and
// returns the future at once; the coroutine makes its client from the cached server configuration.
// A successful login, sign-up, resume or refresh ends in store(), which sets the shared session
// and address and writes them to disk, while forget() undoes both. The shared session can change
// while a coroutine waits for the server, so a refresh looks at it again after its wait. Server
// refusals and outages pass through error_text() before a player sees them.
std::optional<GameSession> Account::session;
std::string Account::email;
#ifdef __ANDROID__
bool Account::on_android = true;
#else
bool Account::on_android = false;
#endif

namespace {

std::optional<ServerConfig> g_config;

eng::Json read_json_file(const std::string& path) {
    std::string text;
    if (!eng::read_file(path, text)) return {};
    return eng::json_parse(text);
}

eng::Json read_packaged_json(const std::string& rel) {
    std::string text;
    if (!eng::Content::read_text(rel, text)) return {};
    return eng::json_parse(text);
}

// Takes the four keys the object has; a later file wins.
void merge(const eng::Json& j, ServerConfig& c, bool& scheme_set) {
    if (!j.is_object()) return;
    const eng::Json& host = eng::jget(j, "host");
    if (host.is_string()) c.host = host.get<std::string>();
    const eng::Json& port = eng::jget(j, "port");
    if (port.is_number())
        c.port = static_cast<int>(std::clamp<std::int64_t>(eng::as_int(port), INT_MIN, INT_MAX));
    const eng::Json& scheme = eng::jget(j, "scheme");
    if (scheme.is_string()) {
        c.scheme = scheme.get<std::string>();
        scheme_set = true;
    }
    const eng::Json& key = eng::jget(j, "key");
    if (key.is_string()) c.key = key.get<std::string>();
}

// A whole decimal number, else 0.
int port_of(const std::string& text) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && p == text.data() + text.size() ? v : 0;
}

// Characters, not bytes: a UTF-8 continuation byte does not count.
std::size_t char_count(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string session_path() {
    return eng::UserDir::file(Account::SESSION_FILE);
}

} // namespace

HeroCard HeroCard::failure(std::string text) {
    HeroCard c;
    c.error = std::move(text);
    return c;
}

// The fields' own initial values serve as the defaults for race, class and level, so the defaults
// stay in one place, the struct. The level is clamped like the port, before it is narrowed to int.
HeroCard HeroCard::from_json(const eng::Json& answer) {
    HeroCard c;
    c.error = eng::jstr(answer, "error");
    c.hero = eng::jbool(answer, "hero");
    c.name = eng::jstr(answer, "name");
    c.race = eng::jstr(answer, "race", c.race);
    c.cls = eng::jstr(answer, "cls", c.cls);
    c.lvl = static_cast<int>(std::clamp<std::int64_t>(eng::jint(answer, "lvl", c.lvl), INT_MIN, INT_MAX));
    return c;
}

// ---- server configuration ----

const ServerConfig& Account::server() {
    if (g_config) return *g_config;
    ServerConfig c;
    bool scheme_set = false;
    merge(read_packaged_json(CONFIG_RES), c, scheme_set);
    merge(read_json_file(eng::UserDir::file(CONFIG_USER)), c, scheme_set);
    for (const std::string& a : Launch::args()) {
        if (!eng::starts_with(a, "--server=")) continue;
        std::vector<std::string> pieces = eng::split(a.substr(9), ":");
        c.host = pieces.empty() ? "" : pieces[0];
        // Without a port in the argument, the one from the files or the default stays:
        // "--server=example.com" keeps 7350 if no file changed it, and "--server=example.com:80"
        // gives 80.
        if (pieces.size() > 1) c.port = port_of(pieces[1]);
    }
    // The front end writes only host and port, so a server the player entered
    // would otherwise stay on plain http, which only loopback may use.
    if (!scheme_set) c.scheme = eng::net::is_loopback_host(c.host) ? "http" : "https";
    if (on_android && (c.host == "127.0.0.1" || c.host == "localhost")) c.host = "10.0.2.2";
    g_config = c;
    return *g_config;
}

void Account::reset_server() {
    g_config.reset();
}

std::string Account::address() {
    const ServerConfig& c = server();
    return eng::format("%s:%d", c.host.c_str(), c.port);
}

// Reads the packaged file again on each call; merge() does not take this key, so the cached
// configuration has no copy of it.
std::string Account::invite_link() {
    return eng::jstr(read_packaged_json(CONFIG_RES), "invite");
}

std::shared_ptr<GameClient> Account::new_client() {
    const ServerConfig& c = server();
    return GameService::instance().create_client(c.key, c.host, c.port, c.scheme, TIMEOUT, false);
}

// An expired session still sits in the session field, so a filled field alone does not mean logged
// in. The refresh path tests just the field, which lets it renew a session that this method
// already rejects.
bool Account::logged_in() {
    return session && session->is_valid() && !session->is_error() && !session->is_expired();
}

// ---- the stored login ----

void Account::store(const GameSession& s, const std::string& mail) {
    session = s;
    email = mail;
    eng::ConfigFile cf;
    cf.set_string("session", "email", mail);
    cf.set_string("session", "token", s.token());
    cf.set_string("session", "refresh", s.refresh_token());
    std::string err = cf.save(session_path(), true);
    if (!err.empty()) eng::warn("[account] cannot store the login: ", err);
}

// Clears memory and disk together, so that the next resume() cannot bring the login back. The
// existence check avoids a warning when nothing was stored.
void Account::forget() {
    session.reset();
    email.clear();
    std::string path = session_path();
    if (eng::file_exists(path) && !eng::remove_file(path))
        eng::warn("[account] cannot delete ", SESSION_FILE);
}

// Unlike forget(), this leaves session.cfg on disk, so a later resume() can still find the login.
void Account::reset() {
    session.reset();
    email.clear();
    g_config.reset();
}

// ---- requests ----

std::string Account::check_input(const std::string& mail, const std::string& password) {
    std::string m = eng::trim(mail);
    std::size_t at = m.find('@');
    bool ok = char_count(m) >= 5 && at != std::string::npos;
    if (ok) {
        std::size_t next = m.find('@', at + 1);
        std::string domain = m.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        ok = domain.find('.') != std::string::npos;
    }
    if (!ok) return "Please enter a valid email address.";
    if (char_count(password) < static_cast<std::size_t>(PASSWORD_MIN))
        return eng::format("The password needs at least %d characters.", PASSWORD_MIN);
    return "";
}

// The coroutines behind the operations run unowned; each finishes its promise.
eng::Task Account::run_log_in(eng::Promise<std::string> p, std::string mail, std::string password) {
    auto client = new_client();
    GameSession s = co_await client->authenticate_email(mail, password, false);
    if (s.is_error()) {
        p.set(error_text(s.error(), "login"));
        co_return;
    }
    store(s, mail);
    p.set("");
}

eng::Task Account::run_sign_up(eng::Promise<std::string> p, std::string mail, std::string password) {
    auto client = new_client();
    // An existing account with this password simply logs in.
    GameSession s = co_await client->authenticate_email(mail, password, false);
    if (!s.is_error()) {
        store(s, mail);
        p.set("");
        co_return;
    }
    // NOT_FOUND is the one answer that allows creating an account. A wrong password for an
    // existing address arrives as another code and ends here with the sign-up wording of
    // error_text().
    if (s.error().code != status::NOT_FOUND) {
        p.set(error_text(s.error(), "signup"));
        co_return;
    }
    GameSession made = co_await client->authenticate_email(mail, password, true);
    if (made.is_error()) {
        p.set(error_text(made.error(), "signup"));
        co_return;
    }
    store(made, mail);
    p.set("");
}

eng::Future<std::string> Account::log_in(const std::string& mail, const std::string& password) {
    std::string bad = check_input(mail, password);
    if (!bad.empty()) return eng::Future<std::string>::ready(bad);
    eng::Promise<std::string> p;
    run_log_in(p, eng::trim(mail), password);
    return p.future();
}

eng::Future<std::string> Account::sign_up(const std::string& mail, const std::string& password,
                                          const std::string& confirm) {
    std::string bad = check_input(mail, password);
    if (!bad.empty()) return eng::Future<std::string>::ready(bad);
    if (password != confirm) return eng::Future<std::string>::ready("The two passwords are not the same.");
    eng::Promise<std::string> p;
    run_sign_up(p, eng::trim(mail), password);
    return p.future();
}

eng::Task Account::run_resume(eng::Promise<std::string> p) {
    eng::ConfigFile cf;
    if (!cf.load(session_path()).empty()) {
        p.set("-");
        co_return;
    }
    email = cf.get_string("session", "email");
    GameSession s =
        GameSession::restore(cf.get_string("session", "token"), cf.get_string("session", "refresh"));
    if (!s.is_valid()) {
        p.set("-");
        co_return;
    }
    if (!s.is_refresh_expired()) {
        auto client = new_client();
        GameSession r = co_await client->session_refresh(s);
        if (!r.is_error()) {
            store(r, email);
            p.set("");
            co_return;
        }
        // These three codes mean that the server answered and refused the stored login, so trying
        // it again at the next start would be pointless and the file goes too.
        int code = r.error().code;
        if (code == status::UNAUTHENTICATED || code == status::NOT_FOUND ||
            code == status::PERMISSION_DENIED) {
            forget();
            p.set("-");
            co_return;
        }
        // Any other failure (the server cannot be reached, say) keeps the login.
    }
    // Reached when the refresh token has expired or the refresh failed without a refusal. The old
    // token is then used only if it outlasts the 120 s margin: with 300 s left it becomes the
    // session, with 60 s left the answer is "-" and session.cfg stays for a later try.
    if (s.will_expire_within(RESUME_MARGIN)) {
        p.set("-");
        co_return;
    }
    session = s;
    p.set("");
}

eng::Future<std::string> Account::resume() {
    eng::Promise<std::string> p;
    run_resume(p);
    return p.future();
}

eng::Task Account::run_refresh(eng::Promise<RefreshOutcome> p) {
    if (!session) {
        p.set({"Not logged in.", {status::UNAUTHENTICATED, "not logged in"}});
        co_return;
    }
    // Remembered so that the code after the wait can tell whether the session is still the one it
    // set out to renew.
    const std::string before = session->token();
    auto client = new_client();
    GameSession r = co_await client->session_refresh(*session);
    if (r.is_error()) {
        p.set({error_text(r.error(), "refresh"), r.error()});
        co_return;
    }
    // A log-out (or another login) while waiting wins: the answer must not
    // bring the old login back.
    if (!session) {
        p.set({"Not logged in.", {status::UNAUTHENTICATED, "not logged in"}});
        co_return;
    }
    // If another login or refresh replaced the session meanwhile, its token differs and this
    // answer is dropped. The outcome is still a success, since a session is present.
    if (session->token() == before) store(r, email);
    p.set({"", {}});
}

eng::Future<Account::RefreshOutcome> Account::refresh_outcome() {
    eng::Promise<RefreshOutcome> p;
    run_refresh(p);
    return p.future();
}

eng::Future<std::string> Account::refresh() {
    eng::Promise<std::string> p;
    refresh_outcome().then([p](const RefreshOutcome& o) mutable { p.set(o.text); });
    return p.future();
}

eng::Task Account::run_log_out(eng::Promise<bool> p) {
    // Moving from an optional leaves it engaged with a moved-from value; the reset in forget() is
    // what empties it. The old session is kept locally because the server call below still needs
    // its tokens.
    std::optional<GameSession> old = std::move(session);
    // Gone here even when the server cannot be reached.
    forget();
    if (!old || !old->is_valid()) {
        p.set(false);
        co_return;
    }
    auto client = new_client();
    co_await client->session_logout(*old);
    p.set(true);
}

eng::Future<bool> Account::log_out() {
    eng::Promise<bool> p;
    run_log_out(p);
    return p.future();
}

// Shared path of both hero calls. Failures of the login, the transport and the answer's format all
// become a card with an error text, so the caller has a single place to look.
eng::Task Account::run_rpc(eng::Promise<HeroCard> p, std::string id, eng::Json args) {
    if (!session) {
        p.set(HeroCard::failure("Not logged in."));
        co_return;
    }
    args["v"] = PROTOCOL;
    auto client = new_client();
    RpcResult r = co_await client->rpc(*session, id, eng::json_dump(args));
    if (r.is_error()) {
        p.set(HeroCard::failure(error_text(r.error, id)));
        co_return;
    }
    eng::Json answer = eng::json_parse(r.payload);
    if (!answer.is_object()) {
        p.set(HeroCard::failure("Bad answer from the server."));
        co_return;
    }
    HeroCard card = HeroCard::from_json(answer);
    if (id == "create_hero" && card.error.empty()) {
        // The new token carries the hero's name as the user name.
        std::string err = co_await refresh();
        if (!err.empty()) eng::warn("[account] refresh after create_hero: ", err);
    }
    p.set(card);
}

eng::Future<HeroCard> Account::get_hero() {
    eng::Promise<HeroCard> p;
    run_rpc(p, "get_hero", eng::Json::object());
    return p.future();
}

eng::Future<HeroCard> Account::create_hero(const std::string& hero_name, const std::string& race,
                                           const std::string& cls) {
    eng::Promise<HeroCard> p;
    run_rpc(p, "create_hero", eng::Json{{"name", hero_name}, {"race", race}, {"cls", cls}});
    return p.future();
}

// ---- error texts ----

bool Account::is_transport(const GameError& ex) {
    return ex.is_error() &&
           (ex.code < 0 || ex.code == status::UNAVAILABLE || ex.code == status::DEADLINE_EXCEEDED);
}

// Transport failures are handled before the switch, so their text is the same for each operation.
// A case that breaks out falls through to the server's own message, or to the bare code if that is
// empty, as in "Server error (13).".
std::string Account::error_text(const GameError& ex, const std::string& what) {
    if (!ex.is_error()) return "Unknown error.";
    if (is_transport(ex))
        return eng::format("Cannot reach the server (%s). Check your connection or try again later.",
                           address().c_str());
    const std::string& msg = ex.message;
    switch (ex.code) {
    case status::UNAUTHENTICATED:
        if (what == "signup") return "This email already has an account. Log in instead (wrong password?).";
        if (what == "refresh") return "Your login expired. Please log in again.";
        return "Wrong email or password.";
    case status::NOT_FOUND:
        if (what == "login") return "No account with this email. Create one first.";
        break;
    case status::PERMISSION_DENIED:
        if (eng::icontains(msg, "banned"))
            return "This account is banned. If you think this is a mistake, contact us on our Discord: " +
                   invite_link();
        return msg.empty() ? "Not allowed." : msg;
    case status::INVALID_ARGUMENT:
        if (eng::icontains(msg, "password"))
            return eng::format("The password needs at least %d characters.", PASSWORD_MIN);
        if (eng::icontains(msg, "email")) return "Please enter a valid email address.";
        break;
    default:
        break;
    }
    return msg.empty() ? eng::format("Server error (%d).", ex.code) : msg;
}

} // namespace tol
