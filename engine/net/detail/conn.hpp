// Internal: the plain-C++ seam between the public API and the Beast files.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/net/net.hpp"

namespace eng::net {

// One WebSocket connection; made by make_ws_plain() or make_ws_tls().
class WsConn {
public:
    virtual ~WsConn() = default;
    virtual void start(const Url& url, const WsOptions& opts, std::function<void(Error)> done) = 0;
    virtual bool send(std::string text) = 0;
    virtual void close() = 0;  // quiet: no on_closed afterwards
    virtual bool open() const = 0;
    virtual std::size_t queued_bytes() const = 0;

    std::function<void(std::string)> on_message;
    std::function<void(Error)> on_closed;
};

namespace detail {
std::shared_ptr<WsConn> make_ws_plain();
std::shared_ptr<WsConn> make_ws_tls();
void http_plain(const Url& url, HttpRequest req, std::function<void(HttpResponse)> done);
void http_tls(const Url& url, HttpRequest req, std::function<void(HttpResponse)> done);
void op_started();
void op_ended();
} // namespace detail

} // namespace eng::net
