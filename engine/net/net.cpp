/*
 * Drives HTTP requests, WebSockets and timers from one io_context that runs when poll() is called,
 * so network events are handled on the thread that polls. http_request() and WebSocket::connect()
 * check the URL, the host and the headers first, then hand over to the plain or TLS connection
 * code; a refusal is posted to the same loop. The TLS context is built on first use from g_tls and
 * cached until set_tls_settings() drops it. The shared state has no locks, so polling and starting
 * work belong on one thread.
 */
#include "engine/net/detail/asio.hpp"  // first: brings <utility> before Asio

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/net/detail/conn.hpp"

namespace asio = boost::asio;

namespace eng::net {

const char* kind_name(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::none: return "none";
    case ErrorKind::bad_url: return "bad_url";
    case ErrorKind::insecure: return "insecure";
    case ErrorKind::refused: return "refused";
    case ErrorKind::dns: return "dns";
    case ErrorKind::tls: return "tls";
    case ErrorKind::no_ca: return "no_ca";
    case ErrorKind::timeout: return "timeout";
    case ErrorKind::too_large: return "too_large";
    case ErrorKind::closed: return "closed";
    case ErrorKind::rejected: return "rejected";
    case ErrorKind::protocol: return "protocol";
    case ErrorKind::io: return "io";
    case ErrorKind::bad_header: return "bad_header";
    case ErrorKind::backlog: return "backlog";
    }
    return "?";
}

namespace {
// Requests, WebSocket connections and timers in progress, kept by op_started() and op_ended(),
// which must be called in pairs.
int g_ops = 0;
bool g_polling = false;
TlsSettings g_tls;
std::shared_ptr<asio::ssl::context> g_ctx;  // cached for g_tls

// Whether a CA directory holds hashed certificate names (xxxxxxxx.N).
bool dir_has_certs(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return false;
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        if (n.size() >= 10 && n[8] == '.') return true;
    }
    return false;
}
} // namespace

namespace detail {

asio::io_context& io() {
    // The hint 1 tells Asio that a single thread runs the context.
    static asio::io_context ctx{1};
    return ctx;
}

void op_started() { ++g_ops; }
void op_ended() { --g_ops; }

std::shared_ptr<asio::ssl::context> client_tls_context(Error& err) {
    // Just a successful build is cached; after a failure the next call tries again, so a CA file
    // added meanwhile is found.
    if (g_ctx) return g_ctx;
    auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    ctx->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                     asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                     asio::ssl::context::no_tlsv1_1);
    ctx->set_verify_mode(asio::ssl::verify_peer);
    X509_STORE* store = SSL_CTX_get_cert_store(ctx->native_handle());
    bool have_dir = false;
    if (g_tls.use_system_store) {
        const char* fenv = std::getenv(X509_get_default_cert_file_env());
        // OpenSSL's environment variable wins over the built-in path, unless it is empty.
        std::string file = fenv && *fenv ? fenv : X509_get_default_cert_file();
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) X509_STORE_load_file(store, file.c_str());
        const char* denv = std::getenv(X509_get_default_cert_dir_env());
        std::string dir = denv && *denv ? denv : X509_get_default_cert_dir();
        if (dir_has_certs(dir)) {
            X509_STORE_load_path(store, dir.c_str());
            have_dir = true;
        }
    }
    if (!g_tls.ca_file.empty()) {
        // A CA file named in the settings is required: if it cannot be read there is no context,
        // even when the system store was loaded.
        if (X509_STORE_load_file(store, g_tls.ca_file.c_str()) != 1) {
            err = {ErrorKind::no_ca, "cannot read the CA file " + g_tls.ca_file};
            return nullptr;
        }
    }
    // Certificates in a directory are looked up during verification and do not show in the store's
    // object count, so have_dir speaks for them.
    if (sk_X509_OBJECT_num(X509_STORE_get0_objects(store)) == 0 && !have_dir) {
        err = {ErrorKind::no_ca, "no CA certificate loaded"};
        return nullptr;
    }
    g_ctx = ctx;
    return ctx;
}

} // namespace detail

void poll() {
    // A handler that calls poll() returns here at once. For the same reason poll_until() inside a
    // handler moves nothing forward.
    if (g_polling) return;
    g_polling = true;
    auto& ctx = detail::io();
    if (ctx.stopped()) ctx.restart();
    ctx.poll();
    if (ctx.stopped()) ctx.restart();  // an idle poll stops the context; later work needs restart()
    g_polling = false;
}

void attach(SceneTree& tree) { tree.polling.connect([] { poll(); }); }

