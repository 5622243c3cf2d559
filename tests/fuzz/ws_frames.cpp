// Fuzz harness: the WebSocket frame reader as the client runs it. A client and
// a server stream shake hands over Beast's in-memory test stream; then the
// input arrives as the server's raw bytes, the server hangs up, and the client
// reads messages (with the client's frame limit and text mode) until the
// stream ends or fails.
#include <utility> // before any Asio header (Boost 1.74 + C++20)

#include <boost/asio/io_context.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "engine/net/net.hpp"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    asio::io_context ioc;
    beast::test::stream client_end(ioc), server_end(ioc);
    client_end.connect(server_end);
    websocket::stream<beast::test::stream&> client(client_end), server(server_end);
    bool open = false;
    server.async_accept([](beast::error_code) {});
    client.async_handshake("localhost", "/ws", [&](beast::error_code ec) { open = !ec; });
    ioc.run();
    if (!open) {
        std::fprintf(stderr, "the in-memory handshake failed\n");
        std::abort();
    }
    // As the client sets up an open connection.
    client.read_message_max(eng::net::DEFAULT_MAX_FRAME);
    client.text(true);
    client.control_callback([](websocket::frame_type, beast::string_view) {});

    beast::error_code ec;
    asio::write(server_end, asio::buffer(data, size), ec);
    server_end.close();

    beast::flat_buffer buf;
    std::function<void()> read_next = [&] {
        client.async_read(buf, [&](beast::error_code rec, std::size_t n) {
            if (rec) return;
            if (n > eng::net::DEFAULT_MAX_FRAME || buf.size() > eng::net::DEFAULT_MAX_FRAME) {
                std::fprintf(stderr, "a message above the frame limit\n");
                std::abort();
            }
            std::string text = beast::buffers_to_string(buf.data()); // what the socket hands on
            buf.consume(buf.size());
            read_next();
        });
    };
    read_next();
    ioc.restart();
    ioc.run();
    return 0;
}
