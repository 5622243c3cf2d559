// Internal: the Beast HTTP and WebSocket client operations, templated on
// plain TCP or TLS. Included only by http_plain/http_tls/ws_plain/ws_tls.cpp,
// each of which instantiates one stream type (they build in parallel).
#pragma once
#include <utility>  // before any Asio header (Boost 1.74 + C++20)

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/text.hpp"
#include "engine/net/detail/asio.hpp"
#include "engine/net/detail/conn.hpp"

namespace eng::net::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

// Negative seconds become zero, so a timer set from them expires at once. Fractions finer than a
// clock tick are cut off.
inline std::chrono::steady_clock::duration to_duration(double s) {
    if (s < 0) s = 0;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// Turns a library error into an ErrorKind. The order matters: single codes are tested before whole
// categories, because body_limit, end_of_stream or websocket closed would otherwise be caught by
// the category test below and reported as protocol errors. The fallback covers codes that nothing
// here recognises.
inline Error map_error(const error_code& ec, ErrorKind fallback) {
    namespace ae = asio::error;
    if (ec == ae::connection_refused) return {ErrorKind::refused, "connection refused"};
    if (ec.category() == ae::get_netdb_category() || ec.category() == ae::get_addrinfo_category())
        return {ErrorKind::dns, "cannot resolve the host: " + ec.message()};
    if (ec == http::error::body_limit || ec == http::error::buffer_overflow || ec == http::error::header_limit ||
        ec == websocket::error::message_too_big)
        return {ErrorKind::too_large, "too large"};
    if (ec == websocket::error::closed) return {ErrorKind::closed, "closed by the peer"};
    if (ec == ae::eof || ec == http::error::end_of_stream || ec == ae::connection_reset ||
        ec == ae::broken_pipe || ec == ae::connection_aborted || ec == asio::ssl::error::stream_truncated)
        return {ErrorKind::closed, "connection closed"};
    if (ec.category() == asio::error::get_ssl_category()) return {ErrorKind::tls, "TLS: " + ec.message()};
    // The categories are fetched through a sample code of each enum; which code is used makes no
    // difference.
    if (ec.category() == http::make_error_code(http::error::bad_version).category() ||
        ec.category() == websocket::make_error_code(websocket::error::bad_http_version).category())
        return {ErrorKind::protocol, ec.message()};
    return {fallback, ec.message()};
}

// A TLS handshake failure with OpenSSL's verification reason, when there is one.
inline Error tls_error(SSL* ssl, const error_code& ec) {
    Error e = map_error(ec, ErrorKind::tls);
    // A peer that hangs up during the handshake maps to closed above; at this stage it counts as a
    // TLS failure, with the message kept.
    if (e.kind == ErrorKind::closed || e.kind == ErrorKind::io) e.kind = ErrorKind::tls;
    long vr = SSL_get_verify_result(ssl);
    // The result stays X509_V_OK when the failure had nothing to do with the certificate, and then
    // the mapped message stands.
    if (vr != X509_V_OK) e.message = std::string("TLS: certificate rejected: ") + X509_verify_cert_error_string(vr);
    return e;
}

inline bool is_ip_literal(const std::string& host) {
    error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

// Resolves host and port. IP literals and "localhost" need no lookup (and so
// no resolver thread); other names go through the async resolver.
template <class Fn> void resolve(tcp::resolver& r, const Url& url, Fn fn) {
    error_code ec;
    auto addr = asio::ip::make_address(url.host, ec);
    // localhost becomes the IPv4 loopback address. Clearing ec sends it down the same branch as an
    // IP literal.
    if (ec && iequals(url.host, "localhost")) {
        addr = asio::ip::address_v4::loopback();
        ec = {};
    }
    if (!ec) {
        std::vector<tcp::endpoint> eps{tcp::endpoint(addr, url.port)};
        // Posted rather than called, so fn runs from the loop on this path too, after the caller
        // has finished its own setup.
        asio::post(r.get_executor(), [fn = std::move(fn), eps]() mutable { fn(error_code{}, eps); });
        return;
    }
    r.async_resolve(url.host, std::to_string(url.port),
                    [fn = std::move(fn)](error_code ec2, tcp::resolver::results_type res) mutable {
                        std::vector<tcp::endpoint> eps;
                        for (auto& e : res) eps.push_back(e.endpoint());
                        // After a failed lookup the list is empty, so fn has to look at the error
                        // first.
                        fn(ec2, eps);
                    });
}

// Verification: peer certificate against the context's store, the host name
// (or IP address) against the certificate, SNI for names.
inline void setup_tls(SSL* ssl, const std::string& host) {
    // Set on the single connection, not on the context, which is shared by connections to
    // different hosts. It must happen before the handshake.
    SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    // Refuses certificate names where the wildcard is just part of a label, such as "w*"; a
    // whole-label "*" still matches.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (is_ip_literal(host)) {
        // An address is compared with the certificate's IP entries. No SNI is sent for it, as SNI
        // carries DNS names.
        X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    } else {
        // Length 0 lets OpenSSL measure the string itself.
        X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0);
        SSL_set_tlsext_host_name(ssl, host.c_str());
    }
}

