// Account against the test server over loopback: log-in, sign-up, resume,
// log-out and the hero RPCs.
#include "fixture.hpp"

#include <sys/stat.h>

#include "engine/core/config_file.hpp"
#include "engine/core/text.hpp"
#include "net/game_service.hpp"

using namespace onlinenet;
using tol::Account;

namespace {

// The account most tests use, created afresh by each test that needs one.
const char* MAIL = "ava@example.com";
const char* PW = "correct horse";

// Account keeps its state in statics, so the tests call Account::reset() to drop the login from
// memory. The server and session.cfg keep their copies, which is what lets a later log_in or
// resume start from a known account.
class AccountNet : public OnlineNetTest {
  protected:
    // Runs frames until the sign-up resolves and hands back its text, where empty means success. A
    // timeout also yields an empty text, but await has already failed the test by then.
    std::string sign_up(const std::string& mail = MAIL, const std::string& pw = PW) {
        return await(Account::sign_up(mail, pw, pw));
    }
    // Reads the file again on each call, so a test sees what is on disk now. It uses EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    eng::ConfigFile stored() {
        eng::ConfigFile cf;
        EXPECT_EQ(cf.load(user.file("session.cfg")), "");
        return cf;
    }
    // Uses the port saved in SetUp, so the text can still be built after server.stop().
    std::string reach() {
        return eng::format(
            "Cannot reach the server (127.0.0.1:%d). Check your connection or try again later.", port);
    }
    // Counts exact matches among the logged requests; call server.clear_logs() first to leave out
    // those of the set-up.
    int count(const std::string& path) {
        int n = 0;
        for (const std::string& p : paths())
            n += p == path;
        return n;
    }
};

