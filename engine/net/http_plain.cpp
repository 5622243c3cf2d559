// Beast file: HTTP over plain TCP (loopback only; checked by http_request()).
#include "engine/net/detail/beast_client.hpp"

namespace eng::net::detail {
void http_plain(const Url& url, HttpRequest req, std::function<void(HttpResponse)> done) {
    std::make_shared<HttpOp<false>>(url, std::move(req), std::move(done))->start();
}
} // namespace eng::net::detail