// The Host value. An IPv6 address gets its brackets back, and the port is left out when it is the
// default of the scheme: a secure URL with host h gives "h" for port 443 and "h:8443" for port
// 8443.
inline std::string host_header(const Url& url) {
    std::string h = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    bool def = (url.secure() && url.port == 443) || (!url.secure() && url.port == 80);
    return def ? h : h + ":" + std::to_string(url.port);
}

// Both variants end in a beast::tcp_stream, so get_lowest_layer() gives the same type and the code
// for connecting and closing is shared.
template <bool Tls>
using LowerStream = std::conditional_t<Tls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

// ---------------------------------------------------------------- HTTP

template <bool Tls> class HttpOp : public std::enable_shared_from_this<HttpOp<Tls>> {
public:
    HttpOp(Url url, HttpRequest rq, std::function<void(HttpResponse)> done)
        : _url(std::move(url)), _rq(std::move(rq)), _done(std::move(done)) {}

    // Starts the chain start, resolve, on_connect, send, on_read, finish. Each handler holds a
    // shared_ptr to the object, which keeps it alive while an operation is pending, so it has to
    // be owned by a shared_ptr before this call. Errors at any step leave the chain through
    // finish().
    void start() {
        // Balanced by op_ended() in finish(), which also runs for the early failures below.
        op_started();
        if constexpr (Tls) {
            Error e;
            _ctx = client_tls_context(e);
            if (!_ctx) {
                _stream.emplace(io(), *dummy_context());
                return post_fail(e);
            }
            _stream.emplace(io(), *_ctx);
            setup_tls(_stream->native_handle(), _url.host);
        } else {
            _stream.emplace(io());
        }
        http::verb verb = http::string_to_verb(to_upper(_rq.method));
        // Refused before the deadline is armed or the network is touched. The method was put in
        // upper case first, so "get" is accepted.
        if (verb == http::verb::unknown) return post_fail({ErrorKind::bad_url, "unknown method"});
        _req.method(verb);
        _req.target(_url.target);
        _req.version(11);
        _req.set(http::field::host, host_header(_url));
        _req.set(http::field::user_agent, "tolmeric");
        // The connection serves one request and is closed in finish().
        _req.keep_alive(false);
        // set() replaces a field of the same name, so the caller can override Host and User-Agent,
        // and of two headers with one name the later wins.
        for (auto& [k, v] : _rq.headers) _req.set(k, v);
        _req.body() = std::move(_rq.body);
        // Derives Content-Length from the body, so it must come after the body is in place.
        _req.prepare_payload();

        auto self = this->shared_from_this();
        // One deadline spans the whole request, from the lookup to the last byte of the body;
        // progress does not extend it.
        _deadline.expires_after(to_duration(_rq.timeout));
        _deadline.async_wait([self](error_code ec) {
            // ec is set when finish() cancelled the timer. The flag covers an expiry that was
            // already queued at that moment.
            if (ec || self->_finished) return;
            // The request is not finished here. Cancelling the lookup and closing the socket make
            // the pending step complete with an error, and fail() then reports it as a timeout
            // because of this flag.
            self->_timed_out = true;
            self->_resolver.cancel();
            error_code ig;
            beast::get_lowest_layer(*self->_stream).socket().close(ig);
        });
        resolve(_resolver, _url, [self](error_code ec, std::vector<tcp::endpoint> eps) {
            if (ec) return self->fail(ec, ErrorKind::dns);
            // A lookup can succeed just as the deadline fires. Going on would open the socket
            // again after the timer had closed it, with no deadline left to stop it.
            if (self->_timed_out) return self->fail(asio::error::operation_aborted, ErrorKind::io);
            beast::get_lowest_layer(*self->_stream)
                .async_connect(eps, [self](error_code ec2, const tcp::endpoint&) { self->on_connect(ec2); });
        });
    }

private:
    static std::shared_ptr<asio::ssl::context> dummy_context() {
        static auto c = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
        return c;
    }

    void on_connect(error_code ec) {
        if (ec) return fail(ec, ErrorKind::refused);
        auto self = this->shared_from_this();
        if constexpr (Tls) {
            _stream->async_handshake(asio::ssl::stream_base::client, [self](error_code ec2) {
                if (ec2) {
                    // fail() reports the timeout; tls_error() would blame TLS for the socket
                    // closed by the deadline.
                    if (self->_timed_out) return self->fail(ec2, ErrorKind::tls);
                    return self->finish_error(tls_error(self->_stream->native_handle(), ec2));
                }
                self->send();
            });
        } else {
            send();
        }
    }

    void send() {
        auto self = this->shared_from_this();
        http::async_write(*_stream, _req, [self](error_code ec, std::size_t) {
            if (ec) return self->fail(ec, ErrorKind::io);
            self->_parser.emplace();
            self->_parser->body_limit(self->_rq.max_body);
            // The header first: a declared length above the limit stops here.
            http::async_read_header(*self->_stream, self->_buf, *self->_parser, [self](error_code ec2, std::size_t) {
                if (ec2) return self->fail(ec2, ErrorKind::io);
                // The length is absent for a chunked body; the parser's body_limit then stops the
                // read once too much has arrived.
                auto len = self->_parser->content_length();
                if (len && *len > self->_rq.max_body) return self->finish_error({ErrorKind::too_large, "too large"});
                http::async_read(*self->_stream, self->_buf, *self->_parser,
                                 [self](error_code ec3, std::size_t) { self->on_read(ec3); });
            });
        });
    }

    void on_read(error_code ec) {
        if (ec) return fail(ec, ErrorKind::io);
        auto& res = _parser->get();
        if (res.body().size() > _rq.max_body) return finish_error({ErrorKind::too_large, "too large"});
        HttpResponse r;
        r.status = res.result_int();
        r.reason = std::string(res.reason());
        // Repeated fields such as Set-Cookie stay separate entries, in the order received.
        for (auto& f : res) r.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
        r.body = std::move(res.body());
        finish(std::move(r));
    }

    // For failures found inside start(): the callback runs from the loop, not within the caller's
    // own call.
    void post_fail(Error e) {
        auto self = this->shared_from_this();
        asio::post(io(), [self, e] { self->finish_error(e); });
    }

    void fail(error_code ec, ErrorKind fallback) {
        // The code seen after a timeout is a side effect of closing the socket, so the flag takes
        // precedence over it.
        if (_timed_out) return finish_error({ErrorKind::timeout, "timed out"});
        finish_error(map_error(ec, fallback));
    }
    void finish_error(Error e) {
        HttpResponse r;
        r.error = std::move(e);
        finish(std::move(r));
    }
    // The single way out. The first result wins and later calls do nothing, so the callback runs
    // at most once.
    void finish(HttpResponse r) {
        if (_finished) return;
        _finished = true;
        // Also ends the pending wait, whose handler would otherwise hold the object until the full
        // timeout had passed.
        _deadline.cancel();
        error_code ig;
        if (_stream) beast::get_lowest_layer(*_stream).socket().close(ig);
        op_ended();
        // Moved out before the call, so whatever the callback captured is released when this
        // function returns, and op_ended() has already run if the callback looks at the count.
        auto fn = std::move(_done);
        _done = nullptr;
        if (fn) fn(std::move(r));
    }

    Url _url;
    HttpRequest _rq;
    std::function<void(HttpResponse)> _done;
    std::shared_ptr<asio::ssl::context> _ctx;
    tcp::resolver _resolver{io()};
    asio::steady_timer _deadline{io()};
    // Empty until start(), because the TLS variant needs a context to be built.
    std::optional<LowerStream<Tls>> _stream;
    http::request<http::string_body> _req;
    // Must be the same buffer for the header and the body read: reading the header may already
    // pull in the first bytes of the body.
    beast::flat_buffer _buf;
    std::optional<http::response_parser<http::string_body>> _parser;
    bool _timed_out = false, _finished = false;
};

