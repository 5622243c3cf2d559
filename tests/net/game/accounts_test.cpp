// Accounts, sessions and client RPCs over real loopback HTTP.
#include "fixture.hpp"

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"

using namespace nettest;
using tol::GameSession;

// The fixture's sign_up passes true as the last argument, which lets the call create the account.
// The second login passes false, so it can succeed just because the account is already there, and
// both sessions must carry the same user id.
TEST_F(NetTest, EmailSignUpThenLogIn) {
    GameSession s = sign_up("ava@example.com");
    ASSERT_TRUE(s.is_valid());
    EXPECT_FALSE(s.user_id().empty());
    EXPECT_FALSE(s.username().empty());
    EXPECT_FALSE(s.is_expired());
    EXPECT_FALSE(s.is_refresh_expired());
    EXPECT_EQ(s.user_id(), server.uid_of_email("ava@example.com"));

    // The password has to equal the default one in the fixture's sign_up.
    GameSession again = await(client->authenticate_email("ava@example.com", "correct horse", false));
    ASSERT_FALSE(again.is_error()) << again.error().message;
    EXPECT_EQ(again.user_id(), s.user_id());
}

// Both accounts get the same password, so two equal records would show that the stored text
// depends on the password alone.
TEST_F(NetTest, PasswordIsStoredAsSaltedHash) {
    sign_up("a@example.com", "same password");
    sign_up("b@example.com", "same password");
    std::string ra = server.password_record("a@example.com");
    std::string rb = server.password_record("b@example.com");
    // With start position 0, rfind can match at the very beginning and nowhere else, so this is a
    // prefix test.
    EXPECT_EQ(ra.rfind("pbkdf2-sha256$", 0), 0u);
    EXPECT_EQ(ra.find("same password"), std::string::npos);
    EXPECT_NE(ra, rb);  // different salts
}

// The account must exist first: for an unknown email the same call ends with code 5, as the next
// test shows, and the password would not be what is tested.
TEST_F(NetTest, WrongPasswordIsUnauthenticated) {
    sign_up("ava@example.com");
    GameSession s = await(client->authenticate_email("ava@example.com", "wrong password", false));
    ASSERT_TRUE(s.is_error());
    EXPECT_EQ(s.error().code, 16);
}

TEST_F(NetTest, UnknownEmailWithoutCreateIsNotFound) {
    GameSession s = await(client->authenticate_email("nobody@example.com", "correct horse", false));
    ASSERT_TRUE(s.is_error());
    EXPECT_EQ(s.error().code, 5);
}

// Passing true rules out a missing account as the cause, so code 3 is about the arguments
// themselves. The message has to name the field at fault, hence the different word searched for in
// each half.
TEST_F(NetTest, BadEmailAndShortPasswordAreInvalidArguments) {
    GameSession a = await(client->authenticate_email("no-at-sign", "correct horse", true));
    EXPECT_EQ(a.error().code, 3);
    EXPECT_NE(a.error().message.find("email"), std::string::npos);
    GameSession b = await(client->authenticate_email("ava@example.com", "short", true));
    EXPECT_EQ(b.error().code, 3);
    EXPECT_NE(b.error().message.find("password"), std::string::npos);
}

TEST_F(NetTest, WrongServerKeyIsUnauthenticated) {
    // random_key gives a text that starts with k, so this literal cannot equal the key the server
    // was started with.
    auto other = tol::GameService::instance().create_client("not-the-key", "127.0.0.1", server.port(), "http", 5);
    GameSession s = await(other->authenticate_email("ava@example.com", "correct horse", true));
    EXPECT_EQ(s.error().code, 16);
}

// The device id acts as the login: the first call makes the account and the second, with the same
// id, finds it again. An empty id is refused with code 3.
TEST_F(NetTest, DeviceAuthCreatesOnceAndKeepsTheAccount) {
    GameSession a = await(client->authenticate_device("device-123", "hero0042"));
    ASSERT_FALSE(a.is_error()) << a.error().message;
    EXPECT_EQ(a.username(), "hero0042");
    GameSession b = await(client->authenticate_device("device-123", "hero0042"));
    EXPECT_EQ(b.user_id(), a.user_id());
    GameSession c = await(client->authenticate_device("", "x"));
    EXPECT_EQ(c.error().code, 3);
}

