// Beast file: WebSocket over plain TCP (loopback only; checked by WebSocket::connect()).
#include "engine/net/detail/beast_client.hpp"

namespace eng::net::detail {
std::shared_ptr<WsConn> make_ws_plain() { return std::make_shared<WsImpl<false>>(); }
} // namespace eng::net::detail
