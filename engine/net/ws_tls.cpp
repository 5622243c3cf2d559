// Beast file: WebSocket over TLS.
#include "engine/net/detail/beast_client.hpp"

namespace eng::net::detail {
std::shared_ptr<WsConn> make_ws_tls() { return std::make_shared<WsImpl<true>>(); }
} // namespace eng::net::detail