// A ban has to close both ways to a session: a new login with the right password, and a refresh
// with a token handed out before the ban.
TEST_F(NetTest, BannedAccountIsPermissionDenied) {
    GameSession s = sign_up("ava@example.com");
    server.ban(s.user_id());
    GameSession again = await(client->authenticate_email("ava@example.com", "correct horse", false));
    EXPECT_EQ(again.error().code, 7);
    EXPECT_NE(again.error().message.find("banned"), std::string::npos);
    GameSession r = await(client->session_refresh(s));
    EXPECT_EQ(r.error().code, 7);
}

TEST_F(NetTest, RefreshRotatesTheTokens) {
    GameSession s = sign_up("ava@example.com");
    // The answer is a new session, while s keeps its old texts. That lets the test present the
    // used refresh token a second time below.
    GameSession r = await(client->session_refresh(s));
    ASSERT_FALSE(r.is_error()) << r.error().message;
    EXPECT_EQ(r.user_id(), s.user_id());
    EXPECT_NE(r.refresh_token(), s.refresh_token());
    // The old refresh token was revoked by the rotation.
    GameSession old = await(client->session_refresh(s));
    EXPECT_EQ(old.error().code, 16);
    // The new one works once more.
    GameSession r2 = await(client->session_refresh(r));
    EXPECT_FALSE(r2.is_error());
}

TEST_F(NetTest, ExpiryTestsUseTheTokenClaimsAndTheInjectedClock) {
    // The access token lives 100 seconds and the refresh token 1000. This has to come before
    // sign_up, because the tokens carry their expiry from the moment they are issued.
    server.set_token_ttl(100, 1000);
    GameSession s = sign_up("ava@example.com");
    // Expiry minus the lifetime gives the time of issue, taken from the token itself. All clock
    // values below count from t0, so the test needs no waiting; the fixture's TearDown puts the
    // clock back.
    double t0 = static_cast<double>(s.expire_time()) - 100;
    tol::GameSession::set_clock([t0] { return t0; });
    EXPECT_FALSE(s.is_expired());
    // At t0 there are 100 seconds left, which is inside a margin of 120 but outside one of 60.
    EXPECT_TRUE(s.will_expire_within(120));
    EXPECT_FALSE(s.will_expire_within(60));
    EXPECT_FALSE(s.is_refresh_expired());
    // 200 seconds on, the access token (100) has run out and the refresh token (1000) has not; at
    // 2000 both have.
    tol::GameSession::set_clock([t0] { return t0 + 200; });
    EXPECT_TRUE(s.is_expired());
    EXPECT_FALSE(s.is_refresh_expired());
    tol::GameSession::set_clock([t0] { return t0 + 2000; });
    EXPECT_TRUE(s.is_refresh_expired());

    // Rebuilt from the stored texts, the same answers.
    GameSession back = GameSession::restore(s.token(), s.refresh_token());
    // The clock still stands at t0 + 2000, so a session can be valid, meaning readable, and
    // expired at the same time.
    EXPECT_TRUE(back.is_valid());
    EXPECT_EQ(back.user_id(), s.user_id());
    EXPECT_EQ(back.username(), s.username());
    EXPECT_TRUE(back.is_refresh_expired());

    // This text has three dotted parts of allowed characters, yet the session is not valid. Such a
    // session must count as expired on both tests, so that callers checking expiry alone do not
    // use it.
    GameSession junk = GameSession::restore("not.a.token", "");
    EXPECT_FALSE(junk.is_valid());
    EXPECT_TRUE(junk.is_expired());
    EXPECT_TRUE(junk.is_refresh_expired());
}

TEST_F(NetTest, ExpiredRefreshTokenIsRefused) {
    // A lifetime of -1 puts the expiry one second before the issue, so the clock can stay as it
    // is.
    server.set_token_ttl(100, -1);  // refresh token born expired
    GameSession s = sign_up("ava@example.com");
    EXPECT_TRUE(s.is_refresh_expired());
    GameSession r = await(client->session_refresh(s));
    EXPECT_EQ(r.error().code, 16);
}

