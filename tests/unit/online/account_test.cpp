// Account without a server: the server configuration, the input check and
// the error texts.
#include "fixture.hpp"

#include "engine/core/text.hpp"

using namespace onlinetest;
using tol::Account;
using tol::GameError;

namespace {

// One row of the merge test: the first inputs come from the packaged file, the per-user file and
// the command line, then the platform flag, and the last four fields are the merged result. Rows
// are filled by position, so a new field in the middle shifts every value after it.
struct ConfigCase {
    const char* name;
    const char* packaged; // "" keeps the real packaged file
    // Wins over the packaged file key by key: with port 9000 packaged and only port 9100 here, the
    // host and key still come from the package. Text that is broken JSON or not an object counts
    // as no file. A value of the wrong type is skipped alone, so host 5 is dropped while port
    // 8123.9 in the same object becomes 8123.
    const char* user;     // "" writes no per-user file
    // Strongest layer for host and port, but it never touches the scheme. With several --server
    // arguments the last one counts, even with other flags in between.
    std::vector<std::string> args;
    bool android;
    const char* host;
    int port;
    const char* scheme;
    // A packaged text without a key leaves this empty, because it replaces the real packaged file
    // and is not laid over it. A missing port still becomes 7350.
    const char* key;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConfigCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

using AccountTest = OnlineTest;

// TEST_P needs a fixture that also carries the parameter. OnlineTest is an ordinary fixture, so
// the parameter interface is mixed in here.
class AccountConfig : public OnlineTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(AccountConfig, Merge) {
    const ConfigCase& c = GetParam();
    // An empty string means "leave this layer alone", so a row cannot ask for an empty file.
    if (*c.packaged) write_packaged_server(c.packaged);
    if (*c.user) write_user("server.json", c.user);
    tol::Launch::set_user_args(c.args);
    Account::on_android = c.android;
    // The configuration is built and then cached, so files, arguments and platform flag must be in
    // place before this call. Anything set later would not show up in the checks below.
    const tol::ServerConfig& s = Account::server();
    EXPECT_EQ(s.host, c.host);
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(s.scheme, c.scheme);
    EXPECT_EQ(s.key, c.key);
    EXPECT_EQ(Account::address(), eng::format("%s:%d", c.host, c.port));
}

// Remote host and no scheme on purpose: the rows that use it also show that https is filled in.
const char* PACK = R"({"host": "game.example.com", "port": 9000, "key": "k-pack"})";

// The lambda turns the row name into the test name. GoogleTest accepts only letters, digits and
// underscores there and needs each name to be unique, so a new row must follow the same pattern.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountConfig,
    ::testing::Values(
        ConfigCase{"packaged_only", "", "", {}, false, "127.0.0.1", 7350, "http", "plumvintry"},
        ConfigCase{"remote_host_defaults_to_https",
                   PACK,
                   "",
                   {},
                   false,
                   "game.example.com",
                   9000,
                   "https",
                   "k-pack"},
        ConfigCase{"user_file_wins_key_by_key",
                   PACK,
                   R"({"port": 9100})",
                   {},
                   false,
                   "game.example.com",
                   9100,
                   "https",
                   "k-pack"},
        ConfigCase{"entered_server_gets_https",
                   "",
                   R"({"host": "play.example.org", "port": 7350})",
                   {},
                   false,
                   "play.example.org",
                   7350,
                   "https",
                   "plumvintry"},
        ConfigCase{"given_scheme_is_kept",
                   "",
                   R"({"host": "play.example.org", "scheme": "http"})",
                   {},
                   false,
                   "play.example.org",
                   7350,
                   "http",
                   "plumvintry"},
        ConfigCase{"given_https_for_loopback_is_kept",
                   "",
                   R"({"scheme": "https"})",
                   {},
                   false,
                   "127.0.0.1",
                   7350,
                   "https",
                   "plumvintry"},
        ConfigCase{"packaged_scheme_counts_as_given",
                   R"({"host": "localhost", "scheme": "https"})",
                   "",
                   {},
                   false,
                   "localhost",
                   7350,
                   "https",
                   ""},
        ConfigCase{"only_four_keys_typed",
                   "",
                   R"({"host": 5, "port": 8123.9, "scheme": true, "key": ["x"], "other": "y"})",
                   {},
                   false,
                   "127.0.0.1",
                   8123,
                   "http",
                   "plumvintry"},
        ConfigCase{
            "not_an_object_is_ignored", "", "[1, 2]", {}, false, "127.0.0.1", 7350, "http", "plumvintry"},
        ConfigCase{"broken_json_is_ignored", "", "{host", {}, false, "127.0.0.1", 7350, "http", "plumvintry"},
        ConfigCase{"arg_without_colon_keeps_the_port",
                   "",
                   R"({"port": 8000})",
                   {"--server=10.1.2.3"},
                   false,
                   "10.1.2.3",
                   8000,
                   "https",
                   "plumvintry"},
        ConfigCase{"arg_with_port",
                   "",
                   "",
                   {"--server=localhost:7000"},
                   false,
                   "localhost",
                   7000,
                   "http",
                   "plumvintry"},
        ConfigCase{"arg_port_not_a_number",
                   "",
                   "",
                   {"--server=127.0.0.1:73x"},
                   false,
                   "127.0.0.1",
                   0,
                   "http",
                   "plumvintry"},
        ConfigCase{
            "arg_empty_port", "", "", {"--server=127.0.0.1:"}, false, "127.0.0.1", 0, "http", "plumvintry"},
        ConfigCase{"last_arg_wins",
                   "",
                   "",
                   {"--server=a.example.com:1", "--offline", "--server=127.0.0.2:2"},
                   false,
                   "127.0.0.2",
                   2,
                   "http",
                   "plumvintry"},
        ConfigCase{"arg_never_sets_the_scheme",
                   "",
                   R"({"scheme": "http"})",
                   {"--server=b.example.com"},
                   false,
                   "b.example.com",
                   7350,
                   "http",
                   "plumvintry"},
        ConfigCase{"android_localhost",
                   "",
                   R"({"host": "localhost"})",
                   {},
                   true,
                   "10.0.2.2",
                   7350,
                   "http",
                   "plumvintry"},
        ConfigCase{"android_loopback_arg",
                   "",
                   "",
                   {"--server=127.0.0.1:7400"},
                   true,
                   "10.0.2.2",
                   7400,
                   "http",
                   "plumvintry"},
        ConfigCase{"android_other_host_unchanged",
                   "",
                   "",
                   {"--server=127.0.0.5"},
                   true,
                   "127.0.0.5",
                   7350,
                   "http",
                   "plumvintry"},
        ConfigCase{"desktop_localhost_unchanged",
                   "",
                   R"({"host": "localhost"})",
                   {},
                   false,
                   "localhost",
                   7350,
                   "http",
                   "plumvintry"}),
    [](const ::testing::TestParamInfo<ConfigCase>& i) { return std::string(i.param.name); });

TEST_F(AccountTest, AccountConfigIsCachedUntilReset) {
    write_user("server.json", R"({"port": 8001})");
    EXPECT_EQ(Account::server().port, 8001);
    write_user("server.json", R"({"port": 8002})");
    // Still the first value: a changed file is not noticed by itself. Code that writes server.json
    // has to call reset_server() before the new port is seen.
    EXPECT_EQ(Account::server().port, 8001);
    Account::reset_server();
    EXPECT_EQ(Account::server().port, 8002);
}

// The client must get the merged result, not the raw file: the file names no scheme, yet the
// client has https because the host is remote.
TEST_F(AccountTest, AccountNewClientUsesTheConfiguration) {
    write_user("server.json", R"({"host": "play.example.org", "port": 7443, "key": "kk"})");
    auto c = Account::new_client();
    EXPECT_EQ(c->config().host, "play.example.org");
    EXPECT_EQ(c->config().port, 7443);
    EXPECT_EQ(c->config().scheme, "https");
    EXPECT_EQ(c->config().key, "kk");
    EXPECT_DOUBLE_EQ(c->config().timeout, Account::TIMEOUT);
    EXPECT_FALSE(c->config().logging);
}

// An empty want means the input is accepted; otherwise it is the exact message for the player.
struct InputCase {
    const char* mail;
    const char* password;
    const char* want;
};

// Compared letter by letter here and in the refusal test. The server error table below repeats the
// wording as a literal, so a new wording has to be changed there too.
const char* BAD_MAIL = "Please enter a valid email address.";
const char* SHORT_PW = "The password needs at least 8 characters.";

TEST(AccountInput, Check) {
    // The mail is judged first, so two empty fields give the mail message. It is trimmed before
    // the check: "a@.c" fails with or without blanks around it. With two @ signs the piece between
    // them needs the dot. The umlaut password has 13 bytes but 7 characters and is too short. Its
    // literal is split before the last "a" because that letter is a hex digit and would be read as
    // part of the escape.
    const InputCase cases[] = {
        {"ava@example.com", "12345678", ""},
        {"  ava@example.com\t", "12345678", ""},
        {"a@b.c", "12345678", ""},
        {"a@.c", "12345678", BAD_MAIL},
        {"   a@.c   ", "12345678", BAD_MAIL},
        {"ava.example.com", "12345678", BAD_MAIL},
        {"ava@examplecom", "12345678", BAD_MAIL},
        {"ava@example@host.com", "12345678", BAD_MAIL},
        {"ava@example.com@host", "12345678", ""},
        {"", "", BAD_MAIL},
        {"ava@example.com", "1234567", SHORT_PW},
        {"ava@example.com", "", SHORT_PW},
        // Never trimmed: the blanks count.
        {"ava@example.com", " 234567 ", ""},
        // Characters, not bytes.
        {"ava@example.com",
         "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
         "a",
         SHORT_PW},
        {"\xc3\xa4@.c", "12345678", BAD_MAIL},
    };
    // The quotes in the failure text make leading and trailing blanks visible.
    for (const InputCase& c : cases)
        EXPECT_EQ(Account::check_input(c.mail, c.password), c.want)
            << "'" << c.mail << "' / '" << c.password << "'";
}

TEST_F(AccountTest, AccountRefusesBadInputBeforeAnyRequest) {
    // No server runs on this port: a request would fail with another text.
    tol::Launch::set_user_args({"--server=127.0.0.1:1"});
    auto a = Account::log_in("nobody", "12345678");
    // A refusal is ready on return, without any polling. ASSERT stops the test here, so value() is
    // not read from a pending result.
    ASSERT_TRUE(a.is_ready());
    EXPECT_EQ(a.value(), BAD_MAIL);
    auto b = Account::sign_up("ava@example.com", "1234567", "1234567");
    ASSERT_TRUE(b.is_ready());
    EXPECT_EQ(b.value(), SHORT_PW);
    // Both passwords are long enough, so the check gets past the length rule and reaches the
    // comparison of the two.
    auto c = Account::sign_up("ava@example.com", "12345678", "12345679");
    ASSERT_TRUE(c.is_ready());
    EXPECT_EQ(c.value(), "The two passwords are not the same.");
    // Refused input must not leave a session behind.
    EXPECT_FALSE(Account::session);
}

TEST_F(AccountTest, AccountWithoutSessionSendsNothing) {
    tol::Launch::set_user_args({"--server=127.0.0.1:1"});
    // The calls below depend on this: with a session they would go on to the network instead of
    // answering at once.
    EXPECT_FALSE(Account::logged_in());
    auto r = Account::refresh();
    ASSERT_TRUE(r.is_ready());
    EXPECT_EQ(r.value(), "Not logged in.");
    // The hero calls carry the refusal in the error field of their result, while refresh() returns
    // the text itself.
    auto h = Account::get_hero();
    ASSERT_TRUE(h.is_ready());
    EXPECT_EQ(h.value().error, "Not logged in.");
    auto c = Account::create_hero("Ace", "zyra", "gunner");
    ASSERT_TRUE(c.is_ready());
    EXPECT_EQ(c.value().error, "Not logged in.");
    auto o = Account::log_out();
    ASSERT_TRUE(o.is_ready());
    // Logging out without a session is no error text, just false.
    EXPECT_FALSE(o.value());
}

// The same code can need different texts, so what names the action that failed: 16 with "wrong
// password" reads differently for signup and login. want is a std::string because two of the texts
// are put together at run time.
struct ErrorCase {
    int code;
    const char* message;
    const char* what;
    std::string want;
};

TEST_F(AccountTest, AccountErrorText) {
    tol::Launch::set_user_args({"--server=play.example.org:7351"});
    const std::string reach =
        "Cannot reach the server (play.example.org:7351). Check your connection or try again later.";
    // Takes the link from the code, so a new link does not break the table. An empty link would
    // pass here as well, which is why it is checked separately at the end.
    const std::string banned =
        "This account is banned. If you think this is a mistake, contact us on our Discord: " +
        Account::invite_link();
    // Codes below zero, 14 and 4 give the reach text and drop the original message. Words are
    // searched without regard to case, and for code 3 "password" is tried before "email": a
    // message with both gets the password text. Where no rule fits, the server's own message is
    // shown, and if that is empty, "Server error (5)." with the code, or "Not allowed." for 7.
    const ErrorCase cases[] = {
        {0, "", "login", "Unknown error."},
        {-1, "connection refused", "login", reach},
        {-7, "", "signup", reach},
        {14, "unavailable", "join_zone", reach},
        {4, "deadline exceeded", "get_hero", reach},
        {16, "wrong password", "signup",
         "This email already has an account. Log in instead (wrong password?)."},
        {16, "token expired", "refresh", "Your login expired. Please log in again."},
        {16, "wrong password", "login", "Wrong email or password."},
        {16, "bad token", "join_zone", "Wrong email or password."},
        {5, "account not found", "login", "No account with this email. Create one first."},
        {5, "account not found", "signup", "account not found"},
        {5, "", "get_hero", "Server error (5)."},
        {7, "Account BANNED for a week", "login", banned},
        {7, "region closed", "login", "region closed"},
        {7, "", "create_hero", "Not allowed."},
        {3, "Password too short", "signup", "The password needs at least 8 characters."},
        {3, "password or email wrong", "signup", "The password needs at least 8 characters."},
        {3, "invalid EMAIL address", "login", "Please enter a valid email address."},
        {3, "name taken", "create_hero", "name taken"},
        {3, "", "create_hero", "Server error (3)."},
        {13, "", "join_zone", "Server error (13)."},
        {13, "HTTP 502 Bad Gateway", "login", "HTTP 502 Bad Gateway"},
    };
    for (const ErrorCase& c : cases)
        EXPECT_EQ(Account::error_text(GameError{c.code, c.message}, c.what), c.want)
            << c.code << " '" << c.message << "' " << c.what;
    EXPECT_FALSE(Account::invite_link().empty());
    EXPECT_TRUE(eng::starts_with(Account::invite_link(), "https://"));
}

TEST(AccountErrorKind, TransportOrRefusal) {
    // The true rows are the kinds of code that get the "Cannot reach the server" text above, so
    // both tests should be changed together. Code 0 is not a transport error.
    const std::pair<int, bool> cases[] = {{-1, true}, {-20, true}, {14, true}, {4, true},   {0, false},
                                          {3, false}, {5, false},  {7, false}, {13, false}, {16, false}};
    for (auto [code, transport] : cases)
        EXPECT_EQ(Account::is_transport(GameError{code, "x"}), transport) << code;
}

TEST(AccountHeroCard, DefaultsForMissingKeys) {
    // An empty object is a valid answer, not an error. Race, class and level get usable defaults
    // although hero is false, so filled fields do not prove that a hero exists.
    tol::HeroCard c = tol::HeroCard::from_json(eng::Json::object());
    EXPECT_EQ(c.error, "");
    EXPECT_FALSE(c.hero);
    EXPECT_EQ(c.race, "terran");
    EXPECT_EQ(c.cls, "blade");
    EXPECT_EQ(c.lvl, 1);
    tol::HeroCard d = tol::HeroCard::from_json(
        eng::Json{{"hero", true}, {"name", "Ace"}, {"race", "zyra"}, {"cls", "medic"}, {"lvl", 12.9}});
    EXPECT_TRUE(d.hero);
    EXPECT_EQ(d.name, "Ace");
    EXPECT_EQ(d.race, "zyra");
    EXPECT_EQ(d.cls, "medic");
    // The fraction is cut off, not rounded: 12.9 gives 12.
    EXPECT_EQ(d.lvl, 12);
}

} // namespace
