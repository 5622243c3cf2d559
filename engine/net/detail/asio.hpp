// Internal: the shared io_context and TLS client context (Asio, no Beast).
#pragma once
#include <utility>  // before any Asio header: Boost 1.74 awaitable.hpp needs std::exchange under C++20

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <memory>

#include "engine/net/net.hpp"

namespace eng::net::detail {

boost::asio::io_context& io();
// The client context for the current TlsSettings (cached); null with err set
// when no CA certificate could be loaded.
std::shared_ptr<boost::asio::ssl::context> client_tls_context(Error& err);

} // namespace eng::net::detail
