// Account: where the game server is, the e-mail login kept across runs in the
// per-user session.cfg, the two account RPCs of the front end, and the texts
// the player reads for the game-server client's errors. Static only; the
// state lives for the whole run.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/future.hpp"
#include "engine/core/json.hpp"
#include "net/game_client.hpp"
#include "net/game_error.hpp"
#include "net/game_session.hpp"

namespace tol {

// The server address: the packaged data/server.json, then the per-user
// server.json, then --server=host[:port]. Only these four keys are read.
struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 7350;
    // When no file sets it: https, or http for a loopback host (plain http
    // is refused by the transport for any other host).
    std::string scheme;
    // The server key is a setting of the packaged file, never a literal in code.
    std::string key;
};

// The answer of get_hero and create_hero.
struct HeroCard {
    std::string error; // empty on success
    bool hero = false; // the account has a hero
    std::string name;
    std::string race = "terran";
    std::string cls = "blade";
    int lvl = 1;

    static HeroCard failure(std::string text);
    // Keys missing from the answer take the defaults above.
    static HeroCard from_json(const eng::Json& answer);
};

class Account {
  public:
    Account() = delete;

    static constexpr int PROTOCOL = 4;
    static constexpr const char* VERSION = "0.5.0";
    static constexpr const char* CONFIG_RES = "data/server.json";
    static constexpr const char* CONFIG_USER = "server.json";
    static constexpr const char* SESSION_FILE = "session.cfg";
    static constexpr int PASSWORD_MIN = 8;
    static constexpr double TIMEOUT = 8.0;
    // Stored tokens younger than this are still used when the server cannot be reached.
    static constexpr double RESUME_MARGIN = 120.0;

    // The session of the logged-in player; none when no one is logged in.
    static std::optional<GameSession> session;
    // The logged-in address; empty when no one is logged in.
    static std::string email;
    // Android reaches a host's loopback as 10.0.2.2; tests flip it.
    static bool on_android;

    // Built once, then cached until reset_server().
    static const ServerConfig& server();
    static void reset_server();
    static std::string address(); // "host:port"
    // The community invite link of the banned text (packaged server.json, "invite").
    static std::string invite_link();

    // A client for the configured server with timeout TIMEOUT, logging off.
    static std::shared_ptr<GameClient> new_client();
    static bool logged_in();

    // Error text, empty on success. The address is trimmed, the password never.
    static std::string check_input(const std::string& mail, const std::string& password);
    static eng::Future<std::string> log_in(const std::string& mail, const std::string& password);
    static eng::Future<std::string> sign_up(const std::string& mail, const std::string& password,
                                            const std::string& confirm);
    // "" when a stored login could be used, "-" in every other case (never a message).
    static eng::Future<std::string> resume();
    // Renews the session with its refresh token; error text, empty on success.
    static eng::Future<std::string> refresh();
    // The same, with the error itself (its status tells an outage from a refusal).
    struct RefreshOutcome {
        std::string text;
        GameError error;
    };
    static eng::Future<RefreshOutcome> refresh_outcome();
    // Forgets the login here first, then ends the old session on the server.
    // Resolves once the server answered (its answer is ignored) or at once.
    static eng::Future<bool> log_out();

    static eng::Future<HeroCard> get_hero();
    static eng::Future<HeroCard> create_hero(const std::string& hero_name, const std::string& race,
                                             const std::string& cls);

    // The player's text for a game-server error; `what` is "login", "signup",
    // "refresh", "join_zone" or an RPC id.
    static std::string error_text(const GameError& ex, const std::string& what);
    // The request never reached the server or got no answer in time:
    // worth another try, unlike a refusal.
    static bool is_transport(const GameError& ex);

    // Forgets the session, the address and the cached configuration (tests).
    static void reset();

  private:
    static void store(const GameSession& s, const std::string& mail);
    static void forget();
    static eng::Task run_log_in(eng::Promise<std::string> p, std::string mail, std::string password);
    static eng::Task run_sign_up(eng::Promise<std::string> p, std::string mail, std::string password);
    static eng::Task run_resume(eng::Promise<std::string> p);
    static eng::Task run_refresh(eng::Promise<RefreshOutcome> p);
    static eng::Task run_log_out(eng::Promise<bool> p);
    static eng::Task run_rpc(eng::Promise<HeroCard> p, std::string id, eng::Json args);
};

} // namespace tol