TEST_F(NetTest, ExpiredTokensAreRefusedByTheServer) {
    GameSession s = sign_up("ava@example.com");
    // The server gets just the user id here, so the claims held in s do not change and the client
    // cannot tell from them that the tokens have ended.
    server.expire_tokens(s.user_id());
    tol::RpcResult r = await(client->rpc(s, "echo", "{}"));
    EXPECT_EQ(r.error.code, 16);
}

// The access token is tried with an RPC and the refresh token with a refresh, since revoking one
// would not prove that the other is gone.
TEST_F(NetTest, LogOutRevokesBothTokens) {
    GameSession s = sign_up("ava@example.com");
    tol::GameResult out = await(client->session_logout(s));
    EXPECT_FALSE(out.is_error()) << out.error.message;
    EXPECT_EQ(await(client->rpc(s, "echo", "{}")).error.code, 16);
    EXPECT_EQ(await(client->session_refresh(s)).error().code, 16);
}

TEST_F(NetTest, ClientRpcAnswerAndError) {
    // A Reply holds the code, the message and the payload, in that order. The handler sends back
    // c.uid, so the test can check that the call arrives under the id of the session that made it.
    server.on_rpc("greet", [](const tsrv::Call& c) {
        eng::Json p = eng::json_parse(c.payload);
        return tsrv::Reply{0, "", eng::json_dump(eng::Json{{"hello", eng::jstr(p, "name")}, {"uid", c.uid}})};
    });
    server.on_rpc("refuse", [](const tsrv::Call&) { return tsrv::Reply{7, "You are banned", ""}; });
    GameSession s = sign_up("ava@example.com");
    tol::RpcResult ok = await(client->rpc(s, "greet", R"({"name":"Ava"})"));
    ASSERT_FALSE(ok.is_error()) << ok.error.message;
    eng::Json j = eng::json_parse(ok.payload);
    EXPECT_EQ(eng::jstr(j, "hello"), "Ava");
    EXPECT_EQ(eng::jstr(j, "uid"), s.user_id());

    tol::RpcResult bad = await(client->rpc(s, "refuse", "{}"));
    EXPECT_EQ(bad.error.code, 7);
    EXPECT_EQ(bad.error.message, "You are banned");
    EXPECT_EQ(await(client->rpc(s, "no_such_rpc", "{}")).error.code, 5);
    // This id is not registered either, but its form is wrong, so the answer is 3 and not the 5 of
    // an unknown RPC.
    EXPECT_EQ(await(client->rpc(s, "bad id/../x", "{}")).error.code, 3);

    // get_hero / create_hero defaults; a wrong protocol number is final.
    EXPECT_EQ(eng::json_parse(await(client->rpc(s, "get_hero", R"({"v":4})")).payload), eng::json_parse(R"({"hero":false})"));
    tol::RpcResult old = await(client->rpc(s, "get_hero", R"({"v":3})"));
    EXPECT_EQ(old.error.code, 3);
    EXPECT_NE(old.error.message.find("update"), std::string::npos);
    tol::RpcResult made = await(client->rpc(s, "create_hero", R"({"name":"Ava","race":"zyra","cls":"medic","v":4})"));
    EXPECT_TRUE(eng::jbool(eng::json_parse(made.payload), "hero"));
    // The hero's name becomes the account's username, and the client sees it in the session that a
    // refresh returns.
    GameSession r = await(client->session_refresh(s));
    EXPECT_EQ(r.username(), "Ava");
}

TEST_F(NetTest, SecretsStayOutOfUrls) {
    GameSession s = sign_up("ava@example.com", "hunter2hunter2");
    await(client->rpc(s, "echo", "{}"));
    bool saw_bearer = false;
    // The list includes the sign-up request, so the password is looked for in the request that
    // carried it, too.
    for (auto& r : server.requests()) {
        EXPECT_EQ(r.target.find(s.token()), std::string::npos);
        EXPECT_EQ(r.target.find("hunter2"), std::string::npos);
        EXPECT_EQ(r.target.find(key), std::string::npos);
        // The key travels in a header. The lookup uses lower-case names, and at() throws if the
        // header is missing, which fails the test.
        EXPECT_EQ(r.headers.at("x-server-key"), key);
        if (r.target == "/api/rpc/echo") saw_bearer = r.headers.at("authorization") == "Bearer " + s.token();
    }
    // Without this check the loop would also pass if the echo request had not been recorded or had
    // carried no token.
    EXPECT_TRUE(saw_bearer);
}

