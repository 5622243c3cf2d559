// eng::net pieces that need no server: SHA-256, HMAC, URLs, the loopback rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/net/net.hpp"

using namespace eng::net;

// The lengths matter as well as the texts. The 56 byte input leaves no room for the padding in its
// 64 byte block and needs a second one. The million bytes fill exactly 15625 blocks, so the
// padding gets a block of its own.
TEST(Sha256, KnownVectors) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sha256_hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, FileMatchesBuffer) {
    // The random part keeps parallel runs from sharing a file; hashing merely turns the random
    // bytes into characters fit for a file name.
    auto path = std::filesystem::temp_directory_path() / ("tolsha-" + sha256_hex(random_bytes(8)).substr(0, 10));
    std::string data;
    // Steps of 7 run through all 256 byte values, including zero and line breaks, so the file must
    // be written in binary mode.
    for (int i = 0; i < 200000; ++i) data += static_cast<char>(i * 7);
    {
        // The inner block closes the stream, and so flushes it, before the file is hashed.
        std::ofstream out(path, std::ios::binary);
        out << data;
    }
    std::string hex;
    ASSERT_TRUE(sha256_file_hex(path.string(), hex));
    EXPECT_EQ(hex, sha256_hex(data));
    std::filesystem::remove(path);
    // A file that cannot be opened is reported by the return value.
    EXPECT_FALSE(sha256_file_hex(path.string(), hex));
}

TEST(Hmac, Rfc4231Case2) {
    std::string mac = hmac_sha256("Jefe", "what do ya want for nothing?");
    EXPECT_EQ(sha256_hex("").size(), 64u);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    // hmac_sha256 returns raw bytes. unsigned char matters, because a negative char shifted right
    // would index before the digits. The byte 0x5b gives digits[5] and digits[11], "5b".
    for (unsigned char c : mac) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    EXPECT_EQ(hex, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Url, Parses) {
    Url u;
    // parse_url returns an empty string on success and an error text otherwise. The target keeps
    // the query.
    EXPECT_EQ(parse_url("http://127.0.0.1:7350/api/rpc/x?y=1", u), "");
    EXPECT_EQ(u.scheme, "http");
    EXPECT_EQ(u.host, "127.0.0.1");
    EXPECT_EQ(u.port, 7350);
    EXPECT_EQ(u.target, "/api/rpc/x?y=1");
    EXPECT_EQ(parse_url("wss://game.example.com/ws", u), "");
    // No port is written, so the default of the scheme applies.
    EXPECT_EQ(u.port, 443);
    EXPECT_TRUE(u.secure());
    EXPECT_EQ(parse_url("ws://[::1]:9/", u), "");
    // The brackets around an IPv6 address are not part of the host.
    EXPECT_EQ(u.host, "::1");
    EXPECT_NE(parse_url("ftp://x", u), "");
    EXPECT_NE(parse_url("http://:80/", u), "");
    // Ports run from 1 to 65535; both ends are tried, along with the values just outside.
    EXPECT_NE(parse_url("http://host:99999/", u), "");
    EXPECT_EQ(parse_url("http://host:65535/", u), "");
    EXPECT_EQ(u.port, 65535);
    EXPECT_NE(parse_url("http://host:65536/", u), "");
    EXPECT_NE(parse_url("http://host:0/", u), "");
    EXPECT_NE(parse_url("http://user:pw@host/", u), "");
    EXPECT_NE(parse_url("no scheme", u), "");
}

TEST(Http, HeaderLookupIgnoresCase) {
    HttpResponse r;
    r.headers = {{"Content-Type", "application/json"}, {"X-Empty", ""}};
    EXPECT_EQ(r.header("content-type"), "application/json");
    EXPECT_EQ(r.header("CONTENT-TYPE"), "application/json");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    // A shortened name does not match. A missing header and an empty one both give "", so callers
    // cannot tell them apart.
    EXPECT_EQ(r.header("Content-Typ"), "");
    EXPECT_EQ(r.header("x-empty"), "");
    EXPECT_EQ(r.header("Location"), "");
}

TEST(Url, LoopbackHosts) {
    EXPECT_TRUE(is_loopback_host("127.0.0.1"));
    EXPECT_TRUE(is_loopback_host("127.1.2.3"));
    EXPECT_TRUE(is_loopback_host("localhost"));
    EXPECT_TRUE(is_loopback_host("::1"));
    // Begins like a loopback address but is a host name that could resolve to anything, so a check
    // of the prefix would not do.
    EXPECT_FALSE(is_loopback_host("127.0.0.1.example.com"));
    EXPECT_FALSE(is_loopback_host("10.0.2.2"));
    EXPECT_FALSE(is_loopback_host("example.com"));
    // An address needs all four parts.
    EXPECT_FALSE(is_loopback_host("127.0.0"));
}

TEST(Http, PlainToARemoteHostIsRefusedWithoutTraffic) {
    HttpRequest rq;
    rq.url = "http://example.com/";
    auto f = http_request(rq);
    // An ASSERT, since the value is read next and must be there. The refusal also arrives through
    // the future, not from the call itself.
    ASSERT_TRUE(poll_until([&] { return f.is_ready(); }, 2));
    EXPECT_EQ(f.value().error.kind, ErrorKind::insecure);
}

TEST(Http, RefusedConnection) {
    HttpRequest rq;
    rq.url = "http://127.0.0.1:1/";  // nothing listens on port 1
    // Shorter than the 3 s wait below, so a request that hangs ends by its own timeout first.
    rq.timeout = 2;
    auto f = http_request(rq);
    ASSERT_TRUE(poll_until([&] { return f.is_ready(); }, 3));
    EXPECT_EQ(f.value().error.kind, ErrorKind::refused);
}

TEST(Timers, FireOnlyInsidePollAndCanBeCancelled) {
    int fired = 0;
    Timer a = after(0.01, [&] { ++fired; });
    // Adds 10 instead of 1, so the sum tells which timers ran: 1 for the first alone, 11 for both.
    Timer b = after(0.01, [&] { fired += 10; });
    b.cancel();
    // Nothing has polled yet, so no callback can have run.
    EXPECT_EQ(fired, 0);
    ASSERT_TRUE(poll_until([&] { return fired > 0; }, 2));
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(a.active());
    // The loop idles (stopped io_context) and still runs later work.
    poll();
    poll();
    // Even a delay of 0 goes through the loop: the callback runs during the poll below, not inside
    // after().
    Timer c = after(0, [&] { ++fired; });
    ASSERT_TRUE(poll_until([&] { return fired == 2; }, 2));
}