// Polls and tests done at least once, even with max_seconds 0, and a condition met on the last
// round still counts as success.
bool poll_until(const std::function<bool()>& done, double max_seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(max_seconds);
    for (;;) {
        poll();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

int active_operations() { return g_ops; }

void set_tls_settings(const TlsSettings& settings) {
    g_tls = settings;
    // The next connection builds a new context. Those already running hold their own reference to
    // the old one.
    g_ctx.reset();
}
TlsSettings tls_settings() { return g_tls; }

// Gives the first match, ignoring case. A missing header and an empty one look the same.
std::string HttpResponse::header(std::string_view name) const {
    for (auto& [k, v] : headers)
        if (iequals(k, name)) return v;
    return "";
}

bool headers_ok(const Headers& headers) {
    // The length 3 is needed to include the NUL, where a plain literal would end. CR or LF inside
    // a value would break it into further header lines.
    auto clean = [](const std::string& t) { return t.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos; };
    for (auto& [k, v] : headers)
        if (!clean(k) || !clean(v)) return false;
    return true;
}

Future<HttpResponse> http_request(HttpRequest request) {
    Promise<HttpResponse> p;
    Future<HttpResponse> f = p.future();
    Url url;
    std::string err = parse_url(request.url, url);
    HttpResponse fail;
    // The first check that fails decides the error. The scheme is settled before secure() is
    // asked, so the loopback rule deals with plain http alone.
    if (!err.empty()) fail.error = {ErrorKind::bad_url, err};
    else if (url.scheme != "http" && url.scheme != "https")
        fail.error = {ErrorKind::bad_url, "not an http or https URL"};
    else if (!url.secure() && !is_loopback_host(url.host))
        fail.error = {ErrorKind::insecure, "plain http is only allowed to loopback hosts"};
    else if (request.body.size() > request.max_body)
        fail.error = {ErrorKind::too_large, "request body too large"};
    else if (!headers_ok(request.headers))
        fail.error = {ErrorKind::bad_header, "a header holds CR, LF or NUL"};
    if (fail.error) {
        // Still completes on the loop, like every other result.
        asio::post(detail::io(), [p, fail]() mutable { p.set(std::move(fail)); });
        return f;
    }
    auto done = [p](HttpResponse r) mutable { p.set(std::move(r)); };
    if (url.secure()) detail::http_tls(url, std::move(request), std::move(done));
    else detail::http_plain(url, std::move(request), std::move(done));
    return f;
}

// ---- timers ----

struct Timer::Impl {
    asio::steady_timer timer{detail::io()};
    std::function<void()> fn;
    bool active = true;
};

void Timer::cancel() {
    if (_impl && _impl->active) {
        _impl->active = false;
        // Releases what the callback captured right away. The wait itself ends on a later poll,
        // and until then it still counts in active_operations().
        _impl->fn = nullptr;
        _impl->timer.cancel();
    }
}
bool Timer::active() const { return _impl && _impl->active; }

Timer after(double seconds, std::function<void()> fn) {
    Timer t;
    t._impl = std::make_shared<Timer::Impl>();
    t._impl->fn = std::move(fn);
    // A negative delay counts as zero, and even then the callback waits for a poll instead of
    // running inside after().
    t._impl->timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds < 0 ? 0 : seconds)));
    detail::op_started();
    // The handler shares ownership of Impl, so the steady_timer stays alive until its wait has
    // ended.
    t._impl->timer.async_wait([impl = t._impl](const boost::system::error_code& ec) {
        detail::op_ended();
        // Both tests are needed: cancel() may come when the expiry is already queued, and then ec
        // reports no error.
        if (ec || !impl->active) return;
        // Marked inactive and emptied before the call, so within the callback active() is false
        // and cancel() does nothing.
        impl->active = false;
        auto fn = std::move(impl->fn);
        impl->fn = nullptr;
        if (fn) fn();
    });
    return t;
}

// ---- WebSocket wrapper ----

WebSocket::WebSocket() = default;
WebSocket::~WebSocket() {
    if (_conn) {
        _conn->on_message = nullptr;
        _conn->on_closed = nullptr;
        _conn->close();
    }
}

Future<Error> WebSocket::connect(const std::string& url_text, WsOptions options) {
    Promise<Error> p;
    Future<Error> f = p.future();
    // Connecting again quietly drops the previous connection; if that one was still connecting,
    // its Future completes with a closed error.
    if (_conn) close();
    Url url;
    std::string err = parse_url(url_text, url);
    Error fail;
    if (!err.empty()) fail = {ErrorKind::bad_url, err};
    else if (url.scheme != "ws" && url.scheme != "wss") fail = {ErrorKind::bad_url, "not a ws or wss URL"};
    else if (!url.secure() && !is_loopback_host(url.host))
        fail = {ErrorKind::insecure, "plain ws is only allowed to loopback hosts"};
    else if (!headers_ok(options.headers)) fail = {ErrorKind::bad_header, "a header holds CR, LF or NUL"};
    if (fail) {
        asio::post(detail::io(), [p, fail]() mutable { p.set(fail); });
        return f;
    }
    _conn = url.secure() ? detail::make_ws_tls() : detail::make_ws_plain();
    // The callbacks below capture this, and the token tells them whether the WebSocket still
    // exists before they touch its signals.
    std::weak_ptr<void> life = _life->life();
    _conn->on_message = [this, life](std::string text) {
        if (!life.expired()) message.emit(text);
    };
    _conn->on_closed = [this, life](Error e) {
        if (!life.expired()) closed.emit(e);
    };
    _conn->start(url, options, [p](Error e) mutable { p.set(std::move(e)); });
    return f;
}

bool WebSocket::send(std::string text) { return _conn && _conn->send(std::move(text)); }

void WebSocket::close() {
    if (!_conn) return;
    _conn->on_message = nullptr;
    _conn->on_closed = nullptr;
    _conn->close();
    // Gives up this reference only. Pending handlers hold their own, so the closing handshake can
    // finish over later polls.
    _conn.reset();
}

bool WebSocket::is_open() const { return _conn && _conn->open(); }
std::size_t WebSocket::queued_bytes() const { return _conn ? _conn->queued_bytes() : 0; }

} // namespace eng::net