TEST_F(NetTest, ClientLoggingNeverShowsSecrets) {
    // The capture has to exist before the calls below, or their log lines would be missed.
    eng::LogCapture cap;
    auto loud = tol::GameService::instance().create_client(key, "127.0.0.1", server.port(), "http", 5, true);
    // One success and two failures follow, so the lines logged on both paths are searched.
    GameSession s = await(loud->authenticate_email("ava@example.com", "hunter2hunter2", true));
    await(loud->authenticate_email("ava@example.com", "wrong-password", false));
    await(loud->rpc(s, "no_such", "{}"));
    for (auto* list : {&cap.lines(), &cap.warnings()})
        for (auto& l : *list) {
            EXPECT_EQ(l.find("hunter2"), std::string::npos) << l;
            EXPECT_EQ(l.find(s.token()), std::string::npos) << l;
            EXPECT_EQ(l.find(key), std::string::npos) << l;
        }
}

TEST_F(NetTest, SlowOrDroppedRequestsTimeOutWithStatus4) {
    // Only this client has the 0.3 second limit. The account is made with the fixture's client,
    // whose 5 seconds leave room for the password hashing.
    auto quick = tol::GameService::instance().create_client(key, "127.0.0.1", server.port(), "http", 0.3);
    GameSession s = sign_up("ava@example.com");
    server.set_drop("/api/rpc/echo", true);
    tol::RpcResult r = await(quick->rpc(s, "echo", "{}"));
    EXPECT_EQ(r.error.code, 4);
    server.set_drop("/api/rpc/echo", false);
    // A delay of 1.0 second is longer than the client's 0.3 but shorter than the 5 seconds await
    // allows, so the client's own limit ends the call.
    server.set_delay("/api/account/email", 1.0);
    GameSession late = await(quick->authenticate_email("ava@example.com", "correct horse", false));
    EXPECT_EQ(late.error().code, 4);
}

TEST_F(NetTest, ScriptedFailuresReachTheCaller) {
    // The scripted failure is used up by one request: the same login, repeated at the end,
    // succeeds.
    server.fail_next("/api/account/email", 14, "maintenance");
    GameSession s = await(client->authenticate_email("ava@example.com", "correct horse", true));
    EXPECT_EQ(s.error().code, 14);
    EXPECT_EQ(s.error().message, "maintenance");
    EXPECT_FALSE(await(client->authenticate_email("ava@example.com", "correct horse", true)).is_error());
}

TEST_F(NetTest, NoServerGivesStatusBelowZero) {
    // The port is read before the stop, so the new client aims at an address where the server has
    // just ceased to listen.
    std::uint16_t port = server.port();
    server.stop();
    auto c = tol::GameService::instance().create_client(key, "127.0.0.1", port, "http", 2);
    GameSession s = await(c->authenticate_email("ava@example.com", "correct horse", true));
    // Negative codes mark failures where no server answered, apart from the positive status codes
    // used elsewhere. The exact number is left open.
    EXPECT_LT(s.error().code, 0);
}

TEST_F(NetTest, PlainHttpOnlyToLoopback) {
    auto c = tol::GameService::instance().create_client(key, "example.com", 80, "http", 2);
    GameSession s = await(c->authenticate_email("ava@example.com", "correct horse", true));
    EXPECT_LT(s.error().code, 0);
    // Looking for this word tells a refusal by rule from a connection that merely failed, which
    // would also give a negative code.
    EXPECT_NE(s.error().message.find("loopback"), std::string::npos);
}