TEST_F(AccountNet, LogInStoresTheLoginOwnerOnly) {
    ASSERT_EQ(sign_up(), "");
    Account::reset();
    // The spaces around the address must be trimmed, since the stored email is compared with the
    // plain one below.
    ASSERT_EQ(await(Account::log_in("  ava@example.com ", PW)), "");
    ASSERT_TRUE(Account::session);
    EXPECT_TRUE(Account::logged_in());
    EXPECT_EQ(Account::email, MAIL);
    EXPECT_EQ(Account::session->user_id(), server.uid_of_email(MAIL));
    struct stat st {};
    ASSERT_EQ(::stat(user.file("session.cfg").c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: 0600 is read and write for the
    // owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    eng::ConfigFile cf = stored();
    EXPECT_EQ(cf.get_string("session", "email"), MAIL);
    EXPECT_EQ(cf.get_string("session", "token"), Account::session->token());
    EXPECT_EQ(cf.get_string("session", "refresh"), Account::session->refresh_token());
}

TEST_F(AccountNet, LogInErrors) {
    ASSERT_EQ(sign_up(), "");
    Account::reset();
    EXPECT_EQ(await(Account::log_in("nobody@example.com", PW)),
              "No account with this email. Create one first.");
    EXPECT_EQ(await(Account::log_in(MAIL, "wrong password")), "Wrong email or password.");
    EXPECT_FALSE(Account::session);
    // The ban comes after the wrong-password check, because from here on even the right password
    // is refused.
    server.ban(server.uid_of_email(MAIL));
    EXPECT_EQ(await(Account::log_in(MAIL, PW)),
              "This account is banned. If you think this is a mistake, contact us on our Discord: " +
                  Account::invite_link());
    // Stopped last, as the checks above need a server that answers.
    server.stop();
    EXPECT_EQ(await(Account::log_in(MAIL, PW)), reach());
    EXPECT_FALSE(Account::session);
}

TEST_F(AccountNet, SignUpPaths) {
    // A new address: the log-in try, then the creation.
    ASSERT_EQ(sign_up(), "");
    EXPECT_EQ(paths(), (std::vector<std::string>{"/api/account/email", "/api/account/email"}));
    const std::string uid = Account::session->user_id();

    // An existing address with its password simply logs in.
    Account::reset();
    server.clear_logs();
    EXPECT_EQ(sign_up(), "");
    // The log-in try and the creation share one path, so the count tells them apart: 1 means the
    // log-in was enough, 2 means a creation was tried as well.
    EXPECT_EQ(count("/api/account/email"), 1);
    EXPECT_EQ(Account::session->user_id(), uid);

    // With another password it is refused and nothing is created.
    Account::reset();
    server.clear_logs();
    EXPECT_EQ(sign_up(MAIL, "another password"),
              "This email already has an account. Log in instead (wrong password?).");
    EXPECT_EQ(count("/api/account/email"), 1);
    EXPECT_FALSE(Account::session);

    // A refusal of the creation itself.
    server.clear_logs();
    // The 2 makes both requests fail. The first code 5 reads as an unknown account and lets
    // sign_up go on to the creation; the second is the creation's own answer, whose text is passed
    // on.
    server.fail_next("/api/account/email", 5, "account not found", 2);
    EXPECT_EQ(sign_up("bea@example.com"), "account not found");
    EXPECT_EQ(count("/api/account/email"), 2);
}

TEST_F(AccountNet, ResumeAgainstALiveServerRefreshes) {
    ASSERT_EQ(sign_up(), "");
    // Copied before the reset, which takes the session away.
    const std::string old_refresh = Account::session->refresh_token();
    Account::reset();
    server.clear_logs();
    EXPECT_EQ(await(Account::resume()), "");
    ASSERT_TRUE(Account::session);
    // A single request shows that resume works from the stored refresh token and does not log in
    // with the password.
    EXPECT_EQ(paths(), (std::vector<std::string>{"/api/session/refresh"}));
    EXPECT_NE(Account::session->refresh_token(), old_refresh);
    EXPECT_EQ(Account::email, MAIL);
    // The server hands out a new refresh token, so the file must be rewritten or the next resume
    // would send the old one.
    EXPECT_EQ(stored().get_string("session", "refresh"), Account::session->refresh_token());
}

TEST_F(AccountNet, ResumeRefusedForgetsTheLogin) {
    // The server lives through all three rounds: the first sign_up creates the account, the later
    // ones find it and log in, which writes session.cfg again.
    for (int code : {16, 5, 7}) {
        SCOPED_TRACE(code);
        Account::reset();
        ASSERT_EQ(sign_up(), "");
        Account::reset();
        server.fail_next("/api/session/refresh", code, "no");
        // "-" tells the caller that there is no login to resume, as opposed to an empty text for
        // success or a message to show.
        EXPECT_EQ(await(Account::resume()), "-");
        EXPECT_FALSE(Account::session);
        EXPECT_FALSE(eng::file_exists(user.file("session.cfg")));
    }
}

TEST_F(AccountNet, ResumeWithTheServerDownKeepsTheLogin) {
    // Lifetimes in seconds: 1000 for the token, 100000 for the refresh token, so only the first
    // can run out in the cases below.
    server.set_token_ttl(1000, 100000);
    ASSERT_EQ(sign_up(), "");
    const tol::GameSession kept = *Account::session;
    // The issue time is worked back from the expiry, which lets the cases place the clock relative
    // to it.
    const double issued = static_cast<double>(kept.expire_time()) - 1000;
    server.stop();
    struct Case {
        double at; // seconds after the issue
        const char* want;
    };
    // Valid for more than 120 s: used unchanged; otherwise refused. The login stays stored either way.
    for (Case c : {Case{0, ""}, Case{870, ""}, Case{890, "-"}, Case{2000, "-"}}) {
        SCOPED_TRACE(c.at);
        Account::reset();
        tol::GameSession::set_clock([issued, c] { return issued + c.at; });
        EXPECT_EQ(await(Account::resume()), c.want);
        // An empty want means success, so a session must exist in exactly those cases.
        EXPECT_EQ(static_cast<bool>(Account::session), *c.want == '\0');
        if (Account::session) {
            EXPECT_EQ(Account::session->token(), kept.token());
        }
        EXPECT_TRUE(eng::file_exists(user.file("session.cfg")));
    }
    // A timed-out or unavailable server is no refusal either.
    ASSERT_EQ(server.start(opts), "");
    // The restarted server may listen on another port, so server.json is written again with
    // server.port(). The temporary stream closes at the end of the statement, so the file is
    // complete before resume runs.
    std::ofstream(user.file("server.json"))
        << R"({"host": "127.0.0.1", "port": )" << server.port() << R"(, "key": ")" << opts.key << R"("})";
    for (int code : {14, 4}) {
        Account::reset();
        // At the issue time the token has its full 1000 s left, so the kept login can be used
        // although the refresh fails.
        tol::GameSession::set_clock([issued] { return issued; });
        server.fail_next("/api/session/refresh", code, "busy");
        EXPECT_EQ(await(Account::resume()), "");
        EXPECT_TRUE(eng::file_exists(user.file("session.cfg")));
    }
}

TEST_F(AccountNet, ResumeWithAnExpiredRefreshTokenAsksNothing) {
    server.set_token_ttl(1000, 10);
    ASSERT_EQ(sign_up(), "");
    const double issued = static_cast<double>(Account::session->expire_time()) - 1000;
    Account::reset();
    server.clear_logs();
    // 20 s after the issue the refresh token (10 s) has expired, but the token still has 980 s,
    // enough to be used without asking the server.
    tol::GameSession::set_clock([issued] { return issued + 20; });
    EXPECT_EQ(await(Account::resume()), "");
    EXPECT_TRUE(paths().empty());
}

TEST_F(AccountNet, ResumeWithoutAUsableFile) {
    EXPECT_EQ(await(Account::resume()), "-");
    // A section header that is never closed, so the file does not parse.
    std::ofstream(user.file("session.cfg")) << "[session\ntoken=";
    EXPECT_EQ(await(Account::resume()), "-");
    // This one parses, but its refresh token is empty and its token is no real one.
    std::ofstream(user.file("session.cfg")) << "[session]\nemail=\"a@b.cd\"\ntoken=\"x.y.z\"\nrefresh=\"\"\n";
    EXPECT_EQ(await(Account::resume()), "-");
    EXPECT_FALSE(Account::session);
    EXPECT_TRUE(paths().empty());
}

TEST_F(AccountNet, LogOutForgetsFirstEvenWithTheServerDown) {
    ASSERT_EQ(sign_up(), "");
    server.stop();
    // The future is kept and awaited later; no frame or poll runs before the checks below, so
    // log_out itself must have cleared everything.
    auto done = Account::log_out();
    // Gone before the server answers.
    EXPECT_FALSE(Account::session);
    EXPECT_TRUE(Account::email.empty());
    EXPECT_FALSE(eng::file_exists(user.file("session.cfg")));
    // The result is true even though the server cannot be reached.
    EXPECT_TRUE(await(done));
    EXPECT_EQ(await(Account::resume()), "-");
}

TEST_F(AccountNet, LogOutEndsTheSessionOnTheServer) {
    ASSERT_EQ(sign_up(), "");
    // A copy, because log_out clears Account::session and the old token is still needed for the
    // call below.
    const tol::GameSession old = *Account::session;
    EXPECT_TRUE(await(Account::log_out()));
    EXPECT_EQ(count("/api/session/logout"), 1);
    tol::RpcResult r = await(Account::new_client()->rpc(old, "get_hero", R"({"v":4})"));
    // The token has not run out by time; code 16 shows that the server itself no longer accepts
    // it.
    EXPECT_EQ(r.error.code, 16);
}

TEST_F(AccountNet, RefreshDuringLogOutDoesNotBringTheLoginBack) {
    ASSERT_EQ(sign_up(), "");
    // Holds the refresh answer back for 0.3 s, so that log_out runs while it is on its way.
    server.set_delay("/api/session/refresh", 0.3);
    // The log-out does not reach the server, so the refresh would succeed.
    server.fail_next("/api/session/logout", 14, "busy");
    auto r = Account::refresh();
    Account::log_out();
    // The late answer must be dropped: storing its tokens would recreate the session and
    // session.cfg after the player left.
    EXPECT_EQ(await(r), "Not logged in.");
    EXPECT_FALSE(Account::session);
    EXPECT_FALSE(eng::file_exists(user.file("session.cfg")));
}

TEST_F(AccountNet, RefreshErrors) {
    ASSERT_EQ(sign_up(), "");
    server.expire_tokens(Account::session->user_id());
    EXPECT_EQ(await(Account::refresh()), "Your login expired. Please log in again.");
    server.stop();
    EXPECT_EQ(await(Account::refresh()), reach());
}

TEST_F(AccountNet, GetHeroAndCreateHero) {
    std::vector<std::string> payloads;
    ASSERT_EQ(sign_up(), "");
    tol::HeroCard none = await(Account::get_hero());
    // Having no hero yet is a normal answer: no error, and hero is false.
    EXPECT_EQ(none.error, "");
    EXPECT_FALSE(none.hero);
    tol::HeroCard made = await(Account::create_hero("Nova", "zyra", "gunner"));
    EXPECT_EQ(made.error, "");
    EXPECT_TRUE(made.hero);
    EXPECT_EQ(made.name, "Nova");
    EXPECT_EQ(made.race, "zyra");
    EXPECT_EQ(made.cls, "gunner");
    EXPECT_EQ(made.lvl, 1);
    // The session was refreshed and carries the hero's name now.
    EXPECT_EQ(Account::session->username(), "Nova");
    EXPECT_EQ(stored().get_string("session", "token"), Account::session->token());
    for (const tsrv::Request& r : server.requests()) {
        if (r.target == "/api/rpc/get_hero") {
            EXPECT_EQ(r.body, R"({"v":4})");
        }
        if (r.target == "/api/rpc/create_hero") {
            // The bodies are compared as text, so the sorted key order and the "v" field are part
            // of what is checked.
            EXPECT_EQ(r.body, R"({"cls":"gunner","name":"Nova","race":"zyra","v":4})");
        }
    }
    EXPECT_TRUE(await(Account::get_hero()).hero);
}

TEST_F(AccountNet, HeroRpcErrors) {
    // The first account takes the name "Nova"; the second then asks for "nova", which shows that
    // names are compared without regard to case.
    ASSERT_EQ(sign_up("bea@example.com"), "");
    ASSERT_EQ(await(Account::create_hero("Nova", "terran", "blade")).error, "");
    Account::reset();
    ASSERT_EQ(sign_up(), "");
    EXPECT_EQ(await(Account::create_hero("nova", "terran", "blade")).error, "name taken");
    // Valid JSON, but an array where an object is expected.
    server.on_rpc("get_hero", [](const tsrv::Call&) { return tsrv::Reply{0, "", "[]"}; });
    EXPECT_EQ(await(Account::get_hero()).error, "Bad answer from the server.");
    // The call succeeds here and the error sits inside the payload, whose text is passed on as it
    // is.
    server.on_rpc("get_hero", [](const tsrv::Call&) {
        return tsrv::Reply{0, "", R"({"error": "try later"})"};
    });
    EXPECT_EQ(await(Account::get_hero()).error, "try later");
    // A refusal without a message gets a default text for its code.
    server.on_rpc("get_hero", [](const tsrv::Call&) { return tsrv::Reply{7, ""}; });
    EXPECT_EQ(await(Account::get_hero()).error, "Not allowed.");
    // A failed refresh after create_hero only warns.
    eng::LogCapture log;
    // Only the refresh that follows create_hero is refused. The hero already exists on the server
    // by then, so the card must still report success.
    server.fail_next("/api/session/refresh", 16, "revoked");
    tol::HeroCard made = await(Account::create_hero("Vega", "solari", "medic"));
    EXPECT_EQ(made.error, "");
    EXPECT_TRUE(made.hero);
    EXPECT_TRUE(
        log.contains("[account] refresh after create_hero: Your login expired. Please log in again."));
    server.stop();
    EXPECT_EQ(await(Account::get_hero()).error, reach());
}

} // namespace