// ---------------------------------------------------------------- WebSocket

template <bool Tls> class WsImpl final : public WsConn, public std::enable_shared_from_this<WsImpl<Tls>> {
public:
    using Ws = websocket::stream<LowerStream<Tls>>;

    // Goes from idle to connecting, then to open once the upgrade succeeds. A failure in either
    // state leads straight to done, while close() on an open connection passes through closing.
    // The steps are resolve, TCP connect, TLS handshake if any, and upgrade(), under one deadline
    // that opened() cancels. The handlers own the object through self.
    void start(const Url& url, const WsOptions& opts, std::function<void(Error)> done) override {
        _url = url;
        _opts = opts;
        _connect_done = std::move(done);
        _st = St::connecting;
        op_started();
        // Lets teardown() run more than once while op_ended() is called once for this start.
        _counted = true;
        auto self = this->shared_from_this();
        if constexpr (Tls) {
            Error e;
            _ctx = client_tls_context(e);
            if (!_ctx) {
                // Posted, so done is not called from within start().
                asio::post(io(), [self, e] { self->connect_fail(e); });
                return;
            }
            _ws.emplace(io(), *_ctx);
            setup_tls(_ws->next_layer().native_handle(), _url.host);
        } else {
            _ws.emplace(io());
        }
        _deadline.expires_after(to_duration(_opts.timeout));
        _deadline.async_wait([self](error_code ec) {
            if (ec || self->_st != St::connecting) return;
            self->_timed_out = true;
            self->_resolver.cancel();
            error_code ig;
            beast::get_lowest_layer(*self->_ws).socket().close(ig);
        });
        resolve(_resolver, _url, [self](error_code ec, std::vector<tcp::endpoint> eps) {
            // close() may have ended the attempt while the lookup was pending. The outcome has
            // then been reported, and this handler, like the ones below, must not carry on.
            if (self->_st != St::connecting) return;
            if (ec) return self->connect_error(ec, ErrorKind::dns);
            beast::get_lowest_layer(*self->_ws).async_connect(eps, [self](error_code ec2, const tcp::endpoint&) {
                if (self->_st != St::connecting) return;
                if (ec2) return self->connect_error(ec2, ErrorKind::refused);
                if constexpr (Tls) {
                    self->_ws->next_layer().async_handshake(asio::ssl::stream_base::client, [self](error_code ec3) {
                        if (self->_st != St::connecting) return;
                        if (ec3) {
                            if (self->_timed_out) return self->connect_error(ec3, ErrorKind::tls);
                            return self->connect_fail(tls_error(self->_ws->next_layer().native_handle(), ec3));
                        }
                        self->upgrade();
                    });
                } else {
                    self->upgrade();
                }
            });
        });
    }

    // A text above max_frame is just refused and the connection stays open, while a full queue
    // ends the connection. With max_queue 100 and 80 bytes waiting, 20 more still fit and 21 do
    // not.
    bool send(std::string text) override {
        if (_st != St::open || text.size() > _opts.max_frame) return false;
        if (_queued + text.size() > _opts.max_queue) {
            // The caller is inside its own send: the event comes from the loop.
            fail_soon({ErrorKind::backlog, "send queue full: the server is not reading"});
            return false;
        }
        // The frame being written stays in this count until its write completes.
        _queued += text.size();
        _out.push_back({false, std::move(text)});
        pump();
        return true;
    }

    void close() override {
        // Cleared before anything else, which is what makes closing quiet. A connect still in
        // progress does report: its done callback gets the closed error from connect_fail(),
        // inside this call.
        on_message = nullptr;
        on_closed = nullptr;
        if (_st == St::connecting) {
            connect_fail({ErrorKind::closed, "closed before the connection was made"});
        } else if (_st == St::open) {
            _st = St::closing;
            _ping.cancel();
            drop_queue();
            // With a frame in flight, the handler in pump() starts the closing handshake once that
            // frame is done.
            if (!_writing) start_close();
        }
    }

    bool open() const override { return _st == St::open; }
    std::size_t queued_bytes() const override { return _queued; }

private:
    enum class St { idle, connecting, open, closing, done };
    struct Out {
        bool ping;
        std::string text;
    };

    // Drops queued frames, but never the one a write in flight still reads.
    void drop_queue() {
        // Erasing the tail of a deque leaves references to its first element valid, and the write
        // in flight reads its text through such a reference.
        if (_writing && !_out.empty()) _out.erase(_out.begin() + 1, _out.end());
        else _out.clear();
        _queued = 0;
        _ping_queued = false;
        // Counted again from what is left, because the write handler will still subtract the size
        // of the frame kept; from a bare zero the unsigned count would wrap around.
        for (auto& o : _out) {
            _queued += o.text.size();
            _ping_queued = _ping_queued || o.ping;
        }
    }

    void upgrade() {
        auto self = this->shared_from_this();
        Headers hdrs = _opts.headers;
        // The decorator is run by Beast when it builds the upgrade request, so it carries its own
        // copy of the headers. Caller headers come last and replace a default of the same name.
        _ws->set_option(websocket::stream_base::decorator([hdrs](websocket::request_type& r) {
            r.set(http::field::user_agent, "tolmeric");
            for (auto& [k, v] : hdrs) r.set(k, v);
        }));
        _ws->async_handshake(_res, host_header(_url), _url.target, [self](error_code ec) {
            if (self->_st != St::connecting) return;
            // The server answered with ordinary HTTP instead of switching protocols. Its status
            // and body are passed on, so the caller can tell a refused login from a wrong path.
            if (ec == websocket::error::upgrade_declined) {
                Error e{ErrorKind::rejected, "upgrade refused (HTTP " + std::to_string(self->_res.result_int()) + ")"};
                e.http_status = static_cast<int>(self->_res.result_int());
                e.body = self->_res.body();
                return self->connect_fail(e);
            }
            if (ec) return self->connect_error(ec, ErrorKind::protocol);
            self->opened();
        });
    }

    void opened() {
        _deadline.cancel();
        _st = St::open;
        // The tcp_stream has a timeout of its own; it is switched off because the WebSocket layer
        // keeps its own timers from here on.
        beast::get_lowest_layer(*_ws).expires_never();
        websocket::stream_base::timeout t{};
        t.handshake_timeout = std::chrono::seconds(2);  // the closing handshake
        t.idle_timeout = websocket::stream_base::none();
        t.keep_alive_pings = false;  // our own pings count missed pongs
        _ws->set_option(t);
        // Applies to a whole incoming message, even one sent in several frames. A larger one fails
        // the read and ends the connection as too_large.
        _ws->read_message_max(_opts.max_frame);
        _ws->text(true);
        // The callback is stored inside _ws, which this object owns. A shared_ptr here would form
        // a cycle and the connection would never be freed.
        std::weak_ptr<WsImpl> weak = this->shared_from_this();
        _ws->control_callback([weak](websocket::frame_type, beast::string_view) {
            // Pings, pongs and close frames alike count as a sign of life. Beast handles them
            // while a read is pending, so read() has to be running for pongs to be noticed.
            if (auto s = weak.lock()) s->_unanswered = 0;
        });
        arm_ping();
        read();
        // Called last, when the connection is fully set up, since the callback may send or close
        // right away.
        auto fn = std::move(_connect_done);
        _connect_done = nullptr;
        if (fn) fn(Error{});
    }

    // Keeps one read pending at a time and starts the next after the message has been delivered.
    void read() {
        auto self = this->shared_from_this();
        _ws->async_read(_rbuf, [self](error_code ec, std::size_t) {
            if (ec) return self->lost(ec);
            self->_unanswered = 0;
            std::string text = beast::buffers_to_string(self->_rbuf.data());
            // Emptied before the callback, as the next read would append to what is still there.
            self->_rbuf.consume(self->_rbuf.size());
            if (self->on_message) {
                auto cb = self->on_message;  // the callback may close or drop us
                cb(std::move(text));
            }
            if (self->_st == St::open) self->read();
        });
    }

    // Writes one frame at a time, since Beast allows a single outstanding message write. The
    // handler removes the finished frame and calls pump() again, so the queue drains in order.
    // Calls made while a write is running do nothing.
    void pump() {
        if (_writing || _out.empty() || _st != St::open) return;
        _writing = true;
        auto self = this->shared_from_this();
        // The default argument lets the ping path, which reports no byte count, share this
        // handler.
        auto handler = [self](error_code ec, std::size_t = 0) {
            self->_writing = false;
            // Written or failed, the frame is done with.
            if (!self->_out.empty()) {
                self->_queued -= self->_out.front().text.size();
                if (self->_out.front().ping) self->_ping_queued = false;
                self->_out.pop_front();
            }
            if (self->_st == St::closing) return self->start_close();
            // After a teardown lost() and pump() both return at once, so a late completion has no
            // effect.
            if (ec) return self->lost(ec);
            ++self->_writes_done;
            self->pump();
        };
        // The buffer just points at the text in _out.front(), so that entry must stay in place
        // until the handler removes it.
        if (_out.front().ping) _ws->async_ping({}, [handler](error_code ec) { handler(ec); });
        else _ws->async_write(asio::buffer(_out.front().text), handler);
    }

    // A one-shot timer that arms itself again on each tick. An interval of zero or less turns off
    // the pings and with them both checks for a dead peer.
    void arm_ping() {
        if (_opts.ping_interval <= 0) return;
        auto self = this->shared_from_this();
        _ping.expires_after(to_duration(_opts.ping_interval));
        _ping.async_wait([self](error_code ec) {
            if (ec || self->_st != St::open) return;
            // Frames the peer sends reset the pong count, so a peer that
            // sends but never reads is caught by the write that stands still.
            bool stuck = self->_writing && self->_writes_done == self->_writes_seen;
            // Stuck means a write is in flight and none has completed since the last tick. With
            // missed_pongs 2, the third stuck tick in a row ends the connection; one completed
            // write sets the count back to 0.
            self->_stalled_ticks = stuck ? self->_stalled_ticks + 1 : 0;
            self->_writes_seen = self->_writes_done;
            if (self->_stalled_ticks > self->_opts.missed_pongs) {
                return self->lost_with({ErrorKind::backlog, "a write made no progress: the server is not reading"});
            }
            // With missed_pongs 2 and a silent peer, the first two ticks raise the count to 1 and
            // 2, and the third tick gives up.
            if (self->_unanswered >= self->_opts.missed_pongs) {
                return self->lost_with({ErrorKind::timeout, "keep-alive: the peer stopped answering"});
            }
            ++self->_unanswered;
            // At most one ping waits in the queue, so pings do not pile up behind a slow write.
            if (!self->_ping_queued) {
                self->_ping_queued = true;
                self->_out.push_back({true, {}});
                self->pump();
            }
            self->arm_ping();
        });
    }

    void start_close() {
        auto self = this->shared_from_this();
        // A backstop for the closing handshake, a little longer than the 2 seconds given to Beast
        // in opened(). Whichever ends first tears the connection down.
        _deadline.expires_after(std::chrono::seconds(3));
        _deadline.async_wait([self](error_code ec) {
            if (!ec) self->teardown();
        });
        _ws->async_close(websocket::close_code::normal, [self](error_code) { self->teardown(); });
    }

    void lost(error_code ec) {
        // Errors that follow our own close or teardown are expected and raise no event.
        if (_st != St::open) return;
        Error e = map_error(ec, ErrorKind::io);
        if (ec == websocket::error::closed) {
            auto reason = _ws->reason();
            e.message = "closed by the peer (code " + std::to_string(reason.code) + ")";
        }
        lost_with(e);
    }
    void lost_with(Error e) {
        if (_st != St::open) return;
        // Torn down before the callback, so that open() is already false there. The callback is
        // moved out and cleared, which limits it to one call.
        teardown();
        auto cb = std::move(on_closed);
        on_closed = nullptr;
        on_message = nullptr;
        if (cb) cb(e);
    }
    // Closed at once; the event follows on the loop.
    void fail_soon(Error e) {
        if (_st != St::open) return;
        // The state is done from here on, so further sends return false while the event is still
        // waiting on the loop.
        teardown();
        auto self = this->shared_from_this();
        asio::post(io(), [self, e] {
            // Read when the handler runs, not when it was posted: a close() in between clears
            // on_closed and so suppresses the event.
            auto cb = std::move(self->on_closed);
            self->on_closed = nullptr;
            self->on_message = nullptr;
            if (cb) cb(e);
        });
    }

    void connect_error(error_code ec, ErrorKind fallback) {
        // As in HttpOp::fail(), the flag outranks the error code left by closing the socket.
        if (_timed_out) return connect_fail({ErrorKind::timeout, "timed out"});
        connect_fail(map_error(ec, fallback));
    }
    void connect_fail(Error e) {
        // Whoever gets here first reports the outcome; the state check stops a second report.
        if (_st != St::connecting) return;
        teardown();
        auto fn = std::move(_connect_done);
        _connect_done = nullptr;
        if (fn) fn(e);
    }

    // The common end of every path, harmless to repeat. The state is set first, so the handlers
    // woken by the cancels and by closing the socket find it done and stop.
    void teardown() {
        _st = St::done;
        _deadline.cancel();
        _ping.cancel();
        _resolver.cancel();
        if (_ws) {
            error_code ig;
            beast::get_lowest_layer(*_ws).socket().close(ig);
        }
        drop_queue();
        if (_counted) {
            _counted = false;
            op_ended();
        }
    }

    St _st = St::idle;
    Url _url;
    WsOptions _opts;
    std::function<void(Error)> _connect_done;
    std::shared_ptr<asio::ssl::context> _ctx;
    tcp::resolver _resolver{io()};
    // _deadline limits the connecting phase and is used again for the closing handshake.
    asio::steady_timer _deadline{io()}, _ping{io()};
    std::optional<Ws> _ws;
    websocket::response_type _res;
    beast::flat_buffer _rbuf;
    std::deque<Out> _out;
    std::size_t _queued = 0;  // bytes of text frames in _out
    bool _writing = false, _timed_out = false, _counted = false, _ping_queued = false;
    // Ticks without a sign of life from the peer, and ticks in a row with the same write stuck.
    int _unanswered = 0, _stalled_ticks = 0;
    std::uint64_t _writes_done = 0, _writes_seen = 0;
};

} // namespace eng::net::detail
