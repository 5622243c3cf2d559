// Fuzz harness: the HTTP response reader as the client runs it: the header
// first (a declared length above the limit stops there), then the body under
// the same limit, over Beast's in-memory test stream that ends after the input.
#include <utility> // before any Asio header (Boost 1.74 + C++20)

#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/net/net.hpp"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t MAX_BODY = eng::net::DEFAULT_MAX_BODY;
    asio::io_context ioc;
    beast::test::stream stream(ioc, beast::string_view(reinterpret_cast<const char*>(data), size));
    stream.close_remote();
    beast::flat_buffer buf;
    http::response_parser<http::string_body> parser;
    parser.body_limit(MAX_BODY);
    beast::error_code ec;
    http::read_header(stream, buf, parser, ec);
    if (ec) return 0;
    auto len = parser.content_length();
    if (len && *len > MAX_BODY) return 0;
    http::read(stream, buf, parser, ec);
    if (ec) return 0;
    auto& res = parser.get();
    if (res.body().size() > MAX_BODY) {
        std::fprintf(stderr, "a body above the limit\n");
        std::abort();
    }
    eng::net::HttpResponse r;
    r.status = res.result_int();
    r.reason = std::string(res.reason());
    for (auto& f : res)
        r.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
    r.body = std::move(res.body());
    return 0;
}
