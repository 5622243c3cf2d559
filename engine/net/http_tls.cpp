// Beast file: HTTP over TLS.
#include "engine/net/detail/beast_client.hpp"

namespace eng::net::detail {
void http_tls(const Url& url, HttpRequest req, std::function<void(HttpResponse)> done) {
    std::make_shared<HttpOp<true>>(url, std::move(req), std::move(done))->start();
}
} // namespace eng::net::detail