TEST_F(NetTest, OversizeBodiesAreRefused) {
    GameSession s = sign_up("ava@example.com");
    // With its quotes this is a valid JSON string of 1,100,002 bytes, so size is the one reason to
    // refuse it.
    std::string big = "\"" + std::string(1100000, 'x') + "\"";
    tol::RpcResult up = await(client->rpc(s, "echo", big));  // refused before sending
    EXPECT_EQ(up.error.code, 3);
    EXPECT_EQ(up.error.message, "too large");
    // The request is tiny and the answer has 1,200,002 bytes, which tests the limit on the
    // receiving side.
    server.on_rpc("big", [](const tsrv::Call&) { return tsrv::Reply{0, "", "\"" + std::string(1200000, 'y') + "\""}; });
    tol::RpcResult down = await(client->rpc(s, "big", "{}"));
    EXPECT_EQ(down.error.code, 3);
    EXPECT_EQ(down.error.message, "too large");
}

TEST_F(NetTest, NonJsonErrorBodyIsInternal) {
    // The function is called directly, without a request: a body that is not JSON gives 13, an
    // empty body with status 200 gives 0, and a JSON body supplies its own code.
    EXPECT_EQ(tol::error_from_http(502, "Bad Gateway", "<html>").code, 13);
    EXPECT_EQ(tol::error_from_http(200, "OK", "").code, 0);
    EXPECT_EQ(tol::error_from_http(404, "", R"({"code":5,"message":"x"})").code, 5);
}

// Any non-zero code is a failure; one that does not fit in an int must not
// wrap to 0 (success). Outside 2xx nothing is success, whatever the body.
TEST(GameClientErrors, AnswerStatusAndCode) {
    // The large codes are picked for what a cut to 32 bits would do: 4294967296 is 2^32 and
    // becomes 0, 2147483648 is one above the largest int and turns negative, and 2^64 - 1 becomes
    // -1. Each must end as 13 with the body's message kept.
    struct Case {
        int http;
        const char* body;
        int code;
        const char* message;
    } cases[] = {
        {500, R"({"code":4294967296,"message":"boom"})", 13, "boom"},
        {500, R"({"code":-4294967296,"message":"boom"})", 13, "boom"},
        {500, R"({"code":2147483648,"message":"boom"})", 13, "boom"},
        {500, R"({"code":18446744073709551615,"message":"boom"})", 13, "boom"},
        {403, R"({"code":7,"message":"banned"})", 7, "banned"},
        {500, R"({"code":0,"message":"fine"})", 13, "HTTP 500"},
        {500, R"({"token":"a.b.c"})", 13, "HTTP 500"},
        {101, "", 13, "HTTP 101"},
        {0, "", 13, "HTTP 0"},
        {200, R"({"code":5,"message":"x"})", 0, ""},
    };
    for (const Case& c : cases) {
        // The reason text is passed empty, so where the body gives no usable error the message is
        // built from the number, as in HTTP 500.
        tol::GameError e = tol::error_from_http(c.http, "", c.body);
        EXPECT_EQ(e.code, c.code) << c.http << " " << c.body;
        EXPECT_EQ(e.message, c.message) << c.http << " " << c.body;
    }
}

// Tokens go back out as header values: only three base64url parts pass.
TEST(GameSessionTokens, OnlyThreeBase64urlPartsAreWellFormed) {
    EXPECT_TRUE(GameSession::is_well_formed("eyJh.eyJ1-_9.c2ln"));
    // Each text breaks one rule: too few or too many parts, an empty part, or a character outside
    // the set. Plus and slash belong to plain base64, not to base64url, and padding with = is
    // refused as well.
    for (const char* bad : {"", "a.b", "a.b.c.d", "a..c", ".b.c", "a.b.", "a.b.c\r\nX-Evil: 1", "a.b+.c", "a.b/.c",
                            "a.b.c=", "a b.c.d"})
        EXPECT_FALSE(GameSession::is_well_formed(bad)) << bad;
    // The length 6 keeps the zero byte in the string. Built from the bare literal, it would end at
    // that byte and become a.b.c, which is well formed.
    EXPECT_FALSE(GameSession::is_well_formed(std::string("a.b.c\0", 6)));
    EXPECT_FALSE(GameSession::restore("a.b.c\r\nX: 1", "").is_valid());
}
