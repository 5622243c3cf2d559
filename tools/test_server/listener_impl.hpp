// Internal: the Beast listener (HTTP + WebSocket upgrade), templated on plain
// TCP or TLS; server_plain.cpp and server_tls.cpp each instantiate one.
#pragma once
#include <utility>  // before any Asio header (Boost 1.74 + C++20)

#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/text.hpp"
#include "tools/test_server/transport.hpp"

namespace tsrv::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

template <bool Tls>
using Lower = std::conditional_t<Tls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

template <bool Tls> class ListenerImpl;

template <bool Tls> class WsSession : public std::enable_shared_from_this<WsSession<Tls>> {
public:
    WsSession(std::shared_ptr<ListenerImpl<Tls>> l, Lower<Tls>&& stream, std::uint64_t id)
        : _l(std::move(l)), _ws(std::move(stream)), _id(id) {}

    void accept(http::request<http::string_body> req, std::string uid) {
        auto self = this->shared_from_this();
        websocket::stream_base::timeout t{};
        t.handshake_timeout = std::chrono::seconds(5);
        t.idle_timeout = websocket::stream_base::none();
        t.keep_alive_pings = false;
        _ws.set_option(t);
        _ws.read_message_max(_l->opts.max_body);
        _ws.text(true);
        // Registered before the handshake answer goes out, so that anything
        // pushed once the client sees the socket open reaches it (queued
        // until the handshake is done).
        _live = true;
        _l->add(_id, self);
        _l->core.ws_open(_id, uid);
        _ws.async_accept(req, [self](error_code ec) {
            if (ec) return self->gone();
            self->_open = true;
            self->read();
            if (self->_closing) {
                if (!self->_writing && self->_out.empty()) return self->start_close();
            }
            self->pump();
        });
    }

    void send(std::string text) {
        if (!_live) return;
        _out.push_back(std::move(text));
        pump();
    }

    void close(bool abrupt) {
        if (!_live) return;
        if (!_open && !abrupt) {
            _closing = true;  // after the handshake
            return;
        }
        if (abrupt) {
            error_code ig;
            auto& sock = beast::get_lowest_layer(_ws).socket();
            sock.set_option(asio::socket_base::linger(true, 0), ig);
            sock.close(ig);
            gone();
            return;
        }
        _closing = true;
        if (!_writing) start_close();
    }

    // Keeps the TCP connection open through a duplicate descriptor, then drops
    // the stream: no reads, no pongs, no FIN. The peer sees a dead server.
    void freeze() {
        if (!_live) return;
        auto& sock = beast::get_lowest_layer(_ws).socket();
        int fd = ::dup(sock.native_handle());
        if (fd >= 0) _l->frozen_fds.push_back(fd);
        error_code ig;
        sock.close(ig);
        gone();
    }

    void kill() {
        error_code ig;
        beast::get_lowest_layer(_ws).socket().close(ig);
        _open = _live = false;
    }

private:
    void read() {
        auto self = this->shared_from_this();
        _ws.async_read(_buf, [self](error_code ec, std::size_t) {
            if (ec) return self->gone();
            std::string text = beast::buffers_to_string(self->_buf.data());
            self->_buf.consume(self->_buf.size());
            self->_l->core.ws_text(self->_id, text);
            if (self->_open) self->read();
        });
    }

    void pump() {
        if (_writing || _out.empty() || !_open) return;
        _writing = true;
        auto self = this->shared_from_this();
        _ws.async_write(asio::buffer(_out.front()), [self](error_code ec, std::size_t) {
            self->_writing = false;
            if (ec) return self->gone();
            self->_out.pop_front();
            if (self->_closing && self->_out.empty()) return self->start_close();
            self->pump();
        });
    }

    void start_close() {
        auto self = this->shared_from_this();
        _ws.async_close(websocket::close_code::normal, [self](error_code) { self->gone(); });
    }

    void gone() {
        if (!_live) return;
        _open = _live = false;
        _l->remove(_id);
        _l->core.ws_closed(_id);
    }

    std::shared_ptr<ListenerImpl<Tls>> _l;
    websocket::stream<Lower<Tls>> _ws;
    std::uint64_t _id;
    beast::flat_buffer _buf;
    std::deque<std::string> _out;
    bool _live = false;  // registered with the rules (before and after the handshake)
    bool _open = false;  // handshake done
    bool _writing = false, _closing = false;
};

