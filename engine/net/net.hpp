// eng::net: HTTP/1.1 and WebSocket clients over TCP (plain for loopback
// hosts, TLS otherwise), all on one io_context that runs only inside poll().
// Completions (futures, callbacks, signals) therefore run on the main loop,
// inside poll(); no game-visible thread exists. attach() hooks poll() to the
// SceneTree's `polling` signal so it runs first thing every frame.
//
// TLS: the peer is always verified (system CA store plus the optional CA file
// of TlsSettings), the host name is checked and SNI is sent; a context with
// no CA at all fails. Plain http/ws is refused for hosts that are not loopback.
// Never pass tokens or passwords in URLs; nothing here logs headers or bodies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/future.hpp"
#include "engine/core/signal.hpp"

namespace eng {
class SceneTree;
}

namespace eng::net {

enum class ErrorKind {
    none,
    bad_url,    // the URL could not be read
    insecure,   // plain http/ws to a host that is not loopback
    refused,    // the TCP connection was refused or reset at connect
    dns,        // the host name could not be resolved
    tls,        // TLS handshake or verification failed
    no_ca,      // no CA certificate could be loaded (TLS never attempted)
    timeout,    // the deadline passed
    too_large,  // a body or frame above the size limit
    closed,     // the peer closed the connection
    rejected,   // the WebSocket upgrade was answered with another HTTP status
    protocol,   // malformed HTTP or WebSocket traffic
    io,         // any other socket error
    bad_header, // a header name or value holds CR, LF or NUL (nothing was sent)
    backlog,    // the send queue passed its bound, or a write made no progress
};
const char* kind_name(ErrorKind kind);

struct Error {
    Error() = default;
    Error(ErrorKind k, std::string msg) : kind(k), message(std::move(msg)) {}
    ErrorKind kind = ErrorKind::none;
    std::string message;
    int http_status = 0;    // rejected: the HTTP status of the refused upgrade
    std::string body;       // rejected: its body
    explicit operator bool() const { return kind != ErrorKind::none; }
};

constexpr std::size_t DEFAULT_MAX_BODY = 1u << 20;   // 1 MiB
constexpr std::size_t DEFAULT_MAX_FRAME = 1u << 20;  // 1 MiB
constexpr std::size_t DEFAULT_MAX_QUEUE = 4u << 20;  // 4 MiB of frames waiting to be written

// Runs every ready completion, then returns. Call once per frame (re-entrant
// calls from inside a completion do nothing).
void poll();
// Polls in `tree.polling` from now on.
void attach(SceneTree& tree);
// Polls until done() is true or max_seconds of real time passed; sleeps
// briefly between polls. For tests and tools. Gives done().
bool poll_until(const std::function<bool()>& done, double max_seconds);
// Operations (requests, sockets, timers) still alive.
int active_operations();

// Trust settings for every TLS connection made after the call.
struct TlsSettings {
    bool use_system_store = true;  // the platform's CA store (OpenSSL default paths, SSL_CERT_FILE/DIR)
    std::string ca_file;           // extra PEM bundle, for tests and platforms whose store OpenSSL can't read
};
void set_tls_settings(const TlsSettings& settings);
TlsSettings tls_settings();

struct Url {
    std::string scheme;  // http, https, ws, wss
    std::string host;    // without brackets
    std::uint16_t port = 0;
    std::string target = "/";  // path and query
    bool secure() const { return scheme == "https" || scheme == "wss"; }
};
// Gives an error text, empty on success.
std::string parse_url(std::string_view text, Url& out);
bool is_loopback_host(std::string_view host);

using Headers = std::vector<std::pair<std::string, std::string>>;
// False when a name or value holds CR, LF or NUL (they would add header lines).
bool headers_ok(const Headers& headers);

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    Headers headers;
    std::string body;
    double timeout = 5.0;  // one deadline over resolve, connect, TLS, send and receive
    std::size_t max_body = DEFAULT_MAX_BODY;
};

struct HttpResponse {
    Error error;  // set when no full response arrived
    int status = 0;
    std::string reason;
    Headers headers;
    std::string body;
    std::string header(std::string_view name) const;  // case-insensitive; "" when absent
};

Future<HttpResponse> http_request(HttpRequest request);

// A one-shot or repeating timer on the polled loop.
class Timer {
public:
    Timer() = default;
    void cancel();
    bool active() const;
    struct Impl;

private:
    friend Timer after(double, std::function<void()>);
    std::shared_ptr<Impl> _impl;
};
// Calls fn once after the given real seconds (inside poll()).
Timer after(double seconds, std::function<void()> fn);

struct WsOptions {
    Headers headers;             // added to the upgrade request
    double timeout = 5.0;        // connect deadline (TCP, TLS, upgrade)
    double ping_interval = 10.0; // a ping when this long passed; 0 = none
    int missed_pongs = 2;        // pings left unanswered before the peer counts as dead
    std::size_t max_frame = DEFAULT_MAX_FRAME;
    // Bytes of text frames queued or being written. A send over it is refused
    // and the socket closes (kind backlog), as it does when a write makes no
    // progress for missed_pongs ping intervals: a peer that stops reading
    // must not grow the queue without end.
    std::size_t max_queue = DEFAULT_MAX_QUEUE;
};

class WsConn;

// A WebSocket client. Text frames only, delivered in order. `closed` fires
// once when the peer closes, the connection is lost, a received frame is too
// large or breaks the protocol, the keep-alive finds the peer dead or the send
// queue passes its bound; never after close() or the destructor.
class WebSocket {
public:
    WebSocket();
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Resolves with no error once the upgrade succeeded.
    Future<Error> connect(const std::string& url, WsOptions options = {});
    // Queues a text frame; false (and nothing sent) when not open, too large
    // or over the queue bound (which also closes the socket).
    bool send(std::string text);
    void close();
    bool is_open() const;
    // Bytes of text frames queued or being written.
    std::size_t queued_bytes() const;

    Signal<const std::string&> message;
    Signal<const Error&> closed;

private:
    std::shared_ptr<WsConn> _conn;
    std::shared_ptr<Lifetime> _life = std::make_shared<Lifetime>();
};

// SHA-256 as lower-case hex (OpenSSL EVP).
std::string sha256_hex(std::string_view data);
std::string sha256_hex(const void* data, std::size_t size);
// Gives false when the file cannot be read.
bool sha256_file_hex(const std::string& path, std::string& hex_out);
// HMAC-SHA256 (raw 32 bytes).
std::string hmac_sha256(std::string_view key, std::string_view data);
// Cryptographically random bytes.
std::string random_bytes(std::size_t n);

} // namespace eng::net
