// HostileServer: the listener and the named scenarios (one play per connection).
#include "tools/test_server/hostile_server.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/json.hpp"
#include "engine/core/text.hpp"
#include "tools/test_server/hostile_peer.hpp"
#include "tools/test_server/loopback_listener.hpp"

namespace tsrv {

namespace {

using Play = std::function<void(HostilePeer&)>;

std::string b64url(const std::string& s) {
    return eng::base64url_encode(s);
}

// A token of the right shape with readable claims (the client never checks
// the signature).
std::string good_token() {
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    eng::Json claims{{"uid", "u1-hostile"},
                     {"usn", "hostile"},
                     {"exp", now.count() + 3600},
                     {"iat", now.count()},
                     {"typ", "a"},
                     {"jti", "j1"},
                     {"gen", 0}};
    return b64url(R"({"alg":"HS256","typ":"JWT"})") + "." + b64url(eng::json_dump(claims)) + "." +
           b64url("sig");
}

std::string tokens_body(const std::string& token, const std::string& refresh) {
    return eng::json_dump(eng::Json{{"token", token}, {"refresh_token", refresh}});
}

std::string good_body() {
    return tokens_body(good_token(), good_token());
}

std::string answer(const std::string& status_line, const std::string& body, const std::string& extra = "") {
    return "HTTP/1.1 " + status_line + "\r\nContent-Type: application/json\r\nConnection: close\r\n" + extra +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Reads the request, then writes the raw answer and closes.
Play reply(std::function<std::string()> make) {
    return [make](HostilePeer& p) {
        if (p.read_request().empty()) return;
        p.write(make());
    };
}

// A body that never ends, written until the client goes away.
Play endless(const std::string& head, std::function<std::string()> piece) {
    return [head, piece](HostilePeer& p) {
        if (p.read_request().empty() || !p.write(head)) return;
        const std::string chunk = piece();
        while (p.write(chunk)) {
        }
    };
}

// The body of a valid answer padded with spaces to exactly `size` bytes.
std::string padded_body(std::size_t size) {
    std::string b = good_body();
    b.insert(b.size() - 1, std::string(size - b.size(), ' '));
    return b;
}

// Upgrades, then plays `then` on the open socket.
Play socket(std::function<void(HostilePeer&)> then) {
    return [then](HostilePeer& p) {
        std::string head = p.read_request();
        if (head.empty() || !p.accept_upgrade(head)) return;
        then(p);
    };
}

// One bad frame; the client must close at once (its close frame is read).
Play bad_frame(std::string frame) {
    return socket([frame](HostilePeer& p) {
        p.write_reading(frame);
        p.read_until_close();
    });
}

std::string msg(const std::string& data) {
    return eng::json_dump(eng::Json{{"msg", {{"match", "m"}, {"op", 101}, {"data", data}}}});
}

const std::map<std::string, Play>& plays() {
    static const std::map<std::string, Play> table = [] {
        std::map<std::string, Play> t;
        using P = HostilePeer;
        // --- HTTP answers ---
        t["bad_json"] = reply([] { return answer("200 OK", R"({"token": "abc)"); });
        t["huge_json"] = endless("HTTP/1.1 200 OK\r\nContent-Length: 5242880\r\n\r\n{\"pad\":\"",
                                 [] { return std::string(65536, 'x'); });
        t["wrong_types"] = reply([] { return answer("200 OK", R"({"token":5,"refresh_token":["x"]})"); });
        for (const char* st : {"0", "100", "101", "999"})
            t[std::string("status_") + st] = reply([st] {
                return answer(std::string(st).size() == 1 ? "000 Zero" : std::string(st) + " Odd",
                              good_body());
            });
        t["code_overflow"] = reply(
            [] { return answer("500 Internal Server Error", R"({"code":4294967296,"message":"boom"})"); });
        t["code_underflow"] = reply(
            [] { return answer("500 Internal Server Error", R"({"code":-4294967296,"message":"boom"})"); });
        t["error_with_good_body"] = reply([] { return answer("500 Internal Server Error", good_body()); });
        auto with_length = [](std::string lengths) {
            return reply([lengths] { return "HTTP/1.1 200 OK\r\n" + lengths + "\r\n" + good_body(); });
        };
        t["length_bad"] = with_length("Content-Length: abc\r\n");
        t["length_negative"] = with_length("Content-Length: -5\r\n");
        t["length_overflow"] = with_length("Content-Length: 99999999999999999999999\r\n");
        t["length_duplicate"] = with_length("Content-Length: 5\r\nContent-Length: 700\r\n");
        t["truncated"] = reply(
            [] { return "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + good_body().substr(0, 50); });
        t["chunked_endless"] = endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                                       [] { return "10000\r\n" + std::string(65536, ' ') + "\r\n"; });
        t["close_endless"] =
            endless("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", [] { return std::string(65536, ' '); });
        t["slow_drip"] = [](P& p) {
            if (p.read_request().empty()) return;
            for (char c : answer("200 OK", padded_body(100000)))
                if (!p.write(std::string_view(&c, 1)) || !p.wait(0.05)) return;
        };
        t["silence"] = [](P& p) {
            if (!p.read_request().empty()) p.hold();
        };
        t["header_5mb"] = reply(
            [] { return answer("200 OK", good_body(), "X-Big: " + std::string(5u << 20, 'a') + "\r\n"); });
        t["headers_200k"] = reply([] {
            std::string h = "HTTP/1.1 200 OK\r\n";
            for (int i = 0; i < 200000; ++i)
                h += "X-" + std::to_string(i) + ": v\r\n";
            return h + "Content-Length: 2\r\n\r\n{}";
        });
        t["garbage"] = reply([] {
            std::string g;
            std::uint32_t x = 2463534242u;
            for (int i = 0; i < 4096; ++i) {
                x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                g += static_cast<char>(x & 255);
            }
            return g;
        });
        t["deep_json"] =
            reply([] { return answer("200 OK", std::string(100000, '[') + std::string(100000, ']')); });
        t["body_1mib"] = reply([] { return answer("200 OK", padded_body(1u << 20)); });
        t["body_1mib_plus"] = reply([] { return answer("200 OK", padded_body((1u << 20) + 1)); });
        // --- tokens in a 200 answer ---
        t["token_crlf"] =
            reply([] { return answer("200 OK", tokens_body(good_token() + "\r\nX-Evil: 1", good_token())); });
        t["token_nul"] = reply(
            [] { return answer("200 OK", tokens_body(good_token() + std::string(1, '\0'), good_token())); });
        t["token_two_parts"] = reply([] {
            std::string g = good_token();
            return answer("200 OK", tokens_body(g.substr(0, g.rfind('.')), good_token()));
        });
        t["token_bad_base64"] = reply([] {
            std::string g = good_token();
            return answer("200 OK", tokens_body(g + "+/=", good_token()));
        });
        t["refresh_crlf"] =
            reply([] { return answer("200 OK", tokens_body(good_token(), good_token() + "\r\nX: 1")); });
        // --- the socket ---
        t["ws_refused"] =
            reply([] { return answer("401 Unauthorized", R"({"code":16,"message":"bad token"})"); });
        t["ws_refused_overflow"] =
            reply([] { return answer("401 Unauthorized", R"({"code":4294967296,"message":"bad token"})"); });
        t["ws_upgrade_200"] = reply([] { return answer("200 OK", good_body()); });
        t["ws_silent"] = t["silence"];
        t["ws_fragment_bomb"] = socket([](P& p) {
            if (!p.write(P::frame(1, std::string(65536, 'a'), false))) return;
            const std::string more = P::frame(0, std::string(65536, 'a'), false);
            while (p.write_reading(more)) {
            }
            p.read_until_close();
        });
        t["ws_frame_2_63"] = socket([](P& p) {
            std::string f{static_cast<char>(0x81), static_cast<char>(127), static_cast<char>(0x80)};
            f += std::string(7, '\0');
            p.write_reading(f + std::string(4096, 'a'));
            p.read_until_close();
        });
        t["ws_oversize"] = bad_frame(P::frame(1, std::string((1u << 20) + 1, 'a')));
        t["ws_masked"] = bad_frame(P::frame(1, msg("{}"), true, 0, true));
        t["ws_reserved_bits"] = bad_frame(P::frame(1, msg("{}"), true, 2));
        t["ws_unknown_opcode"] = bad_frame(P::frame(3, "x"));
        t["ws_big_control"] = bad_frame(P::frame(9, std::string(126, 'p')));
        t["ws_bad_utf8"] = bad_frame(P::frame(1, std::string("\xff\xfe\xfd", 3)));
        t["ws_ping_flood"] = socket([](P& p) {
            const std::string ping = P::frame(9, "p");
            for (int i = 0; i < 20000; ++i)
                if (!p.write(ping)) return;
            if (p.write(P::frame(1, msg(R"({"last":true})"))) && p.write(P::close_frame(1000)))
                p.read_until_close();
        });
        t["ws_message_flood"] = socket([](P& p) {
            std::string burst;
            for (int i = 0; i < 20000; ++i)
                burst += P::frame(1, msg("{}"));
            if (p.write(burst) && p.write(P::close_frame(1000))) p.read_until_close();
        });
        t["ws_rpc_error_overflow"] = socket([](P& p) {
            eng::Json call = eng::json_parse(p.read_text());
            eng::Json err{{"id", eng::jget(call, "id")},
                          {"error", {{"code", 4294967296LL}, {"message", "boom"}}}};
            if (p.write(P::frame(1, eng::json_dump(err)))) p.read_until_close();
        });
        t["ws_reset"] = socket([](P& p) { p.reset(); });
        t["ws_never_reads"] = socket([](P& p) { p.stall(30); });
        // Never reads but keeps sending, so the client's keep-alive sees a live peer.
        t["ws_never_reads_chatty"] = socket([](P& p) {
            for (int i = 0; i < 600; ++i) {
                p.stall(0.05);
                if (!p.write(P::frame(1, msg("{}")))) return;
            }
        });
        return t;
    }();
    return table;
}

} // namespace

struct HostileServer::Impl {
    Play play;
    HostileCounters counters;
    LoopbackListener listener;
};

HostileServer::HostileServer() : _impl(std::make_unique<Impl>()) {}
HostileServer::~HostileServer() {
    stop();
}

const std::vector<std::string>& HostileServer::scenarios() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& [k, v] : plays())
            n.push_back(k);
        return n;
    }();
    return names;
}

std::string HostileServer::start(const std::string& scenario, std::uint16_t port) {
    stop();
    auto it = plays().find(scenario);
    if (it == plays().end()) return "unknown scenario: " + scenario;
    _impl = std::make_unique<Impl>();
    _impl->play = it->second;
    Impl* impl = _impl.get();
    return impl->listener.start(port, [impl](int fd) {
        ++impl->counters.connections;
        HostilePeer peer(fd, impl->counters);
        impl->play(peer);
    });
}

void HostileServer::stop() {
    if (!_impl->listener.listening()) return;
    _impl->counters.stopping = true;
    _impl->listener.stop();
}

std::uint16_t HostileServer::port() const {
    return _impl->listener.port();
}
std::uint64_t HostileServer::bytes_written() const {
    return _impl->counters.written;
}
std::uint64_t HostileServer::bytes_read() const {
    return _impl->counters.read;
}
int HostileServer::connections() const {
    return _impl->counters.connections;
}
int HostileServer::close_code() const {
    return _impl->counters.close_code;
}

} // namespace tsrv