template <bool Tls> class HttpSession : public std::enable_shared_from_this<HttpSession<Tls>> {
public:
    template <class... A>
    HttpSession(std::shared_ptr<ListenerImpl<Tls>> l, A&&... a) : _l(std::move(l)), _stream(std::forward<A>(a)...) {}

    void start() {
        auto self = this->shared_from_this();
        beast::get_lowest_layer(_stream).expires_after(std::chrono::seconds(10));
        if constexpr (Tls) {
            _stream.async_handshake(asio::ssl::stream_base::server, [self](error_code ec) {
                if (ec) return;
                self->read();
            });
        } else {
            read();
        }
    }

    void kill() {
        error_code ig;
        beast::get_lowest_layer(_stream).socket().close(ig);
    }

private:
    void read() {
        auto self = this->shared_from_this();
        _parser.emplace();
        _parser->body_limit(_l->opts.max_body);
        http::async_read(_stream, _buf, *_parser, [self](error_code ec, std::size_t) { self->on_read(ec); });
    }

    void on_read(error_code ec) {
        if (ec == http::error::body_limit) return write(_l->core.too_large());
        if (ec) return;
        beast::get_lowest_layer(_stream).expires_never();
        http::request<http::string_body> req = _parser->release();
        if (req.body().size() > _l->opts.max_body) return write(_l->core.too_large());
        HttpIn in;
        in.method = std::string(req.method_string());
        in.target = std::string(req.target());
        for (auto& f : req) in.headers[eng::to_lower(std::string(f.name_string()))] = std::string(f.value());
        in.body = req.body();
        if (websocket::is_upgrade(req)) {
            if (_l->core.hold_upgrades()) {
                _l->held.push_back(this->shared_from_this());
                return;
            }
            HttpOut refuse;
            std::string uid;
            if (!_l->core.upgrade(in, refuse, uid)) return write(refuse);
            auto ws = std::make_shared<WsSession<Tls>>(_l, std::move(_stream), _l->next_id++);
            ws->accept(std::move(req), uid);
            return;
        }
        auto self = this->shared_from_this();
        _l->core.http(in, [self](HttpOut out) { self->write(std::move(out)); });
    }

    void write(HttpOut out) {
        if (_written) return;
        _written = true;
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(out.status), 11);
        res->set(http::field::content_type, "application/json");
        res->set(http::field::server, "tolmeric-test-server");
        res->keep_alive(false);
        res->body() = std::move(out.body);
        res->prepare_payload();
        auto self = this->shared_from_this();
        http::async_write(_stream, *res, [self, res](error_code, std::size_t) {
            error_code ig;
            beast::get_lowest_layer(self->_stream).socket().shutdown(tcp::socket::shutdown_send, ig);
            beast::get_lowest_layer(self->_stream).socket().close(ig);
        });
    }

    std::shared_ptr<ListenerImpl<Tls>> _l;
    Lower<Tls> _stream;
    beast::flat_buffer _buf;
    std::optional<http::request_parser<http::string_body>> _parser;
    bool _written = false;
};

template <bool Tls> class ListenerImpl : public Listener, public std::enable_shared_from_this<ListenerImpl<Tls>> {
public:
    ListenerImpl(asio::io_context& io, Core& c, const Options& o) : core(c), opts(o), _io(io), _acc(io) {}

    std::string open() {
        error_code ec;
        if constexpr (Tls) {
            _ctx.emplace(asio::ssl::context::tls_server);
            _ctx->use_certificate_chain_file(opts.cert_file, ec);
            if (ec) return "cannot read the certificate: " + ec.message();
            _ctx->use_private_key_file(opts.key_file, asio::ssl::context::pem, ec);
            if (ec) return "cannot read the key: " + ec.message();
        }
        auto addr = asio::ip::make_address(opts.host, ec);
        if (ec) return "bad listen address";
        tcp::endpoint ep(addr, opts.port);
        _acc.open(ep.protocol(), ec);
        if (!ec) _acc.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) _acc.bind(ep, ec);
        if (!ec) _acc.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) return "cannot listen: " + ec.message();
        _port = _acc.local_endpoint().port();
        return "";
    }

    void begin() { accept(); }

    std::uint16_t port() const override { return _port; }

    void stop() override {
        error_code ig;
        _acc.close(ig);
        auto ws = _ws;
        for (auto& [id, w] : ws)
            if (auto s = w.lock()) s->kill();
        _ws.clear();
        for (auto& w : _http)
            if (auto s = w.lock()) s->kill();
        _http.clear();
        for (auto& h : held) h->kill();
        held.clear();
        for (int fd : frozen_fds) ::close(fd);
        frozen_fds.clear();
    }

    void send(std::uint64_t conn, std::string text) override {
        if (auto s = find(conn)) s->send(std::move(text));
    }
    void close(std::uint64_t conn, bool abrupt) override {
        if (auto s = find(conn)) s->close(abrupt);
    }
    void freeze(std::uint64_t conn) override {
        if (auto s = find(conn)) s->freeze();
    }

    void add(std::uint64_t id, std::shared_ptr<WsSession<Tls>> s) { _ws[id] = s; }
    void remove(std::uint64_t id) { _ws.erase(id); }

    Core& core;
    Options opts;
    std::uint64_t next_id = 1;
    std::vector<int> frozen_fds;
    std::vector<std::shared_ptr<HttpSession<Tls>>> held;

private:
    std::shared_ptr<WsSession<Tls>> find(std::uint64_t id) {
        auto it = _ws.find(id);
        return it == _ws.end() ? nullptr : it->second.lock();
    }

    void accept() {
        auto self = this->shared_from_this();
        _acc.async_accept([self](error_code ec, tcp::socket sock) {
            if (ec) {
                if (ec == asio::error::operation_aborted || !self->_acc.is_open()) return;
                return self->accept();
            }
            sock.set_option(tcp::no_delay(true), ec);
            std::shared_ptr<HttpSession<Tls>> s;
            if constexpr (Tls) s = std::make_shared<HttpSession<Tls>>(self, std::move(sock), *self->_ctx);
            else s = std::make_shared<HttpSession<Tls>>(self, std::move(sock));
            std::erase_if(self->_http, [](auto& w) { return w.expired(); });
            self->_http.push_back(s);
            s->start();
            self->accept();
        });
    }

    asio::io_context& _io;
    tcp::acceptor _acc;
    std::optional<asio::ssl::context> _ctx;
    std::uint16_t _port = 0;
    std::map<std::uint64_t, std::weak_ptr<WsSession<Tls>>> _ws;
    std::vector<std::weak_ptr<HttpSession<Tls>>> _http;
};

template <bool Tls>
std::shared_ptr<Listener> make_listener(asio::io_context& io, Core& core, const Options& opts, std::string& err) {
    auto l = std::make_shared<ListenerImpl<Tls>>(io, core, opts);
    err = l->open();
    if (!err.empty()) return nullptr;
    l->begin();
    return l;
}

} // namespace tsrv::detail
